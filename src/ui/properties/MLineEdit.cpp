#include "MLineEdit.h"

#include "HexLineEdit.h"

#include <QJsonObject>
#include <QLineEdit>

MLineEdit::MLineEdit(QWidget *parent)
    : AbstractEditWidget(parent)
    , edit(new QLineEdit(this))
{
    setInnerWidget(edit);
}

void MLineEdit::init(const QJsonValue &editValue)
{
    const QJsonObject object = editValue.toObject();
    const QJsonValue toolTip = object.value(QStringLiteral("toolTip"));
    if (toolTip.isString())
        edit->setToolTip(toolTip.toString());
    const QJsonValue placeholder = object.value(QStringLiteral("placeholder"));
    if (placeholder.isString())
        edit->setPlaceholderText(placeholder.toString());
    const QJsonValue readOnly = object.value(QStringLiteral("readOnly"));
    if (readOnly.isBool()) {
        edit->setReadOnly(readOnly.toBool());
        if (readOnly.toBool())
            edit->setFrame(false);
    }
    if (QValidator *validator = createValidator(object.value(QStringLiteral("validator")), edit))
        edit->setValidator(validator);
    const QJsonValue hexInput = object.value(QStringLiteral("hexInput"));
    if (hexInput.isBool() && hexInput.toBool())
        connect(edit, &QLineEdit::textEdited, this, &MLineEdit::slotHexEdited);
    connect(edit, &QLineEdit::textChanged, this, &MLineEdit::slotTextChanged);
}

bool MLineEdit::setValue(const QString &value)
{
    edit->setText(value);
    return true;
}

QString MLineEdit::value() const
{
    return edit->text();
}

void MLineEdit::setState(int state)
{
    AbstractEditWidget::setState(state);
    switch (state) {
    case Invalid:
        edit->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid red;}"));
        break;
    case Changed:
        edit->setStyleSheet(QStringLiteral("QLineEdit{font:bold;}"));
        break;
    default:
        edit->setStyleSheet(QString());
        break;
    }
}

void MLineEdit::slotTextChanged(const QString &text)
{
    Q_UNUSED(text)
    // The hex aid may already have regrouped the text the notification carries, so the
    // comparison uses what the line edit shows now.
    setState(evaluate(edit->text(), edit->hasAcceptableInput()));
}

void MLineEdit::slotHexEdited(const QString &text)
{
    formatHexLineEdit(edit, text);
}
