#pragma once

#include "AbstractAddRemoteDevice.h"

// Remote search of the HR17 model: reports carry the short and the long address.
class Hr17AddRemoteDevice : public AbstractAddRemoteDevice
{
    Q_OBJECT
public:
    Q_INVOKABLE Hr17AddRemoteDevice(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);

    QString deviceHtml(const FrameProtocol &report) const override;
};
