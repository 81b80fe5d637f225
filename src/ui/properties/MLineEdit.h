/*
 * Declares a property editor built on a QLineEdit that takes and returns its value as text.
 */
#pragma once

#include "AbstractEditWidget.h"

class QLineEdit;

// Line editor of a property row.
class MLineEdit : public AbstractEditWidget
{
    Q_OBJECT
public:
    explicit MLineEdit(QWidget *parent = nullptr);

    using AbstractEditWidget::init;
    void init(const PropertyModel::Field &field) override;
    bool setValue(const QString &value) override;
    QString value() const override;
    void setState(int state) override;

    QLineEdit *lineEdit() const { return edit; }

public slots:
    void slotTextChanged(const QString &text);

private slots:
    // Private because it serves only the connection init() makes for hexadecimal fields.
    void slotHexEdited(const QString &text);

private:
    QLineEdit *edit = nullptr;
};
