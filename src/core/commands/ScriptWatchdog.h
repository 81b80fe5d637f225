#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QString>
#include <QWaitCondition>

class QJSEngine;

// Stops script that runs too long or takes too much memory. The engine runs script on the
// caller's thread with no limit of its own, so a second thread interrupts it once the deadline
// of a call has passed, or once the process has grown by more than the memory bound since the
// call began (looked at every few milliseconds; the engine has no heap limit to set).
// Use: arm() before running script, disarm() after; disarm() tells whether the deadline hit,
// and leaves the engine ready for the next call either way.
class ScriptWatchdog : public QThread
{
    Q_OBJECT
public:
    static constexpr int DefaultDeadlineMs = 500;
    static constexpr qint64 DefaultMemoryBound = 256 * 1024 * 1024;
    static constexpr int MemoryPollMs = 5;

    explicit ScriptWatchdog(QJSEngine *engine, int deadlineMs = DefaultDeadlineMs, QObject *parent = nullptr);
    ~ScriptWatchdog() override;

    int deadline() const { return deadlineMs; }
    void arm();
    // True when the script was interrupted since arm().
    bool disarm();
    // Why the last interrupted call was stopped, as a message.
    QString reasonText() const;
    // True when the last interrupted call was stopped for its memory.
    bool stoppedForMemoryBound() const { return stoppedForMemory; }
    void setMemoryBound(qint64 bytes) { memoryBound = bytes; }
    // Resident size of this process in bytes, 0 where it cannot be read.
    static qint64 residentBytes();

protected:
    void run() override;

private:
    QJSEngine *const engine;
    const int deadlineMs;
    QMutex mutex;
    QWaitCondition changed;
    QDeadlineTimer expiry;
    bool armed = false;
    bool fired = false;
    bool quitting = false;
    bool overMemory = false;
    bool stoppedForMemory = false;   // of the last call, read by the caller's thread
    qint64 memoryBound = DefaultMemoryBound;
    qint64 baseline = 0;
};
