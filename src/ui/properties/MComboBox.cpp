#include "MComboBox.h"

#include "ExComboBox.h"
#include "PropertyCatalog.h"

#include <QJsonObject>
#include <QLineEdit>

MComboBox::MComboBox(QWidget *parent)
    : AbstractEditWidget(parent)
    , combo(new ExComboBox(this))
{
    setInnerWidget(combo);
}

QStringList MComboBox::itemsFrom(const QJsonValue &items, QString *error)
{
    return PropertyCatalog::itemsFrom(items, error);
}

void MComboBox::init(const QJsonValue &edit)
{
    const QJsonObject object = edit.toObject();
    itemsErrorText.clear();
    combo->addItems(itemsFrom(object.value(QStringLiteral("items")), &itemsErrorText));

    const bool editable = object.value(QStringLiteral("editable")).toBool(false);
    if (editable) {
        combo->setEditable(true);
        const QJsonValue toolTip = object.value(QStringLiteral("toolTip"));
        if (toolTip.isString())
            combo->setToolTip(toolTip.toString());
        const QJsonValue placeholder = object.value(QStringLiteral("placeholder"));
        if (placeholder.isString())
            combo->lineEdit()->setPlaceholderText(placeholder.toString());
        if (QValidator *validator = createValidator(object.value(QStringLiteral("validator")), combo))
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
    setState(evaluate(QString::number(index), true));
}
