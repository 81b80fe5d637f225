#pragma once

#include "FrameProtocol.h"
#include "SimProcess.h"
#include "TestEnv.h"

#include <QString>
#include <QStringList>

class MSerial;

// A serial facade connected to a simulator started for one test, with the tests' reply time-out.
class SimSession
{
public:
    static constexpr int ReplyTimeoutMs = TestEnv::ReplyTimeoutMs;

    explicit SimSession(MSerial *serial, int replyTimeoutMs = ReplyTimeoutMs);
    ~SimSession() { close(); }
    SimSession(const SimSession &) = delete;
    SimSession &operator=(const SimSession &) = delete;

    // Starts the simulator with simArgs and opens the facade on it; false with error() set.
    bool open(const QStringList &simArgs);
    // Closes the facade, waits until its worker has let go of the line, stops the simulator.
    void close();

    // One request/reply exchange outside any dialog: the reply (same command code and first
    // address, not a command frame) or, after a time-out, a default frame.
    FrameProtocol exchange(const FrameProtocol &request);
    // The data of a normal response to a read of cmd; empty for anything else.
    QByteArray read(quint8 cmd);

    MSerial *serial() const { return facade; }
    QString error() const { return lastError; }

private:
    MSerial *facade;
    int replyTimeout;
    SimProcess sim;
    QString lastError;
};
