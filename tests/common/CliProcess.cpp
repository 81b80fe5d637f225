/*
 * Starts airlink-cli with QProcess, waits for its end in a nested event loop and sorts what it
 * printed into a Result. Environment and launcher take effect in start(), so they have to be set
 * before it; finish() comes after it and reads the output.
 */
#include "CliProcess.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

#include <csignal>

CliProcess::~CliProcess()
{
    // A test that failed half way leaves no program behind.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // The process has to be gone before the QProcess member is destroyed.
        process.waitForFinished();
    }
}

void CliProcess::setEnvironment(const QProcessEnvironment &environment)
{
    process.setProcessEnvironment(environment);
}

void CliProcess::setLauncher(const QStringList &command)
{
    launcher = command;
}

void CliProcess::start(const QStringList &arguments)
{
    const QString cli = TestEnv::binDir() + QStringLiteral("/airlink-cli");
    if (launcher.isEmpty()) {
        process.setProgram(cli);
        process.setArguments(arguments);
    } else {
        process.setProgram(launcher.first());
        // A launcher of "a", "b" runs program a with the arguments b, airlink-cli's path, then the
        // caller's arguments.
        process.setArguments(launcher.mid(1) + QStringList{cli} + arguments);
    }
    process.start();
}

void CliProcess::sendSignal(int number)
{
    // Without a running program processId() is 0, and kill() with 0 would signal the test's own
    // process group.
    if (process.state() == QProcess::Running)
        ::kill(pid_t(process.processId()), number);
}

CliProcess::Result CliProcess::finish(int boundMs)
{
    Result result;
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        // A failed start emits no finished(), but it does return to NotRunning, so the state ends
        // the wait in both cases.
        QObject::connect(&process, &QProcess::stateChanged, &loop, [&loop](QProcess::ProcessState state) {
            if (state == QProcess::NotRunning)
                loop.quit();
        });
        QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The time ran out. This return and the next leave status at -1.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("airlink-cli did not end");
        return result;
    }
    if (process.error() == QProcess::FailedToStart) {
        result.err = QStringLiteral("airlink-cli did not start: ") + process.errorString();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    // Lines that are not JSON objects, such as the empty piece after the last newline, stay in out
    // only.
    for (const QByteArray &line : result.out.split('\n')) {
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            result.objects << doc.object();
    }
    return result;
}

CliProcess::Result CliProcess::run(const QStringList &arguments, int boundMs)
{
    CliProcess cli;
    cli.start(arguments);
    return cli.finish(boundMs);
}

CliProcess::Result CliProcess::run(const QStringList &arguments, const QProcessEnvironment &environment, int boundMs)
{
    CliProcess cli;
    cli.setEnvironment(environment);
    cli.start(arguments);
    return cli.finish(boundMs);
}
