#pragma once

#include "AbstractDeviceList.h"

// Device list of the TQV30S family: host, relay and slave devices.
class Tqv30sDeviceList : public AbstractDeviceList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tqv30sDeviceList(const QVariant &product, QObject *parent = nullptr);
};
