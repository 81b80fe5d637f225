/*
 * The echo step of a link test: buildFrame() wraps the payload, the local reply only raises a
 * counter, and the step ends with the remote's echo or the time-out. Whichever comes first calls
 * answered(), publishes the sample and starts the next step.
 */
#include "TestLoadDataModel.h"

#include "CommandCodes.h"
#include "DeviceErrors.h"

TestLoadDataModel::TestLoadDataModel(MSerial *serialPort, QObject *parent)
    : TestLoadDataModel(LoadData, serialPort, parent)
{
}

TestLoadDataModel::TestLoadDataModel(int mode, MSerial *serialPort, QObject *parent)
    : AbstractTestModel(mode, serialPort, parent)
{
}

FrameProtocol TestLoadDataModel::buildFrame()
{
    FrameProtocol frame = FrameProtocol::writeRequest(Command::Echo, config.remoteAddress);
    frame.data = payload;
    return frame;
}

void TestLoadDataModel::onReply(const FrameProtocol &fp)
{
    if (fp.kind() == FrameProtocol::KindNormalResponse) {
        // The local module took the frame; the echo is still to come.
        ++acknowledged;
        return;
    }
    receiveTimer.stop();
    onSerialError(abnormalResponseText(fp));
}

void TestLoadDataModel::onFrame(const FrameProtocol &fp)
{
    // The remote's echo is a command frame of its own, not an answer.
    if (fp.cmd != Command::Echo || fp.kind() != FrameProtocol::KindCommand || !awaitingAnswer())
        return;
    answered();
    // An echo with other bytes ends the step but is not counted: 10 sent and 1 garbled gives 90 %.
    if (fp.data == payload)
        ++received;
    localRssi = qint8(fp.rssi());
    updateStatistics();
    step();
}

void TestLoadDataModel::onTimeout(int cmd)
{
    if (stopped || cmd != Command::Echo || !awaitingAnswer())
        return;
    answered();
    localRssi = LostRssi;
    updateStatistics();
    step();
}

void TestLoadDataModel::onReceiveTimer()
{
    // The echo is awaited, not the local reply, so the time-out is reported under the echo's
    // command.
    onTimeout(Command::Echo);
}
