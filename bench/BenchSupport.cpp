/*
 * Gives the benchmark programs a synchronous port opening, a private copy of the configure tree, a
 * bounded wait and a median. Both waits run a Qt event loop in the calling thread, so queued
 * signals are delivered meanwhile, and an application object must exist first. The folder copy has
 * to precede the start of child processes, because they inherit the environment variable it sets.
 */
#include "BenchSupport.h"

#include "MSerial.h"
#include "SerialSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace Bench {

bool openPort(MSerial &serial, const SerialSettings &settings, int ms)
{
    bool opened = false;
    QEventLoop loop;
    QObject::connect(&serial, &MSerial::serialOpen, &loop, [&] {
        opened = true;
        loop.quit();
    });
    QObject::connect(&serial, &MSerial::serialAsyncError, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // The connections and the timer stand before this call, so a report has its receiver from the
    // start.
    serial.open(settings);
    loop.exec();
    return opened;
}

static bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // QFile::copy() refuses to overwrite, so a file already at the target fails the copy, and
        // the first failure ends the recursion.
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

bool useConfigureCopy(const QString &folder)
{
    const QString configure = folder + QStringLiteral("/configure");
    if (!copyTree(QStringLiteral(AIRLINK_BENCH_SOURCE_DIR "/configure"), configure))
        return false;
    qputenv("AIRLINKPANEL_CONFIGURE", QFile::encodeName(configure));
    return true;
}

double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    // For 1, 2, 3, 10 this gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    QTimer tick; // wakes the loop to look at the deadline
    tick.start(20);
    QEventLoop loop;
    while (!done() && !deadline.hasExpired())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

}
