#pragma once

#include "Tqv30sAddRemoteDevice.h"

// Remote search of the TQV301 model: the TQV30S family's texts.
class Tqv301AddRemoteDevice : public Tqv30sAddRemoteDevice
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv301AddRemoteDevice(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);
};
