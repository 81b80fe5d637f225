#include "ScriptWatchdog.h"

#include <QJSEngine>
#include <QMutexLocker>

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
    wait();
}

void ScriptWatchdog::arm()
{
    QMutexLocker lock(&mutex);
    expiry = QDeadlineTimer(deadlineMs);
    armed = true;
    fired = false;
    changed.wakeAll();
}

bool ScriptWatchdog::disarm()
{
    QMutexLocker lock(&mutex);
    armed = false;
    changed.wakeAll();
    if (fired)
        engine->setInterrupted(false);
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
        if (!expiry.hasExpired()) {
            changed.wait(&mutex, expiry);
            continue;
        }
        // setInterrupted may be called from any thread; under the mutex, so that disarm()
        // either sees the flag set or finds it never will be.
        engine->setInterrupted(true);
        fired = true;
        armed = false;
    }
}
