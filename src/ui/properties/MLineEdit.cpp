/*
 * Wraps a line edit as a property editor that exchanges plain text. After init() has applied the
 * field, textChanged leads to evaluate(), whose result setState() turns into a style. This covers
 * typing and setValue() alike.
 */
#include "MLineEdit.h"

#include "HexLineEdit.h"

#include <QLineEdit>

MLineEdit::MLineEdit(QWidget *parent)
    : AbstractEditWidget(parent)
    , edit(new QLineEdit(this))
{
    setInnerWidget(edit);
}

void MLineEdit::init(const PropertyModel::Field &field)
{
    edit->setToolTip(toolTipFor(field));
    if (!field.placeholder.isEmpty())
        edit->setPlaceholderText(field.placeholder);
    if (field.readOnly) {
        edit->setReadOnly(true);
        edit->setFrame(false);
    }
    if (QValidator *validator = createValidator(field, edit))
        edit->setValidator(validator);
    // textEdited is emitted for typing but not for setText(), so values arriving through
    // setValue() do not pass through the hexadecimal formatter.
    if (field.hexInput)
        connect(edit, &QLineEdit::textEdited, this, &MLineEdit::slotHexEdited);
    connect(edit, &QLineEdit::textChanged, this, &MLineEdit::slotTextChanged);
}

bool MLineEdit::setValue(const QString &value)
{
    // The text is taken without a check here. When it differs from the current text, setText()
    // emits textChanged and slotTextChanged() judges it.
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
