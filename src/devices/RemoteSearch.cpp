/*
 * Runs a timed search as a small state machine driven by the serial port's signals and a tick
 * timer. start() asks for the local address; the normal response to that, taken in onFrame(),
 * stores the address and triggers the broadcast. Active reports arriving after that are filtered
 * by short address and collected. A search ends through stop() or fail(), and both clear the
 * searching flag and halt the timer before finished() goes out.
 */
#include "RemoteSearch.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "MSerial.h"

RemoteSearch::RemoteSearch(MSerial *port, QObject *parent)
    : QObject(parent), serial(port)
{
    timer.setInterval(TickMs);
    connect(&timer, &QTimer::timeout, this, &RemoteSearch::onTick);
    connect(serial, &MSerial::serialFrame, this, &RemoteSearch::onFrame);
    connect(serial, &MSerial::serialTimeout, this, &RemoteSearch::onTimeout);
    connect(serial, &MSerial::serialError, this, [this](const QString &text) {
        if (searching)
            fail(text);
    });
}

void RemoteSearch::start(int durationMs)
{
    duration = durationMs;
    localAddress.clear();
    reports.clear();
    shortAddresses.clear();
    ticks = 0;
    // Whole ticks only: 5050 ms gives 50. Below 100 ms this is 0, and the first tick already ends
    // the search. The count starts with the address query, so waiting for that answer uses up
    // search time.
    totalTicks = durationMs / TickMs;
    searching = true;
    serial->write(FrameProtocal::readRequest(Command::LocalAddress), -1);
    timer.start();
}

void RemoteSearch::stop()
{
    if (!searching)
        return;
    searching = false;
    timer.stop();
    emit finished(QString());
}

void RemoteSearch::fail(const QString &text)
{
    searching = false;
    timer.stop();
    emit finished(text);
}

FrameProtocal RemoteSearch::searchFrame(int durationMs)
{
    FrameProtocal frame = FrameProtocal::writeRequest(Command::Search, QByteArray("\xFF\xFF", 2));
    frame.commType = 2;
    frame.data = toBigEndian32(durationMs);
    return frame;
}

void RemoteSearch::onTick()
{
    ++ticks;
    emit tick(ticks, totalTicks);
    if (ticks >= totalTicks)
        stop();
}

void RemoteSearch::onTimeout(int cmd)
{
    // The search itself is answered by reports, not by a response.
    if (searching && cmd != Command::Search)
        fail(QStringLiteral("命令%1超时！").arg(commandName(cmd)));
}

void RemoteSearch::onFrame(const FrameProtocal &frame)
{
    if (!searching || (frame.cmd != Command::LocalAddress && frame.cmd != Command::Search))
        return;
    switch (frame.kind()) {
    case FrameProtocal::KindAbnormalResponse:
        fail(abnormalResponseText(frame));
        return;
    case FrameProtocal::KindNormalResponse:
        // A stored address means the broadcast has gone out, so a repeated answer must not send it
        // again.
        if (frame.cmd != Command::LocalAddress || !localAddress.isEmpty())
            return;
        // At least three bytes are needed: the first must be 2, the next two are the address. 02
        // 12 34 gives 12 34.
        if (frame.data.size() <= 2) {
            fail(QStringLiteral("commandData大小错误"));
        } else if (frame.data.at(0) != 2) {
            fail(QStringLiteral("commandData数据错误"));
        } else {
            localAddress = frame.data.mid(1, 2);
            serial->write(searchFrame(duration), -1);
        }
        return;
    case FrameProtocal::KindActiveReport: {
        // Without the local address, the module's own report could not be told from a remote one.
        if (localAddress.isEmpty())
            return;
        const QByteArray shortAddress = frame.firstAddress();
        if (shortAddress.isEmpty() || shortAddress == localAddress || shortAddresses.contains(shortAddress))
            return;
        // Tested after the duplicate check, so a full list ends the search only when a further,
        // new address reports.
        if (reports.size() >= MaxFound) {
            emit boundHit();
            stop();
            return;
        }
        shortAddresses.insert(shortAddress);
        reports.append(frame);
        emit deviceFound(frame);
        return;
    }
    default:
        return;
    }
}

FrameProtocal RemoteSearch::toBaseReply(const FrameProtocal &report, const QByteArray &model)
{
    FrameProtocal reply = report;
    reply.cmd = Command::BasicProperties;
    reply.frameType = quint8(FrameProtocal::KindNormalResponse | (report.frameType & 0x03));
    QByteArray addressBlock;
    // Each address is preceded by its length in one byte: 12 34 and AB CD become 02 12 34 02 AB
    // CD.
    for (const QByteArray &entry : report.addresses)
        addressBlock.append(char(entry.size())).append(entry);
    auto tagged = [](int tag, const QByteArray &value) {
        // Tag, two-byte big-endian length, value: the single byte 05 under tag 11 becomes 0B 00 01
        // 05.
        return QByteArray(1, char(tag)) + toBigEndian16(value.size()) + value;
    };
    // Tag 11 carries the device-type byte alone, as its length says.
    reply.data = tagged(BasicTag::AddressBlock, addressBlock) + tagged(BasicTag::DeviceType, report.data.left(1))
                 + tagged(BasicTag::ModelName, model);
    return reply;
}
