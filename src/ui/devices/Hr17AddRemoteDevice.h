#pragma once

#include "AbstarctAddRemoteDevice.h"

// Remote search of the HR17 model: reports carry the short and the long address.
class Hr17AddRemoteDevice : public AbstarctAddRemoteDevice
{
    Q_OBJECT
public:
    Q_INVOKABLE Hr17AddRemoteDevice(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);

    QString deviceHtml(const FrameProtocol &report) const override;
};
