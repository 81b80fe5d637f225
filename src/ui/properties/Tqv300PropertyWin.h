#pragma once

#include "Tqv30sPropertyWin.h"

// TQV300: the TQV30S window under the model's own class name, for the model registry.
class Tqv300PropertyWin : public Tqv30sPropertyWin
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv300PropertyWin(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);
};
