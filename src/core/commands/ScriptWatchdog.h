#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class QJSEngine;

// Stops script that runs too long. The engine runs script on the caller's thread with no
// limit of its own, so a second thread interrupts it once the deadline of a call has passed.
// Use: arm() before running script, disarm() after; disarm() tells whether the deadline hit,
// and leaves the engine ready for the next call either way.
class ScriptWatchdog : public QThread
{
    Q_OBJECT
public:
    static constexpr int DefaultDeadlineMs = 500;

    explicit ScriptWatchdog(QJSEngine *engine, int deadlineMs = DefaultDeadlineMs, QObject *parent = nullptr);
    ~ScriptWatchdog() override;

    int deadline() const { return deadlineMs; }
    void arm();
    // True when the script was interrupted since arm().
    bool disarm();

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
};
