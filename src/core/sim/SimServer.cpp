/*
 * Runs the simulated line in both directions. Received bytes are cut into frames, each handed to
 * the module; what the module emits passes through the faults, gets a due time and waits in one
 * queue until flushDue() writes it. Due times never decrease, so only the head of the queue has to
 * be watched. Frames emitted while receive() is still running count as replies, later ones as
 * reports. Once closing is set, no more input or module frames are taken.
 */
#include "SimServer.h"

#include "FrameProtocol.h"
#include "SimLine.h"
#include "SimModule.h"

#include <QSocketNotifier>

#include <cmath>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

SimServer::SimServer(SimLine &simLine, SimModule &simModule, const Faults &f, QObject *parent)
    : QObject(parent), line(simLine), module(simModule), faults(f), random(f.seed)
{
    timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd >= 0) {
        timerNotifier = new QSocketNotifier(timerFd, QSocketNotifier::Read, this);
        connect(timerNotifier, &QSocketNotifier::activated, this, [this] {
            quint64 expirations = 0;
            // Reading clears the expiry; unread, the descriptor would stay readable and the
            // notifier would keep firing.
            while (::read(timerFd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
            }
            flushDue();
        });
    }
    sendTimer.setSingleShot(true);
    sendTimer.setTimerType(Qt::PreciseTimer);
    connect(&sendTimer, &QTimer::timeout, this, &SimServer::flushDue);
    staleTimer.setSingleShot(true);
    staleTimer.setInterval(StaleMs);
    connect(&staleTimer, &QTimer::timeout, this, [this] {
        // Giving up on a stale start can bring out frames from the bytes behind it, and these are
        // answered as usual.
        for (const SimFrameReader::Frame &frame : reader.dropStale())
            onFrame(frame);
        if (reader.hasPending())
            staleTimer.start();
    });
    connect(&line, &SimLine::received, this, &SimServer::onReceived);
    connect(&module, &SimModule::frameOut, this, &SimServer::onModuleFrame);
}

SimServer::~SimServer()
{
    // Deleted by hand before the descriptor is closed; as a child it would go only later and still
    // be watching a closed descriptor.
    delete timerNotifier;
    if (timerFd >= 0)
        ::close(timerFd);
}

// Must use the same clock as timerFd, because scheduleAt() passes these values on as absolute
// times.
qint64 SimServer::nowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SimServer::onReceived(const QByteArray &bytes)
{
    if (closing)
        return;
    for (const SimFrameReader::Frame &frame : reader.append(bytes))
        onFrame(frame);
    // start() restarts a running timer, so the limit counts from the latest bytes and not from the
    // start of the frame.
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
    // The pty hands the bytes over at once; on a line the request would still be coming in
    // for its line time, behind whatever came before it.
    inboundFreeUs = qMax(inboundFreeUs, nowUs()) + lineTimeUs(frame.size);
    requestEndUs = inboundFreeUs;
    module.receive(frame.frame);
    replying = false;
    if (faults.disconnectAfter > 0 && framesReceived >= faults.disconnectAfter) {
        // Unplugged right after the replies to this frame have gone out.
        closing = true;
        // Everything queued so far must still go out. If nothing is waiting, for example because
        // the reply was dropped, flushDue() begins the close at once.
        closeAfter = queuedTotal;
        flushDue();
    }
}

