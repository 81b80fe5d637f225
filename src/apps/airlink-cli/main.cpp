#include "AppCore.h"
#include "AppPaths.h"
#include "CliManyPorts.h"
#include "CliCommand.h"
#include "CliOptions.h"
#include "CliOutput.h"
#include "CliPorts.h"
#include "CliSession.h"
#include "MSerial.h"
#include "ModelCatalog.h"
#include "QuitSignalWatcher.h"
#include "Translation.h"

#include <QCoreApplication>

#include <cstdio>

// airlink-cli: the module tool without a window. One command per run, JSON lines on standard
// output, messages on standard error; exit status 0 success, 1 refused or timed out, 2 usage.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("airlink-cli"));
    QCoreApplication::setApplicationVersion(AppPaths::version());
    // The language comes first: whatever the command line holds wrong is told in it.
    const QString language = CliOptions::languageChoice(app.arguments());
    Translation::install(&app, Translation::isChoice(language) ? language : Translation::storedChoice());

    CliOptions options;
    QString errorText;
    if (options.parse(app.arguments(), errorText) != 0) {
        // The error and where to read on, as shell tools do; the whole usage would bury it.
        CliOutput(true).error(errorText);
        CliOutput(true).error(CliOptions::tr("airlink-cli --help 列出命令和选项；airlink-cli help 命令 给出一个命令的用法。"));
        return CliSession::Usage;
    }
    if (options.version) {
        std::fputs(QStringLiteral("airlink-cli %1\n").arg(AppPaths::version()).toUtf8().constData(), stdout);
        return CliSession::Ok;
    }
    if (options.help) {
        std::fputs((options.command.isEmpty() ? CliOptions::usage() : CliOptions::commandUsage(options.command))
                       .toUtf8()
                       .constData(),
                   stdout);
        return CliSession::Ok;
    }

    const CliOutput output(options.quiet);
    if (options.command == QLatin1String("ports")) {
        QStringList named = options.portGiven ? QStringList{options.port} : QStringList();
        QString listError;
        if (options.manyPorts() && CliManyPorts::portList(options, named, listError) != 0) {
            output.error(listError);
            return CliSession::Usage;
        }
        return CliPorts(output).list(named);
    }
    // The models' data, read once and shared by the sessions of every port.
    ModelCatalog catalog;
    AppCore core;
    core.setCatalog(&catalog);
    // The port and line settings may come from it: a settings.ini that is no settings file
    // (a FIFO, a device) is said, not waited on.
    if (!core.settingsError().isEmpty()) {
        output.error(core.settingsError());
        return CliSession::Usage;
    }
    // Several ports: each runs the command in a thread of its own.
    if (options.manyPorts())
        return CliManyPorts(&core, options, output).run();
    CliSession session(&core, options, output);
    // Ctrl-C reaches the commands that must end their sequence on the line first; a second
    // one ends the program at once. Every request still waiting ends as cancelled, so no
    // command waits on; the program then ends with 128 + the signal's number.
    QuitSignalWatcher interrupt;
    int quitSignal = 0;
    QObject::connect(&interrupt, &QuitSignalWatcher::quitRequested, &core, [&](int signalNumber) {
        if (quitSignal == 0)
            quitSignal = signalNumber;
        session.interrupt();
        core.serialPort()->cancelAll();
    });
    const auto status = [&quitSignal](int result) { return quitSignal != 0 ? 128 + quitSignal : result; };

    const QString &command = options.command;
    const bool needsModel = command != QLatin1String("send") && command != QLatin1String("monitor");
    const int opened = needsModel ? session.open() : session.openPort();
    if (opened != CliSession::Ok)
        return status(opened);

    return status(CliCommand::run(session, options, output, interrupt));
}
