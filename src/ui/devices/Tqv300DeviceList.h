#pragma once

#include "Tqv30sDeviceList.h"

// Device list of the TQV300 model: the TQV30S family's columns.
class Tqv300DeviceList : public Tqv30sDeviceList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tqv300DeviceList(const QVariant &product, QObject *parent = nullptr);
};
