#pragma once

#include "TestEnv.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs build's bin/airlink-sim for one test: its line is reachable at portPath(), a
// symbolic link inside a temporary folder of its own.
class SimProcess
{
public:
    static constexpr int StartTimeoutMs = TestEnv::WaitMs;
    static constexpr int StopTimeoutMs = TestEnv::WaitMs;

    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts the simulator with --link <tempdir>/port and extraArgs; true once the link
    // exists. On failure the simulator's own message is in errorText().
    bool start(const QStringList &extraArgs = {});
    // SIGTERM, a bounded wait, then SIGKILL.
    void stop();

    QString portPath() const;
    // The device the simulator printed (the pty's slave), empty before start.
    QString devicePath() const { return device; }
    qint64 pid() const;
    bool isRunning() const;
    // Waits (bounded) for the simulator to end by itself; true when it has.
    bool waitForExit(int timeoutMs = StopTimeoutMs);
    int exitCode() const { return process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return process.exitStatus(); }
    QString errorText() const { return lastError; }

private:
    QTemporaryDir dir;
    QProcess process;
    QString device;
    QString lastError;
};
