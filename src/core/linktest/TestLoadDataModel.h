#pragma once

#include "AbstractTestModel.h"

// Sends a payload to the remote module (command 0x10) and expects it echoed back: the local
// module's normal reply acknowledges the frame, the remote's echo (a command frame with the
// same data) counts as received.
class TestLoadDataModel : public AbstractTestModel
{
    Q_OBJECT
public:
    explicit TestLoadDataModel(MSerial *serial, QObject *parent = nullptr);

protected:
    TestLoadDataModel(int mode, MSerial *serial, QObject *parent);

    FrameProtocol buildFrame() override;
    void onFrame(const FrameProtocol &fp) override;
    void onReply(const FrameProtocol &fp) override;
    void onTimeout(int cmd) override;
    void onReceiveTimer() override;
};
