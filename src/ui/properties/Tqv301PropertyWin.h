#pragma once

#include "Tqv30sPropertyWin.h"

// TQV301: the TQV30S window under the model's own class name, for the model registry.
class Tqv301PropertyWin : public Tqv30sPropertyWin
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv301PropertyWin(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);
};
