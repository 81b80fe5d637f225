#pragma once

#include "AbstractEditWidget.h"

#include <QStringList>

class ExComboBox;

// Combo editor of a property row. Not editable, it exchanges the index of the selected
// item; editable, the text.
class MComboBox : public AbstractEditWidget
{
    Q_OBJECT
public:
    explicit MComboBox(QWidget *parent = nullptr);

    using AbstractEditWidget::init;
    void init(const PropertyModel::Field &field) override;
    bool setValue(const QString &value) override;
    QString value() const override;
    void setState(int state) override;

    ExComboBox *comboBox() const { return combo; }

    // Why the items script of the field gave no items; empty when it did not fail.
    QString itemsError() const { return itemsErrorText; }

public slots:
    void slotTextChanged(const QString &text);
    void slotCurrentIndexChanged(int index);

private:
    ExComboBox *combo = nullptr;
    QString itemsErrorText;
};
