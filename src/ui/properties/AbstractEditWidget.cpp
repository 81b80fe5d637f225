#include "AbstractEditWidget.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonObject>
#include <QRegExp>
#include <QRegExpValidator>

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
    if (state == Unchanged)
        baselineValue = value();
    editState = state;
}

int AbstractEditWidget::evaluate(const QString &text, bool acceptable) const
{
    if (!acceptable)
        return Invalid;
    return text == baselineValue ? Unchanged : Changed;
}

QValidator *AbstractEditWidget::createValidator(const QJsonValue &validator, QObject *parent)
{
    if (!validator.isObject())
        return nullptr;
    const QJsonObject object = validator.toObject();
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (type == QJsonValue(QStringLiteral("int"))) {
        const int min = object.value(QStringLiteral("min")).toInt(0);
        const int max = object.value(QStringLiteral("max")).toInt(0);
        return new QIntValidator(min, max, parent);
    }
    if (type == QJsonValue(QStringLiteral("regular"))) {
        const QRegExp pattern(object.value(QStringLiteral("regular")).toString(), Qt::CaseSensitive);
        return new QRegExpValidator(pattern, parent);
    }
    return nullptr;
}
