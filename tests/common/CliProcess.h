#pragma once

#include "TestEnv.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs build's bin/airlink-cli once, as a shell script does. This process's event loop keeps
// running while it works, so a module the test plays in this process answers meanwhile.
class CliProcess
{
public:
    // Only bounds a run that hangs: a passing run never waits it out.
    static constexpr int BoundMs = 3 * TestEnv::WaitMs;

    struct Result {
        // The exit code, or -1 when the program crashed, did not start or did not end.
        int status = -1;
        QByteArray out;
        QString err;
        // The lines of standard output that are JSON objects, in order.
        QList<QJsonObject> objects;
    };

    CliProcess() = default;
    ~CliProcess();
    CliProcess(const CliProcess &) = delete;
    CliProcess &operator=(const CliProcess &) = delete;

    // The whole environment of the program; the test's own by default.
    void setEnvironment(const QProcessEnvironment &environment);
    // Starts airlink-cli through another program, such as one that drops privileges: its path
    // and arguments, before airlink-cli's own path.
    void setLauncher(const QStringList &command);
    void start(const QStringList &arguments);
    // Sends a signal to the running program, as a shell's Ctrl-C or kill does.
    void sendSignal(int number);
    // The running program's process id (0 when it does not run).
    qint64 pid() const { return process.processId(); }
    // Lets the event loop run until the program ends; kills it if boundMs pass first.
    Result finish(int boundMs = BoundMs);

    // start() and finish() in one.
    static Result run(const QStringList &arguments, int boundMs = BoundMs);
    static Result run(const QStringList &arguments, const QProcessEnvironment &environment, int boundMs = BoundMs);

private:
    QProcess process;
    QStringList launcher;
};
