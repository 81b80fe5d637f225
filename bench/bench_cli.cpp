// `airlink-cli get 0x20` from spawn to exit against airlink-sim, against a small reference
// client doing the same exchanges (bench/ref_get.py: python3 with termios and os only). Both
// run in turn on the same simulator; a warm-up run of each is dropped; prints medians and
// their ratio. The system's own python3 is used, never a version manager's wrapper.
// Usage: bench_cli [runs, default 20 [airlink-cli, default the one beside this program]]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QVector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

qint64 nowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Wall time in ms from spawn to exit, or -1 when it failed; its output goes to /dev/null.
double timed(const QByteArrayList &arguments)
{
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const qint64 start = nowUs();
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const qint64 end = nowUs();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? (end - start) / 1000.0 : -1;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 20;
    const QString cli = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/airlink-cli");

    QTemporaryDir dir;
    if (!Bench::useConfigureCopy(dir.path())) {
        out << "cannot copy configure/\n";
        return 1;
    }
    const QString link = dir.filePath(QStringLiteral("port"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/airlink-sim"),
              {QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--link"), link});
    for (int i = 0; i < 500 && !QFile::exists(link); ++i)
        QThread::msleep(10);
    if (!QFile::exists(link)) {
        out << "airlink-sim did not start\n";
        return 1;
    }

    const QByteArrayList commands[2] = {
        {"/usr/bin/python3", AIRLINK_BENCH_SOURCE_DIR "/bench/ref_get.py", QFile::encodeName(link)},
        {QFile::encodeName(cli), "--port", QFile::encodeName(link), "get", "0x20"},
    };
    out << "get 0x20, spawn to exit, " << runs << " runs each: " << cli << '\n';
    out.flush();
    QVector<double> times[2];
    for (int round = 0; round <= runs; ++round) {
        for (int which = 0; which < 2; ++which) {
            const double ms = timed(commands[which]);
            if (ms < 0) {
                out << (which ? "airlink-cli" : "the reference client") << " failed\n";
                return 1;
            }
            if (round > 0)
                times[which].append(ms);
        }
    }
    const double reference = Bench::median(times[0]);
    const double program = Bench::median(times[1]);
    out << QStringLiteral("reference (python3, termios/os): %1 ms (median)\n").arg(reference, 0, 'f', 1);
    out << QStringLiteral("airlink-cli get 0x20:            %1 ms (median)\n").arg(program, 0, 'f', 1);
    out << QStringLiteral("ratio %1x (goal <= 1.1)\n").arg(program / reference, 0, 'f', 2);
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
