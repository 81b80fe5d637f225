// airlink-cli over a bench of simulated modules: a firmware upgrade on N modules at once
// (default 16, each at 115200 baud) against the same upgrade on one module alone, on the same
// machine in the same run, in interleaved rounds after a warm-up round of each (the order
// alternates from round to round, so a drift of the machine's load falls on both alike).
// Prints the median wall times, their ratio (goal <= 1.05), the CPU time of the program per
// port, and whether every module received the image byte for byte in every round.
// Usage: bench_climanyports [modules, default 16 [image KiB, default 128 [rounds, default 5]]]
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
#include <QVector>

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

// The defaults describe a program that could not be spawned: not ok, no times, no output.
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

// Spawns the program, blocks until it exits and then reads back what it wrote to outFile. The
// first argument must be a path, since posix_spawn() does not search PATH. Standard error is left
// as inherited, so the program's complaints still reach the terminal.
Run timed(const QStringList &arguments, const QString &outFile)
{
    // The argument vector points into these arrays, so they have to stay alive and unchanged until
    // the spawn has returned.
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
    // Descriptor 1 is opened in the child, not here. O_TRUNC drops the output of the round before,
    // which used the same file name.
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
    // wait4() reports the usage of this one child, where getrusage(RUSAGE_CHILDREN) would add up
    // the children already waited for, simulators of earlier rounds included.
    wait4(pid, &status, 0, &usage);
    // The clock is read before the output file is, so reading it back does not count as run time.
    run.wallSeconds = now() - start;
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
        + usage.ru_stime.tv_usec / 1e6;
    // A program ended by a signal has no exit status and counts as failed.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile file(outFile);
    if (file.open(QIODevice::ReadOnly))
        run.out = file.readAll();
    return run;
}

