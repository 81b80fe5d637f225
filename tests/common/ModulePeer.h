#pragma once

#include "FrameProtocal.h"
#include "PtyPair.h"

#include <QList>

#include <functional>

// Plays the local module at the far end of a socat pair: every complete frame the program
// sends is decoded, kept, and handed to the answer function, which may send frames back.
class ModulePeer
{
public:
    using Answer = std::function<void(ModulePeer &, const FrameProtocal &)>;

    ModulePeer();
    bool start();
    QString port() const { return pair.portA(); }

    void setAnswer(Answer answer) { respond = std::move(answer); }
    void send(const FrameProtocal &frame) { pair.send(frame.toByteArray()); }
    // A reply of that kind to request, carrying data and (when rssi is set) one RSSI byte.
    static FrameProtocal reply(const FrameProtocal &request, quint8 kind, const QByteArray &data = {},
                               int rssi = 0, bool withRssi = false);
    // The remote's echo of request, as a command frame with data and its RSSI.
    static FrameProtocal echo(const FrameProtocal &request, const QByteArray &data, int rssi);

    const QList<FrameProtocal> &requests() const { return seen; }
    // Bytes as they are, for replies cut into pieces.
    void sendBytes(const QByteArray &bytes) { pair.send(bytes); }
    // Hangs the line up, as an unplugged adapter would.
    void dropLine() { pair.stop(); }

private:
    void onBytes();

    PtyPair pair;
    int parsed = 0;
    QList<FrameProtocal> seen;
    Answer respond;
};
