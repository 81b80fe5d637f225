#pragma once

#include "Tqv30sPropertyWin.h"

// TQV700: the TQV30S window under the model's own class name, for the model registry.
class Tqv700PropertyWin : public Tqv30sPropertyWin
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv700PropertyWin(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);
};
