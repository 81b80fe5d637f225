#pragma once

#include "FrameProtocol.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>

// The test's end of the simulator's line: a raw file descriptor on the pty, with the
// frames it received and when.
class SimClient
{
public:
    struct Received
    {
        FrameProtocol frame;
        qint64 atMs; // since open()
    };
    using Match = std::function<bool(const FrameProtocol &)>;

    ~SimClient();
    bool open(const QString &path);
    void close();

    bool sendBytes(const QByteArray &bytes);
    bool send(const FrameProtocol &frame) { return sendBytes(frame.toByteArray()); }
    // Sends the request and waits for the normal or abnormal response to it (same command,
    // same first address); an invalid frame (cmd 0, no kind) when none came.
    FrameProtocol request(const FrameProtocol &frame, int timeoutMs = 2000);
    // Waits for the first not yet taken frame that matches; takes it.
    bool waitFor(const Match &match, int timeoutMs, Received *out = nullptr);
    // Collects frames for the whole time; returns those that match (and takes them).
    QList<Received> collect(const Match &match, int forMs);
    // Raw bytes as they arrive, without decoding.
    QByteArray readRaw(int forMs);
    // True when the other side went away (read gives EIO or end of file) within the time.
    bool waitHangUp(int timeoutMs);
    qint64 elapsed() const { return clock.elapsed(); }

private:
    int pump(int timeoutMs); // -1: hang-up
    int fd = -1;
    QElapsedTimer clock;
    QByteArray buffer;
    QList<Received> frames;
};
