/*
 * Wraps a combo box as a property editor in one of two modes, which init() chooses from the field.
 * An editable box exchanges its text, the other kind its item index as a decimal string. A change
 * of text or index goes through evaluate(), and the resulting state restyles the box in
 * setState().
 */
#include "MComboBox.h"

#include "ExComboBox.h"

#include <QLineEdit>

MComboBox::MComboBox(QWidget *parent)
    : AbstractEditWidget(parent)
    , combo(new ExComboBox(this))
{
    setInnerWidget(combo);
}

void MComboBox::init(const PropertyModel::Field &field)
{
    itemsErrorText = field.itemsError;
    // Filled before the signals are connected, because adding the first item to an empty box
    // selects it and would otherwise be evaluated as a change.
    combo->addItems(field.items);
    combo->setToolTip(toolTipFor(field));
    if (field.editable) {
        // Must come first: until the box is editable, lineEdit() is null and a validator has
        // nothing to attach to.
        combo->setEditable(true);
        if (!field.placeholder.isEmpty())
            combo->lineEdit()->setPlaceholderText(field.placeholder);
        if (QValidator *validator = createValidator(field, combo))
            combo->setValidator(validator);
        connect(combo->lineEdit(), &QLineEdit::textChanged, this, &MComboBox::slotTextChanged);
    } else {
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &MComboBox::slotCurrentIndexChanged);
    }
}

bool MComboBox::setValue(const QString &value)
{
    if (combo->isEditable()) {
        combo->setCurrentText(value);
        return true;
    }
    // With three items, "2" is accepted and "3" is refused, leaving the selection as it was. Text
    // that is no number converts to 0.
    const int index = value.toInt();
    if (index < 0 || index >= combo->count())
        return false;
    combo->setCurrentIndex(index);
    return true;
}

QString MComboBox::value() const
{
    if (combo->isEditable())
        return combo->currentText();
    return QString::number(combo->currentIndex());
}

void MComboBox::setState(int state)
{
    AbstractEditWidget::setState(state);
    switch (state) {
    case Invalid:
        combo->setStyleSheet(QStringLiteral("QComboBox{border:1px solid red;}"));
        break;
    case Changed:
        combo->setStyleSheet(QStringLiteral("QComboBox{font:bold;}"));
        break;
    default:
        combo->setStyleSheet(QString());
        break;
    }
    // Clearing the sheet does not take back the bold font it handed to the line edit of an
    // editable box, which would keep showing a device value as changed.
    if (combo->lineEdit())
        combo->lineEdit()->setFont(combo->font());
}

void MComboBox::slotTextChanged(const QString &text)
{
    setState(evaluate(text, combo->lineEdit()->hasAcceptableInput()));
}

void MComboBox::slotCurrentIndexChanged(int index)
{
    // An item index has no typed text to validate, so it is passed as acceptable.
    setState(evaluate(QString::number(index), true));
}
