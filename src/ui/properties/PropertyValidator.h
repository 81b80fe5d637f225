#pragma once

#include "PropertyModel.h"

#include <QValidator>

// An editor's validator that asks the same rule airlink-cli reads values with, so that the
// window and the command line take the same spellings.
class PropertyValidator : public QValidator
{
    Q_OBJECT
public:
    PropertyValidator(const PropertyModel::Field &field, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

private:
    PropertyModel::Field field;
};
