/*
 * Runs one command on several serial ports in parallel and sums up the results. run() resolves the
 * port list, checks the command's input once, prepares a CliPortRun per port, then starts worker
 * threads up to the job limit and waits in a local event loop. Whenever a port finishes, its
 * result is counted and the next waiting port starts. The counters and the port list belong to the
 * thread that called run(); the workers share the quitting flag, the board and the interrupt
 * watcher.
 */
#include "CliManyPorts.h"

#include "AppCore.h"
#include "CliOutput.h"
#include "CliProperties.h"
#include "CliPortRun.h"
#include "CliProperties.h"
#include "CliProgressBoard.h"
#include "CliSession.h"
#include "FirmwareUpgrade.h"
#include "QuitSignalWatcher.h"
#include "SafeFile.h"
#include "SerialLink.h"
#include "SerialSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include <algorithm>

#include <glob.h>

namespace {

// Paths a glob matches, sorted; a path without wildcards stands for itself.
QStringList expand(const QString &pattern)
{
    // A plain name skips glob(), so a port that doesn't exist is passed on here and not reported
    // as unmatched.
    if (!CliOptions::isGlob(pattern))
        return {pattern};
    QStringList paths;
    glob_t matches = {};
    // No match is a non-zero result and leaves paths empty, which portList() turns into an error.
    if (::glob(QFile::encodeName(pattern).constData(), 0, nullptr, &matches) == 0) {
        for (size_t i = 0; i < matches.gl_pathc; ++i)
            paths << QFile::decodeName(matches.gl_pathv[i]);
    }
    ::globfree(&matches);
    return paths;
}

}

CliManyPorts::CliManyPorts(AppCore *appCore, const CliOptions &cliOptions, const CliOutput &out)
    : core(appCore), options(cliOptions), output(out)
{
}

// Also runs after run() returned early, when run, thread and board may still be null. A thread is
// stopped before its CliPortRun is deleted, because that object lives in it, and the board goes
// last since the runs hold a pointer to it.
CliManyPorts::~CliManyPorts()
{
    for (const Port &port : qAsConst(ports)) {
        if (port.thread) {
            port.thread->quit();
            port.thread->wait();
        }
        delete port.run;
        delete port.thread;
    }
    delete board;
}

bool CliManyPorts::runsOnManyPorts(const QString &command)
{
    static const QStringList commands{QStringLiteral("info"),   QStringLiteral("get"),     QStringLiteral("set"),
                                      QStringLiteral("export"), QStringLiteral("import"),  QStringLiteral("upgrade"),
                                      QStringLiteral("linktest")};
    return commands.contains(command);
}

// Gathers the names from the options first, then those from the file, and drops repeated devices
// at the end, so the order given is the order of starting.
int CliManyPorts::portList(const CliOptions &cliOptions, QStringList &result, QString &errorText)
{
    QStringList named;
    for (const QString &pattern : cliOptions.ports) {
        const QStringList paths = expand(pattern);
        // One pattern without a match fails the whole list, so a mistyped name isn't silently left
        // out of a bench run.
        if (paths.isEmpty()) {
            errorText = tr("没有端口与 %1 相符").arg(pattern);
            return -1;
        }
        named << paths;
    }
    if (!cliOptions.portsFrom.isEmpty()) {
        QByteArray bytes;
        if (readPortsFile(cliOptions.portsFrom, bytes, errorText) != 0)
            return -1;
        QTextStream stream(bytes);
        stream.setCodec("UTF-8");
        QString text;
        while (stream.readLineInto(&text)) {
            text = text.trimmed();
            if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
                continue;
            // A network port is named as it is; it is no file to look for.
            const QStringList paths = SerialLink::isNetworkName(text) ? QStringList{text} : expand(text);
            if (paths.isEmpty()) {
                errorText = tr("%1：没有端口与 %2 相符").arg(cliOptions.portsFrom, text);
                return -1;
            }
            named << paths;
        }
    }
    // Two names of one device (a link and its target) would fight over the port's lock.
    QSet<QString> devices;
    result.clear();
    // The resolved path serves only for comparing; the result keeps the spelling given first. If
    // /dev/bench is a link to /dev/ttyUSB0 and both are named in that order, only /dev/bench
    // remains. A path that doesn't exist has no canonical form, so its absolute path is compared.
    for (const QString &path : qAsConst(named)) {
        const QFileInfo info(path);
        const QString device = SerialLink::isNetworkName(path) ? path
            : info.exists()                                    ? info.canonicalFilePath()
                                                               : info.absoluteFilePath();
        if (devices.contains(device))
            continue;
        devices.insert(device);
        result << path;
    }
    // Reached when no port was named in the options and the file held nothing but blank lines and
    // comments.
    if (result.isEmpty()) {
        errorText = tr("%1 没有列出端口").arg(cliOptions.portsFrom);
        return -1;
    }
    return 0;
}

