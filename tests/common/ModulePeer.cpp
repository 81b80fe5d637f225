/*
 * Cuts the bytes collected by the pty pair into frames, keeps each good one and passes it to the
 * answer function, whose frames go back over the same line. start() has to succeed first, as it
 * opens the port and connects onBytes(), which does the decoding.
 */
#include "ModulePeer.h"

#include "FrameProtocolParser.h"

#include <QSerialPort>
#include <QTest>
#include <QTimer>

ModulePeer::ModulePeer() = default;

bool ModulePeer::start()
{
    if (!pair.start() || !pair.openPeer())
        return false;
    // Connected after the pair's own collector, so received() already holds the new bytes.
    QObject::connect(&pair.peer(), &QSerialPort::readyRead, &pair.peer(), [this] { onBytes(); });
    return true;
}

void ModulePeer::stop()
{
    pair.closePeer();
    pair.stop();
}

void ModulePeer::setReplies(Replies replies)
{
    if (!replies) {
        respond = nullptr;
        return;
    }
    respond = [replies](ModulePeer &peer, const FrameProtocol &request) {
        for (const FrameProtocol &frame : replies(request))
            peer.send(frame);
    };
}

QList<int> ModulePeer::requestCommands() const
{
    QList<int> codes;
    for (const FrameProtocol &request : seen)
        codes << request.cmd;
    return codes;
}

bool ModulePeer::waitRequests(int count, int timeoutMs) const
{
    return QTest::qWaitFor([this, count] { return seen.size() >= count; }, timeoutMs);
}

void ModulePeer::onBytes()
{
    // parsed is an offset into received(), which keeps growing: with 30 bytes received and 20
    // parsed, only the last 10 are looked at.
    QByteArray rest = pair.received().mid(parsed);
    while (!rest.isEmpty()) {
        const FrameProtocolParser parser(rest);
        // An incomplete frame leaves parsed alone, so its first bytes are read again together with
        // the rest once that arrives.
        if (parser.error() == FrameProtocolParser::IncompleteError)
            break;
        parsed += rest.size() - parser.remaining().size();
        rest = parser.remaining();
        // A faulty frame is already counted in parsed here, so it is neither kept nor answered.
        if (parser.error() != FrameProtocolParser::NoError)
            continue;
        seen.append(parser.frame());
        if (respond)
            respond(*this, parser.frame());
    }
}

FrameProtocol ModulePeer::reply(const FrameProtocol &request, quint8 kind, const QByteArray &data, int rssi,
                                bool withRssi)
{
    FrameProtocol frame;
    frame.seq = request.seq;
    frame.frameType = quint8(kind | (request.frameType & 0x01));
    frame.cmd = request.cmd;
    frame.addresses = request.addresses;
    frame.data = data;
    if (withRssi) {
        frame.infoFlag = 0x01;
        // One byte in two's complement: an rssi of -70 goes out as 0xBA.
        frame.info = QByteArray(1, char(rssi));
    }
    return frame;
}

FrameProtocol ModulePeer::echo(const FrameProtocol &request, const QByteArray &data, int rssi)
{
    FrameProtocol frame = reply(request, FrameProtocol::KindCommand, data, rssi, true);
    frame.frameType = request.frameType;
    return frame;
}

FrameProtocol ModulePeer::bitCleared(FrameProtocol frame)
{
    frame.frameType = quint8(frame.frameType & ~0x01);
    return frame;
}

FrameProtocol ModulePeer::report(quint8 cmd, const QList<QByteArray> &addresses, const QByteArray &data)
{
    FrameProtocol frame;
    frame.frameType = FrameProtocol::KindActiveReport;
    frame.cmd = cmd;
    frame.addresses = addresses;
    frame.data = data;
    return frame;
}

void ModulePeer::sendLater(const FrameProtocol &frame, int delayMs)
{
    // The port is the timer's context and lives inside pair, so destroying this object first
    // cancels the call.
    QTimer::singleShot(delayMs, &pair.peer(), [this, frame] { send(frame); });
}
