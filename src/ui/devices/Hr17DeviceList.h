#pragma once

#include "AbstractDeviceList.h"

// Device list of the HR17 model: a network of a coordinator, routers and end devices.
class Hr17DeviceList : public AbstractDeviceList
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Hr17DeviceList(const QVariant &product, QObject *parent = nullptr);
};
