/*
 * Interrupts a script engine from a second thread when a call lasts too long or the process grows
 * too much. arm() and disarm() bracket the call, run() watches in between, and the mutex guards
 * the state they share.
 */
#include "ScriptWatchdog.h"

#include <QFile>
#include <QJSEngine>
#include <QMutexLocker>

#include <unistd.h>

ScriptWatchdog::ScriptWatchdog(QJSEngine *scriptEngine, int deadline, QObject *parent)
    : QThread(parent)
    , engine(scriptEngine)
    , deadlineMs(deadline)
{
    start();
}

ScriptWatchdog::~ScriptWatchdog()
{
    {
        QMutexLocker lock(&mutex);
        quitting = true;
        changed.wakeAll();
    }
    // The lock is released first, since run() needs it to leave its loop; a QThread must not be
    // destroyed while running.
    wait();
}

void ScriptWatchdog::arm()
{
    QMutexLocker lock(&mutex);
    expiry = QDeadlineTimer(deadlineMs);
    baseline = residentBytes();
    armed = true;
    fired = false;
    overMemory = false;
    changed.wakeAll();
}

bool ScriptWatchdog::disarm()
{
    QMutexLocker lock(&mutex);
    armed = false;
    changed.wakeAll();
    // Left set, the interrupt would stop the next script as well.
    if (fired)
        engine->setInterrupted(false);
    stoppedForMemory = fired && overMemory;
    return fired;
}

void ScriptWatchdog::run()
{
    QMutexLocker lock(&mutex);
    while (!quitting) {
        if (!armed) {
            changed.wait(&mutex);
            continue;
        }
        // A baseline of 0 means the size could not be read, which leaves only the time limit.
        const bool grown = baseline > 0 && residentBytes() - baseline > memoryBound;
        if (!expiry.hasExpired() && !grown) {
            // Sleeps until the deadline or the next memory poll, whichever is sooner, and at least
            // 1 ms.
            changed.wait(&mutex, qMin<qint64>(MemoryPollMs, qMax<qint64>(1, expiry.remainingTime())));
            continue;
        }
        overMemory = grown;
        // setInterrupted may be called from any thread; under the mutex, so that disarm()
        // either sees the flag set or finds it never will be.
        engine->setInterrupted(true);
        fired = true;
        armed = false;
    }
}

QString ScriptWatchdog::reasonText() const
{
    if (stoppedForMemory)
        return tr("占用内存超过%1 MB，已中止").arg(memoryBound / (1024 * 1024));
    return tr("运行超过%1毫秒，已中止").arg(deadlineMs);
}

qint64 ScriptWatchdog::residentBytes()
{
    // The second field of statm is the resident set, in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readLine().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}
