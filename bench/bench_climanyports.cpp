// airlink-cli over a bench of simulated modules: a firmware upgrade on N modules at once
// (default 16, each at 115200 baud) against the same upgrade on one module alone, on the same
// machine in the same run. Prints both wall times, their ratio (goal <= 1.2), the CPU time of
// the program per port, and whether every module received the image byte for byte.
// Usage: bench_climanyports [modules, default 16 [image KiB, default 128]]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;   // user + system of the program, all its threads
    QByteArray out;
};

double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

Run timed(const QStringList &arguments, const QString &outFile)
{
    QByteArrayList bytes;
    for (const QString &argument : arguments)
        bytes << QFile::encodeName(argument);
    std::vector<char *> argv;
    for (const QByteArray &argument : bytes)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outPath = QFile::encodeName(outFile);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Run run;
    const double start = now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds = now() - start;
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
        + usage.ru_stime.tv_usec / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile file(outFile);
    if (file.open(QIODevice::ReadOnly))
        run.out = file.readAll();
    return run;
}

bool sameFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int modules = argc > 1 ? qBound(1, atoi(argv[1]), 64) : 16;
    const int kib = argc > 2 ? qBound(1, atoi(argv[2]), 4096) : 128;
    const QString bin = QCoreApplication::applicationDirPath();

    QTemporaryDir dir;
    if (!Bench::useConfigureCopy(dir.path())) {
        out << "cannot copy configure/\n";
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("user"))));

    QByteArray image(kib * 1024, Qt::Uninitialized);
    quint32 value = 26;
    for (char &byte : image) {
        value = value * 1103515245u + 12345u;
        byte = char(value >> 24);
    }
    const QString firmware = dir.filePath(QStringLiteral("firmware.bin"));
    {
        QFile file(firmware);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
            out << "cannot write the image\n";
            return 1;
        }
    }

    // One module for the reference run, and the bench: links bench/m00… for the glob.
    const QString benchDir = dir.filePath(QStringLiteral("bench"));
    QDir().mkpath(benchDir);
    std::vector<std::unique_ptr<QProcess>> sims;
    QStringList links;
    QStringList received;
    for (int i = 0; i <= modules; ++i) {
        links << (i == 0 ? dir.filePath(QStringLiteral("alone"))
                         : QStringLiteral("%1/m%2").arg(benchDir).arg(i - 1, 2, 10, QLatin1Char('0')));
        received << dir.filePath(QStringLiteral("received%1.bin").arg(i));
        sims.push_back(std::make_unique<QProcess>());
        sims.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sims.back()->start(bin + QStringLiteral("/airlink-sim"),
                           {QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--link"), links.last(),
                            QStringLiteral("--firmware-out"), received.last()});
    }
    for (const QString &link : qAsConst(links)) {
        for (int i = 0; i < 1000 && !QFile::exists(link); ++i)
            QThread::msleep(10);
        if (!QFile::exists(link)) {
            out << "airlink-sim did not start: " << link << '\n';
            return 1;
        }
    }

    const QString cli = bin + QStringLiteral("/airlink-cli");
    out << "upgrade of " << kib << " KiB at 115200 baud: one module, then " << modules << " at once\n";
    out.flush();
    const Run alone = timed({cli, QStringLiteral("--quiet"), QStringLiteral("--port"), links.first(),
                             QStringLiteral("upgrade"), firmware},
                            dir.filePath(QStringLiteral("alone.out")));
    const Run bench = timed({cli, QStringLiteral("--quiet"), QStringLiteral("--port"), benchDir + QStringLiteral("/m*"),
                             QStringLiteral("upgrade"), firmware},
                            dir.filePath(QStringLiteral("bench.out")));
    // The simulators write what they received once the end command came.
    QThread::msleep(500);
    int identical = 0;
    for (int i = 1; i <= modules; ++i)
        identical += sameFile(received.at(i), image);
    int upgradedLines = 0;
    QJsonObject summary;
    for (const QByteArray &line : bench.out.split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        upgradedLines += object.value(QStringLiteral("result")).toString() == QLatin1String("upgraded");
        if (object.value(QStringLiteral("summary")).toString() == QLatin1String("ports"))
            summary = object;
    }

    out << QStringLiteral("one module:        %1 s wall, %2 s CPU%3\n")
               .arg(alone.wallSeconds, 0, 'f', 2)
               .arg(alone.cpuSeconds, 0, 'f', 2)
               .arg(alone.ok && sameFile(received.first(), image) ? QString() : QStringLiteral(" (FAILED)"));
    out << QStringLiteral("%1 modules at once: %2 s wall, %3 s CPU, %4 s CPU per port%5\n")
               .arg(modules, 2)
               .arg(bench.wallSeconds, 0, 'f', 2)
               .arg(bench.cpuSeconds, 0, 'f', 2)
               .arg(bench.cpuSeconds / modules, 0, 'f', 3)
               .arg(bench.ok ? QString() : QStringLiteral(" (exit status not 0)"));
    out << QStringLiteral("ratio %1x (goal <= 1.2)\n").arg(bench.wallSeconds / alone.wallSeconds, 0, 'f', 2);
    out << QStringLiteral("images byte-identical: %1 of %2; \"upgraded\" lines: %3; summary: %4 succeeded, %5 failed\n")
               .arg(identical)
               .arg(modules)
               .arg(upgradedLines)
               .arg(summary.value(QStringLiteral("succeeded")).toInt())
               .arg(summary.value(QStringLiteral("failed")).toInt());
    for (auto &sim : sims) {
        sim->terminate();
        sim->waitForFinished(5000);
    }
    return bench.ok && identical == modules ? 0 : 1;
}