int CliManyPorts::readPortsFile(const QString &path, QByteArray &bytes, QString &errorText)
{
    // A list of ports is short; a file of another kind or size is not one.
    constexpr qint64 MaxBytes = 1024 * 1024;
    QString reason;
    if (path == QLatin1String("-")) {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly)) {
            // Asking for one byte more than the limit tells a list of exactly the limit, which is
            // accepted, from a longer one.
            bytes = in.read(MaxBytes + 1);
            if (bytes.size() <= MaxBytes)
                return 0;
            reason = tr("过大（最多%1 MB）").arg(MaxBytes / (1024 * 1024));
        } else {
            reason = in.errorString();
        }
    } else if (SafeFile::read(path, MaxBytes, &bytes, &reason) == 0) {
        return 0;
    }
    errorText = tr("打开%1失败：%2").arg(path, reason);
    return -1;
}

QStringList CliManyPorts::profileFiles(const QString &folder, const QStringList &portPaths)
{
    QStringList names;
    for (const QString &path : portPaths)
        names << QFileInfo(path).fileName();
    // A single clash switches all ports to the long form. /dev/ttyUSB0 and /tmp/ttyUSB0 become
    // dev_ttyUSB0.json and tmp_ttyUSB0.json; without a clash the first would be ttyUSB0.json.
    const bool unique = QSet<QString>(names.begin(), names.end()).size() == names.size();
    QStringList files;
    for (int i = 0; i < portPaths.size(); ++i) {
        QString name = names.at(i);
        if (!unique || name.isEmpty()) {
            name = QFileInfo(portPaths.at(i)).absoluteFilePath().mid(1);
            name.replace(QLatin1Char('/'), QLatin1Char('_'));
        }
        files << QDir(folder).filePath(name + QStringLiteral(".json"));
    }
    return files;
}

// Rejects bad usage before a thread or port run exists. profilePaths is filled only for export,
// with one entry per port in the order of ports, and run() relies on the matching indexes.
int CliManyPorts::checkCommand(QStringList &profilePaths)
{
    const QString &command = options.command;
    if (!runsOnManyPorts(command)) {
        output.error(tr("%1 一次只能在一个端口上运行").arg(command));
        return CliSession::Usage;
    }
    QStringList portPaths;
    for (const Port &port : qAsConst(ports))
        portPaths << port.path;
    QString errorText;
    // One stream cannot carry several profiles, nor be read by every port.
    if ((command == QLatin1String("export") || command == QLatin1String("import")) && options.positional.size() == 1
        && CliProperties::isStandardStream(options.positional.first())) {
        output.error(tr("多个端口时 %1 不能用 -（标准输入输出只能用于一个端口）").arg(command));
        return CliSession::Usage;
    }
    if (command == QLatin1String("export")) {
        // Every module's profile goes to a file of its own in one folder.
        if (options.positional.size() != 1) {
            output.error(tr("多个端口时 export 需要一个文件夹"));
            return CliSession::Usage;
        }
        const QString folder = options.positional.first();
        if (!QDir().mkpath(folder)) {
            output.error(tr("无法创建文件夹%1").arg(folder));
            return CliSession::Usage;
        }
        profilePaths = profileFiles(folder, portPaths);
        // A profile that could not be written is said before any module is asked.
        for (const QString &path : qAsConst(profilePaths)) {
            if (SafeFile::checkTarget(path, &errorText) != 0) {
                output.error(tr("写%1失败：%2").arg(path, errorText));
                return CliSession::Usage;
            }
        }
    } else if (command == QLatin1String("upgrade") && options.positional.size() == 1) {
        // A file that cannot be read is said once, not once per port.
        QByteArray image;
        // The image is read only to find errors early and is dropped on return.
        if (FirmwareUpgrade::readFirmware(options.positional.first(), &image, &errorText) != 0) {
            output.error(errorText);
            return CliSession::Usage;
        }
    } else if (command == QLatin1String("import") && options.positional.size() == 1) {
        const QString &path = options.positional.first();
        if (SafeFile::checkSource(path, CliProperties::MaxProfileBytes, &errorText) != 0) {
            output.error(tr("打开%1失败：%2").arg(path, errorText));
            return CliSession::Usage;
        }
    }
    return CliSession::Ok;
}

