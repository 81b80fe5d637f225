#pragma once

#include "Tqv30sDeviceList.h"

// Device list of the TQV701 model: the TQV30S family's columns.
class Tqv701DeviceList : public Tqv30sDeviceList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tqv701DeviceList(const QVariant &product, QObject *parent = nullptr);
};
