#pragma once

#include "AbstractTestModel.h"

// Asks the remote module for the signal strengths of the link (command 0x14): the reply
// carries the local module's RSSI in its additional info and the remote's in its first data byte.
class TestRssiModel : public AbstractTestModel
{
    Q_OBJECT
public:
    explicit TestRssiModel(MSerial *serial, QObject *parent = nullptr);

protected:
    FrameProtocol buildFrame() override;
    void onReply(const FrameProtocol &fp) override;
    void onTimeout(int cmd) override;
};