// Nothing is started until the list and the command's input have passed their checks; a failure
// there returns without a summary line.
int CliManyPorts::run()
{
    QStringList portPaths;
    QString errorText;
    if (portList(options, portPaths, errorText) != 0) {
        output.error(errorText);
        return CliSession::Usage;
    }
    for (const QString &path : qAsConst(portPaths))
        ports.append(Port{path});
    QStringList profilePaths;
    const int checked = checkCommand(profilePaths);
    if (checked != CliSession::Ok)
        return checked;

    // Read here once: the port threads never touch the settings file.
    const SerialSettings stored = SerialSettings::fromStored(core->value(AppCore::SerialSettingsKey));
    board = new CliProgressBoard(portPaths, options.quiet);
    interrupt = new QuitSignalWatcher(this);
    for (int i = 0; i < ports.size(); ++i) {
        // Each run gets its own copy of the options, narrowed to one port. Clearing portsFrom
        // keeps the list from applying again, and for export the folder is replaced by this port's
        // file.
        CliOptions portOptions = options;
        portOptions.port = ports.at(i).path;
        portOptions.ports = QStringList{ports.at(i).path};
        portOptions.portsFrom.clear();
        if (!profilePaths.isEmpty())
            portOptions.positional = QStringList{profilePaths.at(i)};
        // All runs are created before the first starts, so ports no longer changes size while the
        // handlers below index into it.
        ports[i].run = new CliPortRun(core, portOptions, stored, board, i, interrupt, &quitting);
        board->setState(i, tr("等待"));
    }

    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    connect(interrupt, &QuitSignalWatcher::quitRequested, &loop, [this, &loop](int signalNumber) {
        // The ports that run end their sequences; those still waiting never start.
        quitSignal = signalNumber;
        // The workers hold a pointer to this flag, so it is atomic; the other members changed here
        // are touched only in this thread.
        quitting.storeRelease(1);
        for (int i = nextPort; i < ports.size(); ++i) {
            ports[i].finished = true;
            board->setState(i, tr("已中断"));
            printPortEnd(ports.at(i).path, QStringLiteral("interrupted"), CliSession::Refused, 0, QString());
            failedPorts << ports.at(i).path;
            failedStatuses << CliSession::Refused;
        }
        // Leaves nothing for the finish handler to start once the running ports end.
        nextPort = ports.size();
        // With no port running, no finished signal would come to end the loop.
        if (running == 0)
            loop.quit();
    });
    // Zero or less means no limit: all ports run at once.
    const int jobs = options.jobs > 0 ? options.jobs : ports.size();
    // Context object for the finish handlers. It lives in this thread, so signals emitted in a
    // worker are queued to it and the counters need no lock. Its destruction at the end of run()
    // also cuts the handlers, which refer to the local loop.
    QObject done;
    for (int i = 0; i < ports.size(); ++i) {
        connect(ports.at(i).run, &CliPortRun::finished, &done, [this, i, jobs, &loop] {
            portFinished(i);
            // Refills the free slot. With five ports and two jobs, 0 and 1 start first, the first
            // to finish starts 2, and so on until nextPort is 5.
            while (running < jobs && nextPort < ports.size())
                startNext();
            if (running == 0 && nextPort >= ports.size())
                loop.quit();
        });
    }
    while (running < jobs && nextPort < ports.size())
        startNext();
    // A port that finishes very early isn't missed: its signal stays queued until the loop runs.
    if (running > 0)
        loop.exec();
    board->finish();

    QJsonArray failed;
    for (const QString &path : qAsConst(failedPorts))
        failed.append(path);
    output.print(QJsonObject{{QStringLiteral("summary"), QStringLiteral("ports")},
                             {QStringLiteral("command"), options.command},
                             {QStringLiteral("ports"), ports.size()},
                             {QStringLiteral("succeeded"), succeeded},
                             {QStringLiteral("failed"), failedPorts.size()},
                             {QStringLiteral("failedPorts"), failed},
                             {QStringLiteral("interrupted"), quitSignal != 0},
                             {QStringLiteral("seconds"), clock.elapsed() / 1000.0}});
    // The signal outranks the port results, even if the running ports all succeeded. SIGINT,
    // number 2, gives 130.
    if (quitSignal != 0)
        return 128 + quitSignal;
    if (failedPorts.isEmpty())
        return CliSession::Ok;
    // Input every module refused (a profile of another model, a command it lacks) is bad usage.
    const bool allUsage = std::all_of(failedStatuses.begin(), failedStatuses.end(),
                                      [](int status) { return status == CliSession::Usage; });
    // One success or one other kind of failure is enough for Refused: two ports with Usage and one
    // with Ok give Refused, three with Usage give Usage.
    return allUsage && succeeded == 0 ? CliSession::Usage : CliSession::Refused;
}

