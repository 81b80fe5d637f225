#pragma once

#include "SimCommandHandler.h"

#include <QPointer>

class QObject;

// Channel scan of the local module (0x83) and its stop (0x84). Each network heard is
// reported as 5 bytes: network number (BE16), channel, permit-join flag, RSSI (signed dBm).
class SimScan : public SimCommandHandler
{
public:
    explicit SimScan(SimModule &owner);
    ~SimScan() override;
    bool handle(SimDevice &device, const FrameProtocol &request) override;

private:
    void start(SimDevice &device, const FrameProtocol &request);
    QPointer<QObject> run;
};
