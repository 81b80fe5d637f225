#include "SimServer.h"

#include "FrameProtocal.h"
#include "SimLine.h"
#include "SimModule.h"

#include <cmath>

SimServer::SimServer(SimLine &simLine, SimModule &simModule, const Faults &f, QObject *parent)
    : QObject(parent), line(simLine), module(simModule), faults(f), random(f.seed)
{
    clock.start();
    sendTimer.setSingleShot(true);
    sendTimer.setTimerType(Qt::PreciseTimer);
    connect(&sendTimer, &QTimer::timeout, this, &SimServer::flushDue);
    staleTimer.setSingleShot(true);
    staleTimer.setInterval(StaleMs);
    connect(&staleTimer, &QTimer::timeout, this, [this] {
        for (const SimFrameReader::Frame &frame : reader.dropStale())
            onFrame(frame);
        if (reader.hasPending())
            staleTimer.start();
    });
    connect(&line, &SimLine::received, this, &SimServer::onReceived);
    connect(&module, &SimModule::frameOut, this, &SimServer::onModuleFrame);
}

void SimServer::onReceived(const QByteArray &bytes)
{
    if (closing)
        return;
    for (const SimFrameReader::Frame &frame : reader.append(bytes))
        onFrame(frame);
    if (reader.hasPending())
        staleTimer.start();
    else
        staleTimer.stop();
}

void SimServer::onFrame(const SimFrameReader::Frame &frame)
{
    if (closing)
        return;
    ++framesReceived;
    replying = true;
    requestBytes = frame.size;
    module.receive(frame.frame);
    replying = false;
    if (faults.disconnectAfter > 0 && framesReceived >= faults.disconnectAfter) {
        // Unplugged right after the replies to this frame have gone out.
        closing = true;
        closeAfter = queuedTotal;
        flushDue();
    }
}

void SimServer::onModuleFrame(const FrameProtocal &moduleFrame)
{
    if (closing)
        return;
    FrameProtocal frame = moduleFrame;
    const bool normalReply = replying && frame.kind() == FrameProtocal::KindNormalResponse;
    if (faults.reportReplies && normalReply)
        frame.frameType = quint8(FrameProtocal::KindActiveReport | (frame.frameType & 0x03));
    const bool pattern = faults.framePattern && normalReply && frame.cmd == 0x0F;
    if (pattern) {
        const QByteArray whole = QByteArray::fromHex("7e00000000007e");
        frame.data += char(PatternTag) + QByteArray(1, 0) + char(whole.size()) + whole;
    }
    QByteArray bytes = frame.toByteArray();
    if (faults.drop > 0.0 && random.generateDouble() < faults.drop)
        return;
    if (faults.corrupt > 0.0 && random.generateDouble() < faults.corrupt)
        bytes = corrupted(bytes, frame, random);

    // Microseconds: rounding each frame's line time up to a whole millisecond would make a
    // stream of small frames look much slower than the line.
    qint64 delay = lineTimeUs(bytes.size());
    if (replying)
        delay += faults.latencyMs * 1000 + lineTimeUs(requestBytes);
    const qint64 due = clock.nsecsElapsed() / 1000 + delay;
    if (pattern) {
        // Slower than one read of the client: the reply comes in small pieces.
        for (int at = 0; at < bytes.size(); at += PatternPieceBytes) {
            queue.enqueue({due + qint64(at / PatternPieceBytes) * PatternPieceUs, bytes.mid(at, PatternPieceBytes)});
            ++queuedTotal;
        }
    } else {
        queue.enqueue({due, bytes});
        ++queuedTotal;
    }
    flushDue();
}

void SimServer::flushDue()
{
    const qint64 now = clock.nsecsElapsed() / 1000;
    while (!queue.isEmpty() && queue.head().due <= now) {
        line.write(queue.dequeue().bytes);
        ++sentTotal;
    }
    if (closing && sentTotal >= closeAfter) {
        if (closeScheduled)
            return;
        closeScheduled = true;
        queue.clear();
        sendTimer.stop();
        staleTimer.stop();
        // A pty's hang-up discards what the client has not read yet: give it time to take
        // the last replies first.
        QTimer::singleShot(CloseGraceMs, this, [this] {
            line.close();
            emit disconnected();
        });
        return;
    }
    if (!queue.isEmpty())
        sendTimer.start(int((qMax<qint64>(0, queue.head().due - now) + 999) / 1000));
}

qint64 SimServer::lineTimeUs(int bytes) const
{
    if (faults.baud <= 0)
        return 0;
    return qint64(std::ceil(bytes * 10 * 1000000.0 / faults.baud));
}

QByteArray SimServer::corrupted(const QByteArray &frameBytes, const FrameProtocal &frame,
                                QRandomGenerator &rng)
{
    int payloadStart = 3;
    for (const QByteArray &address : frame.addresses)
        payloadStart += 1 + address.size();
    payloadStart += 2;
    const int payloadSize = frame.payloadLength();
    const int checksumAt = frameBytes.size() - 1;
    // Positions: the payload bytes, then the checksum (the flag and info are left alone).
    int pick = rng.bounded(payloadSize + 1);
    const int at = pick < payloadSize ? payloadStart + pick : checksumAt;
    QByteArray bytes = frameBytes;
    bytes[at] = char(quint8(bytes.at(at)) ^ quint8(rng.bounded(1, 256)));
    return bytes;
}
