/*
 * Routes each command to a simulated device and then to the first handler that claims it.
 * receive() picks the device through target(); handlers answer through the reply and send
 * functions here, and receive() itself answers when no device or handler matches. Random values
 * come from one seeded generator, so they depend on the order of calls.
 */
#include "SimModule.h"

#include "CommandCodes.h"
#include "SimCommandHandler.h"
#include "SimDevice.h"
#include "SimLinkTest.h"
#include "SimPropertyCommands.h"
#include "SimScan.h"
#include "SimSearch.h"
#include "SimUpgrade.h"

#include <QTimer>

#include <climits>

namespace {
const QByteArray BroadcastAddress("\xFF\xFF", 2);
constexpr quint8 BroadcastCommType = 2;
}

bool SimCommandHandler::isWrite(const FrameProtocol &request)
{
    return request.frameType & 0x01;
}

// Device i sits at position i, so the front is the local module. Handlers are asked in this order,
// and an earlier one wins a command that two would claim.
SimModule::SimModule(const SimModelData &modelData, const Config &config, QObject *parent)
    : QObject(parent), data(modelData), cfg(config), generator(config.seed)
{
    for (int i = 0; i <= cfg.remotes; ++i)
        devices.push_back(std::make_unique<SimDevice>(data, i, cfg.password));
    handlers.push_back(std::make_unique<SimSearch>(*this));
    handlers.push_back(std::make_unique<SimLinkTest>(*this));
    handlers.push_back(std::make_unique<SimScan>(*this));
    handlers.push_back(std::make_unique<SimUpgrade>(*this));
    handlers.push_back(std::make_unique<SimPropertyCommands>(*this));
}

SimModule::~SimModule() = default;

void SimModule::receive(const FrameProtocol &request)
{
    // Modules act on commands only; replies and reports of other parties are not for them.
    if (request.kind() != FrameProtocol::KindCommand)
        return;
    SimDevice *device = target(request);
    if (!device) {
        replyAbnormal(request, DeviceError::NoDevice);
        return;
    }
    for (const auto &handler : handlers) {
        if (handler->handle(*device, request))
            return;
    }
    replyAbnormal(request, DeviceError::Unsupported);
}

// Only the first address counts. Broadcasts and requests without an address go to the local
// module.
SimDevice *SimModule::target(const FrameProtocol &request)
{
    const QByteArray address = request.firstAddress();
    if (address.isEmpty() || request.commType == BroadcastCommType || address == BroadcastAddress)
        return devices.front().get();
    for (const auto &device : devices) {
        if (address == device->shortAddress() || address == device->longAddress())
            return device.get();
    }
    return nullptr;
}

// The frame is not sent if context is destroyed first. The timer uses this module, so context must
// not outlive it.
void SimModule::sendLater(const FrameProtocol &frame, qint64 ms, QObject *context)
{
    if (ms <= 0) {
        // Still after the reply that scheduled it.
        QTimer::singleShot(0, context, [this, frame] { send(frame); });
        return;
    }
    if (ms > INT_MAX)
        return;
    QTimer::singleShot(int(ms), Qt::PreciseTimer, context, [this, frame] { send(frame); });
}

FrameProtocol SimModule::reply(const FrameProtocol &request, quint8 kind)
{
    FrameProtocol frame;
    frame.commType = request.commType;
    frame.seq = request.seq;
    // Bit 0 is carried over, so the reply to a write is still marked as a write.
    frame.frameType = quint8(kind | (request.frameType & 0x01));
    frame.cmd = request.cmd;
    frame.addresses = request.addresses;
    return frame;
}

void SimModule::replyNormal(const FrameProtocol &request, const QByteArray &bytes)
{
    FrameProtocol frame = reply(request, FrameProtocol::KindNormalResponse);
    frame.data = bytes;
    send(frame);
}

void SimModule::replyAbnormal(const FrameProtocol &request, quint8 code)
{
    FrameProtocol frame = reply(request, FrameProtocol::KindAbnormalResponse);
    frame.data = QByteArray(1, char(code));
    send(frame);
}

int SimModule::random(int lowest, int highest)
{
    // bounded() excludes its upper limit; adding 1 makes highest a possible result.
    return generator.bounded(lowest, highest + 1);
}

qint8 SimModule::signalOf(int remote, bool reverse)
{
    // Farther remotes are weaker; the two directions of one link differ slightly.
    const int base = -38 - 9 * ((qMax(remote, 1) - 1) % 6) - (reverse ? 3 : 0);
    return qint8(qBound(-100, base + random(-3, 3), -20));
}
