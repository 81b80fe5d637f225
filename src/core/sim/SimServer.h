#pragma once

#include "SimFrameReader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QRandomGenerator>
#include <QTimer>

class FrameProtocal;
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

    // Gives up on a frame whose rest has not come within this time.
    static constexpr int StaleMs = 1000;
    static constexpr int CloseGraceMs = 200;

    // Damages one byte between the payload and the checksum (inclusive), so the receiver
    // sees a checksum error rather than a frame of another shape.
    static QByteArray corrupted(const QByteArray &frameBytes, const FrameProtocal &frame,
                                QRandomGenerator &random);

signals:
    // The line was closed after --disconnect-after frames.
    void disconnected();

private:
    void onReceived(const QByteArray &bytes);
    void onFrame(const SimFrameReader::Frame &frame);
    void onModuleFrame(const FrameProtocal &frame);
    void flushDue();
    qint64 lineTimeUs(int bytes) const;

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
    QElapsedTimer clock;
    QTimer sendTimer;
    QTimer staleTimer;
    QQueue<Outgoing> queue;
    bool replying = false;
    int requestBytes = 0;
    int framesReceived = 0;
    bool closing = false;
    bool closeScheduled = false;
    qint64 queuedTotal = 0;
    qint64 sentTotal = 0;
    qint64 closeAfter = -1; // sentTotal at which the line closes
};
