#pragma once

#include "FrameProtocol.h"
#include "PtyPair.h"
#include "TestEnv.h"

#include <QList>

#include <functional>

// Plays the local module at the far end of a socat pair: every complete frame the program
// sends is decoded, kept, and handed to the answer function, which may send frames back.
// The one module peer of the tests: the scan, upgrade, login and search tests build theirs on it.
class ModulePeer
{
public:
    using Answer = std::function<void(ModulePeer &, const FrameProtocol &)>;
    // The frames to answer a request with (none: silence).
    using Replies = std::function<QList<FrameProtocol>(const FrameProtocol &)>;

    ModulePeer();
    bool start();
    // Hangs the line up, as an unplugged adapter would (the program sees its port fail).
    void stop();
    // The end the program opens.
    QString port() const { return pair.portA(); }

    void setAnswer(Answer answer) { respond = std::move(answer); }
    void setReplies(Replies replies);
    void send(const FrameProtocol &frame) { pair.send(frame.toByteArray()); }
    // Bytes as they are (floods, replies cut into pieces), queued without waiting for the line.
    void sendBytes(const QByteArray &bytes) { pair.peer().write(bytes); }
    // A reply of that kind to request, carrying data and (when rssi is set) one RSSI byte.
    static FrameProtocol reply(const FrameProtocol &request, quint8 kind, const QByteArray &data = {},
                               int rssi = 0, bool withRssi = false);
    // The remote's echo of request, as a command frame with data and its RSSI.
    static FrameProtocol echo(const FrameProtocol &request, const QByteArray &data, int rssi);
    // frame with its read/write bit cleared, as some modules answer a write.
    static FrameProtocol bitCleared(FrameProtocol frame);
    // An active report of cmd (a search answered with 0x18 or 0x06) from the module at
    // addresses, with data (the device type).
    static FrameProtocol report(quint8 cmd, const QList<QByteArray> &addresses, const QByteArray &data);
    // Sends frame once delayMs have passed (a late reply or report), without holding the caller.
    void sendLater(const FrameProtocol &frame, int delayMs);

    const QList<FrameProtocol> &requests() const { return seen; }
    // Hangs the line up, as an unplugged adapter would.
    void dropLine() { pair.stop(); }
    QList<int> requestCommands() const;
    void clearRequests() { seen.clear(); }
    // Waits until count requests have arrived in all.
    bool waitRequests(int count, int timeoutMs = TestEnv::WaitMs) const;

private:
    void onBytes();

    PtyPair pair;
    int parsed = 0;
    QList<FrameProtocol> seen;
    Answer respond;
};