void SimServer::onModuleFrame(const FrameProtocol &moduleFrame)
{
    if (closing)
        return;
    FrameProtocol frame = moduleFrame;
    const bool normalReply = replying && frame.kind() == FrameProtocol::KindNormalResponse;
    // Replaces the kind but keeps the two lowest bits of the frame type.
    if (faults.reportReplies && normalReply)
        frame.frameType = quint8(FrameProtocol::KindActiveReport | (frame.frameType & 0x03));
    const bool pattern = faults.framePattern && normalReply && frame.cmd == 0x0F;
    if (pattern) {
        const QByteArray whole = QByteArray::fromHex("7e00000000007e");
        // Appends the tag, a zero byte, the length 7 and the seven bytes.
        frame.data += char(PatternTag) + QByteArray(1, 0) + char(whole.size()) + whole;
    }
    QByteArray bytes = frame.toByteArray();
    // A dropped frame leaves before queuing, so it takes no line time and is not counted in
    // queuedTotal.
    if (faults.drop > 0.0 && random.generateDouble() < faults.drop)
        return;
    if (faults.corrupt > 0.0 && random.generateDouble() < faults.corrupt)
        bytes = corrupted(bytes, frame, random);

    // Kept in microseconds: rounding each frame's line time up to a whole millisecond would
    // make a stream of small frames look much slower than the line.
    const qint64 ready = replying ? requestEndUs + qint64(faults.latencyMs) * 1000 : nowUs();
    const qint64 start = qMax(outboundFreeUs, ready);
    // Each piece is due at the line time up to its last byte, plus 2000 µs for each piece before
    // it. Without a baud rate the pieces go out 0, 2000, 4000 µs after start.
    if (pattern) {
        // Slower than one read of the client: the reply comes in small pieces.
        for (int at = 0; at < bytes.size(); at += PatternPieceBytes) {
            const int end = qMin(at + PatternPieceBytes, int(bytes.size()));
            outboundFreeUs = start + lineTimeUs(end) + qint64(at / PatternPieceBytes) * PatternPieceUs;
            queue.enqueue({outboundFreeUs, bytes.mid(at, PatternPieceBytes)});
            ++queuedTotal;
        }
    } else {
        outboundFreeUs = start + lineTimeUs(bytes.size());
        queue.enqueue({outboundFreeUs, bytes});
        ++queuedTotal;
    }
    flushDue();
}

void SimServer::flushDue()
{
    const qint64 now = nowUs();
    while (!queue.isEmpty() && queue.head().due <= now) {
        line.write(queue.dequeue().bytes);
        ++sentTotal;
    }
    if (closing && sentTotal >= closeAfter) {
        // Keeps a later call during the grace period from starting a second close.
        if (closeScheduled)
            return;
        closeScheduled = true;
        queue.clear();
        scheduleAt(0);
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
        scheduleAt(queue.head().due);
}

// 0 stops the wake-up.
void SimServer::scheduleAt(qint64 dueUs)
{
    // The fallback rounds up: 1500 µs becomes 2 ms. Rounding down would wake flushDue() before the
    // frame is due.
    if (timerFd < 0) {
        if (dueUs == 0)
            sendTimer.stop();
        else
            sendTimer.start(int((qMax<qint64>(0, dueUs - nowUs()) + 999) / 1000));
        return;
    }
    // An all-zero spec disarms the timer. A due time already past fires at once, since the time is
    // absolute.
    itimerspec spec{};
    if (dueUs > 0) {
        spec.it_value.tv_sec = time_t(dueUs / 1000000);
        spec.it_value.tv_nsec = long(dueUs % 1000000) * 1000;
    }
    timerfd_settime(timerFd, TFD_TIMER_ABSTIME, &spec, nullptr);
}

// Rounded up to a whole microsecond: 10 bytes at 9600 baud take 10417 µs.
qint64 SimServer::lineTimeUs(int bytes, int baud)
{
    if (baud <= 0)
        return 0;
    return qint64(std::ceil(bytes * 10 * 1000000.0 / baud));
}

QByteArray SimServer::corrupted(const QByteArray &frameBytes, const FrameProtocol &frame,
                                QRandomGenerator &rng)
{
    // Three bytes come before the addresses, each address adds a byte and its own length, and two
    // more bytes precede the payload. With one 2-byte address the payload starts at 3 + 3 + 2 = 8.
    int payloadStart = 3;
    for (const QByteArray &address : frame.addresses)
        payloadStart += 1 + address.size();
    payloadStart += 2;
    const int payloadSize = frame.payloadLength();
    const int checksumAt = frameBytes.size() - 1;
    // Positions: the payload bytes, then the checksum (the flag and info are left alone).
    int pick = rng.bounded(payloadSize + 1);
    // With an empty payload pick can only be 0, which selects the checksum.
    const int at = pick < payloadSize ? payloadStart + pick : checksumAt;
    QByteArray bytes = frameBytes;
    // The mask is 1 to 255, never 0, so the byte always changes.
    bytes[at] = char(quint8(bytes.at(at)) ^ quint8(rng.bounded(1, 256)));
    return bytes;
}
