// Wake-ups of an idle window: the program's main window, shown and left alone, against a bare
// raster-only Qt window (bench_startup_ref --raster) in the same run. After each has settled,
// counts the times its threads went to sleep and woke (the kernel's voluntary context
// switches, all threads) over a quiet span. Goal: none periodic (the program at the bare
// window's count).
// Usage: bench_idle [seconds, default 10]   (on the X display of DISPLAY, or offscreen)
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace {

constexpr int SettleMs = 4000;

// Voluntary context switches of every thread of pid so far; -1 when it is gone.
qint64 wakeUps(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return -1;
    qint64 total = 0;
    for (const QString &task : threads) {
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(24).trimmed().toLongLong();
        }
    }
    return total;
}

// Starts program, lets it settle, and counts its wake-ups over seconds; -1 when it did not run.
qint64 idleWakeUps(const QString &program, const QStringList &arguments, int seconds)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return -1;
    QThread::msleep(SettleMs);
    const qint64 before = wakeUps(process.processId());
    QThread::msleep(quint64(seconds) * 1000);
    const qint64 after = wakeUps(process.processId());
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return before < 0 || after < 0 ? -1 : after - before;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 10;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    if (!Bench::useConfigureCopy(dir.path())) {
        out << "cannot copy configure/\n";
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    const QString bin = QCoreApplication::applicationDirPath();
    const qint64 bare = idleWakeUps(bin + QStringLiteral("/bench_startup_ref"), {QStringLiteral("--raster")}, seconds);
    const qint64 program = idleWakeUps(bin + QStringLiteral("/AirlinkPanel"), {}, seconds);
    if (bare < 0 || program < 0) {
        out << "a window did not run\n";
        return 1;
    }
    out << QStringLiteral("idle for %1 s after %2 ms to settle, wake-ups of all threads:\n").arg(seconds).arg(SettleMs);
    out << QStringLiteral("bare raster-only window: %1 (%2 a second)\n").arg(bare).arg(double(bare) / seconds, 0, 'f', 1);
    out << QStringLiteral("program:                 %1 (%2 a second; goal: none periodic, as the bare window)\n")
               .arg(program)
               .arg(double(program) / seconds, 0, 'f', 1);
    return 0;
}
