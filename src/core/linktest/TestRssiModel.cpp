/*
 * Runs the signal strength step, which a reply or a time-out ends, each then recording a sample
 * and starting the next step.
 */
#include "TestRssiModel.h"

#include "CommandCodes.h"

TestRssiModel::TestRssiModel(MSerial *serialPort, QObject *parent)
    : AbstractTestModel(Rssi, serialPort, parent)
{
}

FrameProtocol TestRssiModel::buildFrame()
{
    return FrameProtocol::readRequest(Command::SignalStrength, config.remoteAddress);
}

void TestRssiModel::onReply(const FrameProtocol &fp)
{
    if (!awaitingAnswer())
        return;
    answered();
    // Preset as lost, so an abnormal reply plots like a time-out, and a normal one without data
    // loses only the remote value.
    localRssi = LostRssi;
    remoteRssi = LostRssi;
    if (fp.kind() == FrameProtocol::KindNormalResponse) {
        ++received;
        localRssi = qint8(fp.rssi());
        if (!fp.data.isEmpty())
            remoteRssi = qint8(fp.data.at(0));
    }
    updateStatistics();
    step();
}

void TestRssiModel::onTimeout(int cmd)
{
    if (stopped || cmd != Command::SignalStrength || !awaitingAnswer())
        return;
    answered();
    localRssi = LostRssi;
    remoteRssi = LostRssi;
    updateStatistics();
    step();
}
