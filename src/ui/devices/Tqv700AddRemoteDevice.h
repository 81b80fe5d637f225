#pragma once

#include "Tqv30sAddRemoteDevice.h"

// Remote search of the TQV700 model: the TQV30S family's texts.
class Tqv700AddRemoteDevice : public Tqv30sAddRemoteDevice
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv700AddRemoteDevice(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);
};
