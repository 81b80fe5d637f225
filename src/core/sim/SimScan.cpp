/*
 * Simulates a channel scan by the local module over a made-up set of networks. handle() checks the
 * request, and start() acknowledges it and then schedules one report for each network on the
 * requested channels. All pending reports depend on the object in run: deleting it cancels them,
 * which is how a stop, a new scan and the destructor end a scan.
 */
#include "SimScan.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "FrameProtocol.h"
#include "SimDevice.h"
#include "SimModule.h"

#include <QList>

namespace {

constexpr int FirstChannel = 11;
constexpr int LastChannel = 26;

struct Network
{
    int number; // -1: the local module's own network
    int channel;
    int permitJoin;
    // Base level in dBm; each report varies it by up to 2 either way.
    int rssi;
};

// The neighbours every simulated air starts with; more are made up in a fixed pattern, so
// that a run with many networks is the same every time.
const Network FirstNeighbours[] = {
    {0x2A51, 11, 0, -71},
    {0x4B7E, 15, 1, -88},
    {0x7F03, 20, 1, -58},
    {0x5C10, 25, 0, -80},
};
constexpr int FirstNeighbourCount = int(sizeof(FirstNeighbours) / sizeof(FirstNeighbours[0]));

// What the simulated air holds: the module's own network (on channel 15) and the neighbours.
QList<Network> air(int neighbours)
{
    // The first generated neighbour, i = 4, gets number 0x10D4, channel 11 + 20 % 16 = 15, no
    // joining and -95 + 68 = -27 dBm. Because 5 and 16 share no factor, 16 generated neighbours in
    // a row cover all 16 channels. With 1000 neighbours the highest number is 0xDED3, which still
    // fits the report's two bytes.
    QList<Network> networks{{-1, 15, 1, -42}};
    for (int i = 0; i < neighbours; ++i) {
        if (i < FirstNeighbourCount)
            networks.append(FirstNeighbours[i]);
        else
            networks.append({0x1000 + i * 0x35, FirstChannel + (i * 5) % 16, i % 2, -95 + (i * 17) % 70});
    }
    return networks;
}

}

SimScan::SimScan(SimModule &owner) : SimCommandHandler(owner) {}

SimScan::~SimScan()
{
    delete run;
}

bool SimScan::handle(SimDevice &device, const FrameProtocol &request)
{
    // Accepted from any device and also when no scan is running: the QPointer is null after a
    // deletion, and deleting null does nothing.
    if (request.cmd == Command::StopScan) {
        delete run;
        module.replyNormal(request);
        return true;
    }
    if (request.cmd != Command::ChannelScan)
        return false;
    if (!isWrite(request))
        module.replyAbnormal(request, DeviceError::FrameType);
    else if (device.index() != 0)
        module.replyAbnormal(request, DeviceError::NoRemote);
    else if (request.data.size() != 8)
        module.replyAbnormal(request, DeviceError::Length);
    else
        start(device, request);
    return true;
}

void SimScan::start(SimDevice &device, const FrameProtocol &request)
{
    // Bit n of the mask selects channel n. The time is for one channel, in milliseconds; going
    // through quint32 keeps values from 0x80000000 up from turning negative.
    const quint32 mask = quint32(fromBigEndian32(request.data.left(4)));
    const qint64 scanTime = quint32(fromBigEndian32(request.data.mid(4, 4)));
    // Bits 11 to 26, 0x07FFF800. Other bits in the mask are ignored, but a mask with none of these
    // is refused.
    const quint32 channelBits = ((1u << (LastChannel + 1)) - 1) & ~((1u << FirstChannel) - 1);
    if ((mask & channelBits) == 0) {
        module.replyAbnormal(request, DeviceError::InvalidArgument);
        return;
    }
    module.replyNormal(request);

    // Reached only by a valid request, so a refused one leaves the running scan alone.
    delete run;
    run = new QObject(&module);
    const int ownNumber = fromBigEndian16(device.value(BasicTag::NetworkNumber).left(2));
    const QList<Network> networks = air(module.config().networks);
    int slot = 0; // position of the channel in the scan order
    for (int channel = FirstChannel; channel <= LastChannel; ++channel) {
        if (!(mask & (1u << channel)))
            continue;
        QList<Network> heard;
        for (const Network &network : networks) {
            if (network.channel == channel)
                heard.append(network);
        }
        for (int j = 0; j < heard.size(); ++j) {
            const Network &network = heard.at(j);
            FrameProtocol report;
            report.frameType = FrameProtocol::KindActiveReport;
            report.cmd = Command::ChannelScan;
            report.data = toBigEndian16(network.number < 0 ? ownNumber : network.number);
            report.data.append(char(network.channel));
            report.data.append(char(network.permitJoin));
            report.data.append(char(qint8(qBound(-100, network.rssi + module.random(-2, 2), -20))));
            // Spreads a channel's reports inside its slot, clear of both ends. With 300 ms per
            // channel and two networks in slot 1, they are due at 400 and 500 ms. Channels left
            // out of the mask take no slot.
            const qint64 at = slot * scanTime + scanTime * (j + 1) / (heard.size() + 1);
            module.sendLater(report, at, run);
        }
        ++slot;
    }
}
