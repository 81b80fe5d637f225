/*
 * Shared base of the value editors: the text shown when the state is set to Unchanged becomes the
 * baseline, and evaluate() later compares typed text with it.
 */
#include "AbstractEditWidget.h"

#include "PropertyValidator.h"

#include <QHBoxLayout>

AbstractEditWidget::AbstractEditWidget(QWidget *parent)
    : QWidget(parent)
    , layout(new QHBoxLayout(this))
{
    layout->setContentsMargins(3, 3, 3, 3);
}

void AbstractEditWidget::setInnerWidget(QWidget *inner)
{
    layout->addWidget(inner);
    layout->addSpacing(35);
}

void AbstractEditWidget::setState(int state)
{
    // value() is read at this moment, so a new value has to be in the editor before its state is
    // set to Unchanged.
    if (state == Unchanged)
        baselineValue = value();
    editState = state;
}

int AbstractEditWidget::evaluate(const QString &text, bool acceptable) const
{
    // Rejection wins over equality with the baseline. The comparison is textual: with baseline 10,
    // an accepted 010 counts as Changed.
    if (!acceptable)
        return Invalid;
    return text == baselineValue ? Unchanged : Changed;
}

QValidator *AbstractEditWidget::createValidator(const PropertyModel::Field &field, QObject *parent)
{
    // A read-only line only shows what the module holds.
    if (field.readOnly)
        return nullptr;
    return new PropertyValidator(field, parent);
}

QString AbstractEditWidget::toolTipFor(const PropertyModel::Field &field)
{
    QStringList lines;
    if (!field.toolTip.isEmpty())
        lines << field.toolTip;
    // A read-only line only shows a value: nothing to tell about what it accepts.
    const QString rules = field.readOnly ? QString() : PropertyModel::rulesText(field);
    if (!rules.isEmpty())
        lines << rules;
    return lines.join(QLatin1Char('\n'));
}
