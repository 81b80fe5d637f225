#pragma once

#include "SimFrameReader.h"

#include <QObject>
#include <QQueue>
#include <QRandomGenerator>
#include <QTimer>

class FrameProtocol;
class QSocketNotifier;
class SimLine;
class SimModule;

// Connects the line to the modules: cuts requests out of the received bytes, hands them to
// the modules and sends what they answer, after the line time and with the faults asked for.
class SimServer : public QObject
{
    Q_OBJECT
public:
    struct Faults
    {
        int baud = 0;            // 0: no line time
        int latencyMs = 0;
        double drop = 0.0;
        double corrupt = 0.0;
        int disconnectAfter = 0; // 0: never
        quint32 seed = 1;
        bool reportReplies = false; // normal replies go out as active reports of the command
        bool framePattern = false;  // 0x0F replies carry a whole frame's bytes, sent in pieces
    };

    // The frame pattern's tag in the 0x0F reply, its bytes and the pieces it is sent in.
    static constexpr int PatternTag = 0xFE;
    static constexpr int PatternPieceBytes = 4;
    static constexpr int PatternPieceUs = 2000;

    SimServer(SimLine &line, SimModule &module, const Faults &faults, QObject *parent = nullptr);
    ~SimServer() override;

    // Gives up on a frame whose rest has not come within this time.
    static constexpr int StaleMs = 1000;
    static constexpr int CloseGraceMs = 200;

    // Damages one byte between the payload and the checksum (inclusive), so the receiver
    // sees a checksum error rather than a frame of another shape.
    static QByteArray corrupted(const QByteArray &frameBytes, const FrameProtocol &frame,
                                QRandomGenerator &random);

    // Microseconds a frame of this many bytes occupies a line at baud (10 bits a byte).
    static qint64 lineTimeUs(int bytes, int baud);

signals:
    // The line was closed after --disconnect-after frames.
    void disconnected();

private:
    void onReceived(const QByteArray &bytes);
    void onFrame(const SimFrameReader::Frame &frame);
    void onModuleFrame(const FrameProtocol &frame);
    void flushDue();
    void scheduleAt(qint64 dueUs);
    qint64 lineTimeUs(int bytes) const { return lineTimeUs(bytes, faults.baud); }
    static qint64 nowUs();

    struct Outgoing
    {
        qint64 due;
        QByteArray bytes;
    };

    SimLine &line;
    SimModule &module;
    Faults faults;
    SimFrameReader reader;
    QRandomGenerator random;
    // Wakes the sender at the microsecond a frame is due: a timer of the event loop only
    // counts whole milliseconds, which would cost every reply up to one.
    int timerFd = -1;
    QSocketNotifier *timerNotifier = nullptr;
    QTimer sendTimer; // where no timer descriptor can be had
    QTimer staleTimer;
    QQueue<Outgoing> queue;
    bool replying = false;
    // When the request being answered had finished coming in over the simulated line.
    qint64 requestEndUs = 0;
    // When each direction of the simulated line is free again: frames queue behind each
    // other as on a real line, in both directions at once.
    qint64 inboundFreeUs = 0;
    qint64 outboundFreeUs = 0;
    int framesReceived = 0;
    bool closing = false;
    bool closeScheduled = false;
    qint64 queuedTotal = 0;
    qint64 sentTotal = 0;
    qint64 closeAfter = -1; // sentTotal at which the line closes
};
