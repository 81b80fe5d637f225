#include "TestRssiModel.h"

#include "CommandCodes.h"

TestRssiModel::TestRssiModel(MSerial *serialPort, QObject *parent)
    : AbstractTestModel(Rssi, serialPort, parent)
{
}

FrameProtocal TestRssiModel::buildFrame()
{
    return FrameProtocal::readRequest(Command::SignalStrength, config.remoteAddress);
}

void TestRssiModel::onReply(const FrameProtocal &fp)
{
    if (!awaitingAnswer())
        return;
    answered();
    localRssi = LostRssi;
    remoteRssi = LostRssi;
    if (fp.kind() == FrameProtocal::KindNormalResponse) {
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
