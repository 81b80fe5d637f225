#pragma once

#include "Tqv30sAddRemoteDevice.h"

// Remote search of the TQV300 model: the TQV30S family's texts.
class Tqv300AddRemoteDevice : public Tqv30sAddRemoteDevice
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv300AddRemoteDevice(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);
};
