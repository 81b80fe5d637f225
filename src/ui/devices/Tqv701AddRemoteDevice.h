#pragma once

#include "Tqv30sAddRemoteDevice.h"

// Remote search of the TQV701 model: the TQV30S family's texts.
class Tqv701AddRemoteDevice : public Tqv30sAddRemoteDevice
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv701AddRemoteDevice(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);
};
