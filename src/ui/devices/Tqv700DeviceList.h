#pragma once

#include "Tqv30sDeviceList.h"

// Device list of the TQV700 model: the TQV30S family's columns.
class Tqv700DeviceList : public Tqv30sDeviceList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tqv700DeviceList(const QVariant &product, QObject *parent = nullptr);
};
