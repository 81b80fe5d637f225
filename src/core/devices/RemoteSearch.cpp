#include "RemoteSearch.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "CommandRequest.h"
#include "DeviceErrors.h"
#include "MSerial.h"
#include "SerialLineLoss.h"

namespace {
constexpr quint8 BroadcastCommType = 2;
const QByteArray BroadcastAddress("\xff\xff", 2);
}

RemoteSearch::RemoteSearch(MSerial *port, QObject *parent)
    : QObject(parent), serial(port)
{
    timer.setInterval(TickMs);
    connect(&timer, &QTimer::timeout, this, &RemoteSearch::onTick);
    connect(serial, &MSerial::serialFrame, this, &RemoteSearch::reportReceived);
    // A line that goes away while the search waits for reports ends it: no report can come.
    connect(serial, &MSerial::serialAsyncError, this, [this](int code, const QString &text) {
        if (SerialLineLoss::isLineLoss(code))
            fail(SerialLineLoss::explain(text));
    });
}

void RemoteSearch::send(const FrameProtocol &frame)
{
    connect(inFlight.send(serial, frame, -1, this), &CommandRequest::done, this, &RemoteSearch::onRequestDone);
}

void RemoteSearch::onRequestDone(CommandRequest *request)
{
    if (!inFlight.take(request))
        return;
    if (request->isAnswered())
        frameReceived(request->reply());
    else if (request->outcome() == CommandRequest::TimedOut)
        timedOut(request->cmd());
    else if (request->outcome() == CommandRequest::LineError)
        fail(request->errorString());
}

void RemoteSearch::start(int duration)
{
    durationMs = duration;
    localAddress.clear();
    reports.clear();
    shortAddresses.clear();
    reportsOpen = false;
    ticks = 0;
    // The clock runs first: a port that is not open fails the send at once, and that failure
    // must stop this search rather than be followed by it.
    timer.start();
    send(FrameProtocol::readRequest(Command::LocalAddress));
}

void RemoteSearch::stop()
{
    if (!timer.isActive())
        return;
    timer.stop();
    emit finished(false);
}

void RemoteSearch::closeReports()
{
    if (serial)
        serial->deliverArrived();
    reportsOpen = false;
}

void RemoteSearch::fail(const QString &text)
{
    if (!timer.isActive() && !reportsOpen)
        return;
    reportsOpen = false;
    timer.stop();
    emit failed(text);
    emit finished(false);
}

FrameProtocol RemoteSearch::searchFrame(int duration)
{
    FrameProtocol frame = FrameProtocol::writeRequest(Command::Search, BroadcastAddress);
    frame.commType = BroadcastCommType;
    frame.data = toBigEndian32(duration);
    return frame;
}

void RemoteSearch::onTick()
{
    ++ticks;
    emit tick(ticks, totalTicks());
    if (ticks >= totalTicks()) {
        // The progress is over; late reports are still taken.
        timer.stop();
        emit finished(true);
    }
}

void RemoteSearch::timedOut(int cmd)
{
    // The search itself is answered by reports, not by a response.
    if (cmd == Command::LocalAddress && timer.isActive())
        fail(CommandRequest::timeoutText(cmd));
}

bool RemoteSearch::takesReports() const
{
    return reportsOpen && !localAddress.isEmpty();
}

void RemoteSearch::takeLocalAddress(const FrameProtocol &reply)
{
    if (reply.data.size() <= 2) {
        fail(tr("commandData大小错误"));
        return;
    }
    if (reply.data.at(0) != 2) {
        fail(tr("commandData数据错误"));
        return;
    }
    localAddress = reply.data.mid(1, 2);
    reportsOpen = true;
    send(searchFrame(durationMs));
}

void RemoteSearch::frameReceived(const FrameProtocol &frame)
{
    if (frame.kind() == FrameProtocol::KindAbnormalResponse) {
        fail(abnormalResponseText(frame, serial->commandName(frame.cmd)));
        return;
    }
    // Only the reply of a running search leads to the broadcast; after a stop nothing is sent.
    if (frame.kind() == FrameProtocol::KindNormalResponse && frame.cmd == Command::LocalAddress && timer.isActive()
        && localAddress.isEmpty())
        takeLocalAddress(frame);
}

void RemoteSearch::reportReceived(const FrameProtocol &frame)
{
    if (frame.cmd != Command::Search && frame.cmd != Command::LocalAddress)
        return;
    // Whoever refuses the search says so with its own address (or none), not the broadcast's,
    // so the answer to the request is not the only abnormal reply that ends it.
    if (frame.kind() == FrameProtocol::KindAbnormalResponse) {
        fail(abnormalResponseText(frame));
        return;
    }
    if (frame.kind() != FrameProtocol::KindActiveReport || !takesReports())
        return;
    // A module answering the broadcast with it as its address is the local module, not a remote.
    const QByteArray shortAddress = frame.firstAddress();
    if (shortAddress.isEmpty() || shortAddress == BroadcastAddress || shortAddress == localAddress
        || shortAddresses.contains(shortAddress))
        return;
    shortAddresses.insert(shortAddress);
    reports.append(frame);
    emit deviceFound(frame);
    if (reports.size() >= MaxFound) {
        reportsOpen = false;
        const bool running = timer.isActive();
        timer.stop();
        emit boundReached();
        if (running)
            emit finished(false);
    }
}

FrameProtocol RemoteSearch::toBaseReply(const FrameProtocol &report, const QByteArray &model)
{
    FrameProtocol reply = report;
    reply.cmd = Command::BasicProperties;
    reply.frameType = quint8(FrameProtocol::KindNormalResponse | (report.frameType & 0x03));
    QByteArray addressBlock;
    for (const QByteArray &entry : report.addresses)
        addressBlock.append(char(entry.size())).append(entry);
    auto tagged = [](int tag, const QByteArray &value) {
        return QByteArray(1, char(tag)) + toBigEndian16(value.size()) + value;
    };
    // Tag 11 carries the device-type byte alone, as its length says: a longer report must not
    // spill into the next tag.
    reply.data = tagged(BasicTag::AddressBlock, addressBlock) + tagged(BasicTag::DeviceType, report.data.left(1))
                 + tagged(BasicTag::ModelName, model);
    return reply;
}
