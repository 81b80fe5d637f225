#pragma once

#include "AbstarctAddRemoteDevice.h"

// Remote search of the TQV30S family: reports carry the short address.
class Tqv30sAddRemoteDevice : public AbstarctAddRemoteDevice
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv30sAddRemoteDevice(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);

    QString deviceHtml(const FrameProtocol &report) const override;
};