// The caller must have checked that nextPort is within ports; the index advances here, so a port
// is started once.
void CliManyPorts::startNext()
{
    Port &port = ports[nextPort++];
    port.thread = new QThread;
    // Moved before the thread starts, so that started() calls run() in the new thread and not in
    // this one.
    port.run->moveToThread(port.thread);
    connect(port.thread, &QThread::started, port.run, &CliPortRun::run);
    ++running;
    port.thread->start();
}

// Runs in the thread of run(), through the queued finished signal, and must be called once per
// started port to keep running correct.
void CliManyPorts::portFinished(int index)
{
    Port &port = ports[index];
    port.thread->quit();
    // Waiting for the thread's end first means the worker is no longer changing the status, time
    // and error text read below.
    port.thread->wait();
    port.finished = true;
    --running;
    const CliPortRun *run = port.run;
    const bool ok = run->status() == CliSession::Ok;
    // Success is tested first, so a port that completed despite Ctrl-C is reported as ok and
    // counted as succeeded.
    const QString done = ok ? QStringLiteral("ok") : run->wasInterrupted() ? QStringLiteral("interrupted") : QStringLiteral("failed");
    printPortEnd(port.path, done, run->status(), run->seconds(), ok ? QString() : run->errorText());
    if (ok) {
        ++succeeded;
    } else {
        failedPorts << port.path;
        // Kept in step with failedPorts; run() uses the statuses to choose the exit status.
        failedStatuses << run->status();
    }
}

void CliManyPorts::printPortEnd(const QString &path, const QString &done, int status, double seconds, const QString &error)
{
    QJsonObject object{{QStringLiteral("port"), path},
                       {QStringLiteral("done"), done},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("seconds"), seconds}};
    // The error key is left out when there is no text, as for a success or a port that never
    // started.
    if (!error.isEmpty())
        object.insert(QStringLiteral("error"), error);
    // The compact form has no line breaks, so each port's end is one line that a script can parse
    // by itself.
    board->write(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}
