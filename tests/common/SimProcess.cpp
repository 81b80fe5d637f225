/*
 * Runs the simulator as a child process and follows it by polling, without needing the caller's
 * event loop. start() takes the symbolic link as the sign of readiness, reads the device path from
 * standard output and, if the child ends early, the reason from standard error.
 */
#include "SimProcess.h"

#include "TestEnv.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <csignal>

SimProcess::~SimProcess()
{
    stop();
}

bool SimProcess::start(const QStringList &extraArgs)
{
    // Ending an earlier run and clearing its results lets one object be started repeatedly.
    stop();
    device.clear();
    lastError.clear();
    if (!dir.isValid()) {
        lastError = QStringLiteral("no temporary folder");
        return false;
    }
    process.setProgram(TestEnv::simPath());
    process.setArguments(QStringList{QStringLiteral("--link"), portPath()} + extraArgs);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(StartTimeoutMs)) {
        lastError = process.errorString();
        return false;
    }
    // The link appears once the simulator answers; the device path line comes right after.
    QDeadlineTimer deadline(StartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (QFileInfo(portPath()).isSymLink()) {
            // The link alone decides success: if no line comes before the deadline, device stays
            // empty and start() still returns true. The wait is kept to at least 1 ms because a
            // negative value would mean waiting forever.
            if (process.canReadLine() || process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                device = QString::fromLocal8Bit(process.readLine()).trimmed();
            return true;
        }
        if (process.state() == QProcess::NotRunning) {
            process.waitForFinished(StopTimeoutMs);
            lastError = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            return false;
        }
        // Serves as the pause between polls, and returns sooner than 20 ms if the child ends.
        process.waitForFinished(20);
    }
    lastError = QStringLiteral("the simulator made no link in time");
    stop();
    return false;
}

void SimProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    const qint64 id = process.processId();
    // An id of 0 would make kill() signal the whole process group of the test.
    if (id > 0)
        ::kill(pid_t(id), SIGTERM);
    if (!process.waitForFinished(StopTimeoutMs)) {
        process.kill();
        process.waitForFinished(StopTimeoutMs);
    }
}

QString SimProcess::portPath() const
{
    return dir.path() + QStringLiteral("/port");
}

qint64 SimProcess::pid() const
{
    return process.processId();
}

bool SimProcess::isRunning() const
{
    return process.state() != QProcess::NotRunning;
}

bool SimProcess::waitForExit(int timeoutMs)
{
    // waitForFinished() returns false for a process that has already ended, which here counts as
    // success.
    if (process.state() == QProcess::NotRunning)
        return true;
    return process.waitForFinished(timeoutMs);
}
