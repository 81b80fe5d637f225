#pragma once

#include "AbstractAddRemoteDevice.h"

// Remote search of the TQV30S family: reports carry the short address.
class Tqv30sAddRemoteDevice : public AbstractAddRemoteDevice
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv30sAddRemoteDevice(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);

    QString deviceHtml(const FrameProtocol &report) const override;
};