// A file that is missing or cannot be opened counts as different, so a module that wrote nothing
// is not taken for a good one.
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
    // atoi() gives 0 for text that is no number, which the lower bound turns into 1: "abc" means
    // one module, "100" means 64.
    const int modules = argc > 1 ? qBound(1, atoi(argv[1]), 64) : 16;
    const int kib = argc > 2 ? qBound(1, atoi(argv[2]), 4096) : 128;
    const int rounds = argc > 3 ? qBound(1, atoi(argv[3]), 50) : 5;
    const QString bin = QCoreApplication::applicationDirPath();

    QTemporaryDir dir;
    if (!Bench::useConfigureCopy(dir.path())) {
        out << "cannot copy configure/\n";
        return 1;
    }
    // Child processes inherit this, so settings they look up through the XDG variable fall inside
    // the temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("user"))));

    QByteArray image(kib * 1024, Qt::Uninitialized);
    // The fixed start value gives the same image on each start of the benchmark, so results stay
    // comparable. The multiplication wraps modulo 2^32, which is defined for unsigned values, and
    // the top byte is taken because the low bits of such a generator repeat after short periods.
    quint32 value = 26;
    for (char &byte : image) {
        value = value * 1103515245u + 12345u;
        byte = char(value >> 24);
    }
    const QString firmware = dir.filePath(QStringLiteral("firmware.bin"));
    {
        // The inner scope closes the file, which flushes it, before a program is told to read it.
        QFile file(firmware);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
            out << "cannot write the image\n";
            return 1;
        }
    }

    // One module for the reference run, and the bench: links bench/m00… for the glob.
    const QString benchDir = dir.filePath(QStringLiteral("bench"));
    QDir().mkpath(benchDir);
    // Slot 0 is the module that runs alone and slots 1 to modules are the bench; links and
    // received use the same numbering.
    std::vector<std::unique_ptr<QProcess>> sims(size_t(modules + 1));
    QStringList links;
    QStringList received;
    for (int i = 0; i <= modules; ++i) {
        // With i = 3 the link is bench/m02. The lone module's link lies outside the bench folder,
        // so the pattern for the bench cannot match it.
        links << (i == 0 ? dir.filePath(QStringLiteral("alone"))
                         : QStringLiteral("%1/m%2").arg(benchDir).arg(i - 1, 2, 10, QLatin1Char('0')));
        received << dir.filePath(QStringLiteral("received%1.bin").arg(i));
    }
    // A module that took the whole image resumes at its end: every run gets fresh simulators,
    // and what a run received is checked against the image it was sent.
    const auto startSims = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            if (sims[size_t(i)]) {
                sims[size_t(i)]->terminate();
                sims[size_t(i)]->waitForFinished(5000);
            }
            // Both leftovers must go before the new start. An old link would end the wait below
            // before the new simulator is ready, and an old received file could pass the
            // comparison for a run that delivered nothing.
            QFile::remove(links.at(i));
            QFile::remove(received.at(i));
            sims[size_t(i)] = std::make_unique<QProcess>();
            sims[size_t(i)]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            sims[size_t(i)]->start(bin + QStringLiteral("/airlink-sim"),
                                   {QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--link"),
                                    links.at(i), QStringLiteral("--firmware-out"), received.at(i)});
        }
        // Waiting is a second loop so that the simulators start side by side. Each link gets up to
        // 1000 * 10 ms = 10 s to appear.
        for (int i = first; i <= last; ++i) {
            for (int wait = 0; wait < 1000 && !QFile::exists(links.at(i)); ++wait)
                QThread::msleep(10);
            if (!QFile::exists(links.at(i))) {
                out << "airlink-sim did not start: " << links.at(i) << '\n';
                return false;
            }
        }
        return true;
    };

    const QString cli = bin + QStringLiteral("/airlink-cli");
    out << "upgrade of " << kib << " KiB at 115200 baud: one module against " << modules << " at once, "
        << rounds << " interleaved rounds after a warm-up\n";
    out.flush();
    bool started = true;
    // startSims() stands left of && so that it runs even after an earlier failure. A failed start
    // does not stop the timed run here; the round loop checks started afterwards and ends the
    // program.
    const auto runAlone = [&] {
        started = startSims(0, 0) && started;
        return timed({cli, QStringLiteral("--quiet"), QStringLiteral("--port"), links.first(), QStringLiteral("upgrade"),
                      firmware},
                     dir.filePath(QStringLiteral("alone.out")));
    };
    const auto runBench = [&] {
        started = startSims(1, modules) && started;
        // No shell is involved, so the pattern reaches airlink-cli as written and the program
        // itself has to expand it.
        return timed({cli, QStringLiteral("--quiet"), QStringLiteral("--port"), benchDir + QStringLiteral("/m*"),
                      QStringLiteral("upgrade"), firmware},
                     dir.filePath(QStringLiteral("bench.out")));
    };
    QVector<double> aloneWall, aloneCpu, benchWall, benchCpu;
    bool aloneOk = true;
    bool benchOk = true;
    // These two begin at the best possible count and are lowered with qMin(), so one bad round
    // stays visible: 16, 15, 16 ends as 15.
    int identical = modules;
    int upgradedLines = modules;
    QJsonObject summary;
    for (int round = 0; round <= rounds; ++round) {
        // Round 0 warms both up (page cache, the simulators' first clients) and is not counted.
        Run alone, bench;
        if (round % 2 == 0) {
            alone = runAlone();
            bench = runBench();
        } else {
            bench = runBench();
            alone = runAlone();
        }
        if (!started)
            return 1;
        // The simulators write what they received once the end command came.
        QThread::msleep(500);
        // Success is gathered with && over the rounds, so a later good round cannot hide an
        // earlier bad one. Unlike the times, the checks take in the warm-up round too.
        aloneOk = aloneOk && alone.ok && sameFile(received.first(), image);
        benchOk = benchOk && bench.ok;
        int identicalNow = 0;
        // The bool adds 1 for an identical file and 0 otherwise.
        for (int i = 1; i <= modules; ++i)
            identicalNow += sameFile(received.at(i), image);
        identical = qMin(identical, identicalNow);
        int upgradedNow = 0;
        // The output is read as one JSON object a line. A line that is empty or no JSON parses to
        // an empty object, whose missing values match neither test, so it is passed over.
        for (const QByteArray &line : bench.out.split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            upgradedNow += object.value(QStringLiteral("result")).toString() == QLatin1String("upgraded");
            // Later rounds overwrite this, which is why the figures printed at the end belong to
            // the last summary found.
            if (object.value(QStringLiteral("summary")).toString() == QLatin1String("ports"))
                summary = object;
        }
        upgradedLines = qMin(upgradedLines, upgradedNow);
        out << QStringLiteral("round %1%2: one %3 s, %4 at once %5 s\n")
                   .arg(round)
                   .arg(round == 0 ? QStringLiteral(" (warm-up)") : QString())
                   .arg(alone.wallSeconds, 0, 'f', 2)
                   .arg(modules)
                   .arg(bench.wallSeconds, 0, 'f', 2);
        out.flush();
        if (round == 0)
            continue;
        aloneWall << alone.wallSeconds;
        aloneCpu << alone.cpuSeconds;
        benchWall << bench.wallSeconds;
        benchCpu << bench.cpuSeconds;
    }
    const double aloneMedian = Bench::median(aloneWall);
    const double benchMedian = Bench::median(benchWall);

    out << QStringLiteral("one module:        %1 s wall, %2 s CPU (medians)%3\n")
               .arg(aloneMedian, 0, 'f', 2)
               .arg(Bench::median(aloneCpu), 0, 'f', 2)
               .arg(aloneOk ? QString() : QStringLiteral(" (FAILED)"));
    out << QStringLiteral("%1 modules at once: %2 s wall, %3 s CPU, %4 s CPU per port (medians)%5\n")
               .arg(modules, 2)
               .arg(benchMedian, 0, 'f', 2)
               .arg(Bench::median(benchCpu), 0, 'f', 2)
               .arg(Bench::median(benchCpu) / modules, 0, 'f', 3)
               .arg(benchOk ? QString() : QStringLiteral(" (exit status not 0)"));
    // Example: medians of 12.60 s for the bench and 12.00 s for one module give 1.05.
    out << QStringLiteral("ratio %1x (goal <= 1.05)\n").arg(benchMedian / aloneMedian, 0, 'f', 2);
    out << QStringLiteral("images byte-identical: %1 of %2 (fewest in a round); \"upgraded\" lines: %3; "
                          "last summary: %4 succeeded, %5 failed\n")
               .arg(identical)
               .arg(modules)
               .arg(upgradedLines)
               .arg(summary.value(QStringLiteral("succeeded")).toInt())
               .arg(summary.value(QStringLiteral("failed")).toInt());
    for (auto &sim : sims) {
        if (!sim)
            continue;
        sim->terminate();
        sim->waitForFinished(5000);
    }
    // The exit status tells whether the upgrades worked, not whether they were fast: the ratio and
    // the count of "upgraded" lines are printed but do not change it.
    return benchOk && aloneOk && identical == modules ? 0 : 1;
}
