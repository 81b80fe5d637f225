#pragma once

#include "FrameProtocol.h"
#include "MSerial.h"
#include "ModulePeer.h"
#include "TestEnv.h"

#include <QList>
#include <QObject>

// A serial facade on the program's end of a module peer: every request is kept, and the start
// command is acknowledged unless autoReply is off.
class ScanPeer : public QObject
{
public:
    static constexpr int ReplyTimeoutMs = TestEnv::ReplyTimeoutMs;

    ScanPeer();
    ~ScanPeer() override;

    bool start();
    // Hangs the line up, as an unplugged adapter would.
    void dropLine();

    MSerial *serial() { return &facade; }
    // Sends frame from the module's side.
    void send(const FrameProtocol &frame);
    // A frame of the module about command cmd.
    static FrameProtocol moduleFrame(quint8 cmd, quint8 kind, const QByteArray &data = QByteArray());
    // Waits until count requests have arrived; the requests seen so far.
    bool waitRequests(int count, int timeoutMs = TestEnv::WaitMs);
    QList<quint8> requestCommands() const;

    QList<FrameProtocol> requests;
    bool autoReply = true;

private:
    ModulePeer module;
    MSerial facade;
};
