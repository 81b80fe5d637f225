#pragma once

#include "Tqv30sDeviceList.h"

// Device list of the TQV301 model: the TQV30S family's columns.
class Tqv301DeviceList : public Tqv30sDeviceList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tqv301DeviceList(const QVariant &product, QObject *parent = nullptr);
};
