/*
 * Translates the verdict of PropertyValue::check() into Qt's validator states, using its own copy
 * of the field, so the caller's field need not outlive the validator.
 */
#include "PropertyValidator.h"

#include "PropertyValue.h"

PropertyValidator::PropertyValidator(const PropertyModel::Field &editorField, QObject *parent)
    : QValidator(parent), field(editorField)
{
}

QValidator::State PropertyValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    switch (PropertyValue::check(field, input)) {
    case PropertyValue::Acceptable:
        return QValidator::Acceptable;
    case PropertyValue::Intermediate:
        return QValidator::Intermediate;
    case PropertyValue::Invalid:
        break;
    }
    return QValidator::Invalid;
}
