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

    void init(const QJsonValue &edit) override;
    bool setValue(const QString &value) override;
    QString value() const override;
    void setState(int state) override;

    ExComboBox *comboBox() const { return combo; }

    // Items of an "items" value: an array of strings, or a script that yields an array.
    // A script that throws or yields no array gives none; one that runs over its deadline or
    // yields too many items gives none either, with the reason in error.
    // A script that throws, runs over its deadline or yields too many items gives none,
    // with the reason in error.
    static QStringList itemsFrom(const QJsonValue &items, QString *error = nullptr);
    // Why the items script of init() gave no items; empty when it did not fail.
    QString itemsError() const { return itemsErrorText; }

public slots:
    void slotTextChanged(const QString &text);
    void slotCurrentIndexChanged(int index);

private:
    ExComboBox *combo = nullptr;
    QString itemsErrorText;
};
