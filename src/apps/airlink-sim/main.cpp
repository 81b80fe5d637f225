// airlink-sim: a simulated radio module, with remote modules behind it, on a serial line.
#include "AppPaths.h"
#include "SimLine.h"
#include "SimModelData.h"
#include "SimModule.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "SimSignalWatcher.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Used for what the caller chose wrongly: the options, the model data or the link. ExitFailure is
// for signals that cannot be watched and a line that does not open.
constexpr int ExitUsage = 2;
constexpr int ExitFailure = 1;

int fail(int code, const QString &text)
{
    std::fprintf(stderr, "airlink-sim: %s\n", text.toUtf8().constData());
    return code;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("airlink-sim"));

    // The language first: the help and what is wrong on the command line are told in it.
    const QString language = SimOptions::languageChoice(QCoreApplication::arguments());
    // An empty language means that none was named, which is no error: the stored choice applies.
    // An unknown one also falls back to it, but only to word the message before the exit.
    const bool languageKnown = language.isEmpty() || Translation::isChoice(language);
    Translation::install(&app, !language.isEmpty() && languageKnown ? language : Translation::storedChoice());
    if (!languageKnown)
        return fail(ExitUsage, QCoreApplication::translate("SimOptions", "--lang 应为 zh、en 或 auto：%1").arg(language));

    SimOptions options;
    QString error;
    bool help = false;
    if (!options.parse(QCoreApplication::arguments(), &error, &help))
        return fail(ExitUsage, QCoreApplication::translate("SimOptions", "%1（见 --help）").arg(error));
    // Help is answered before the model data is loaded, so it works without a data directory.
    if (help) {
        std::fputs(SimOptions::usage().toUtf8().constData(), stdout);
        return 0;
    }

    const QString dataDir = options.dataDir.isEmpty()
        ? AppPaths::simDataDir()
        : options.dataDir;
    SimModelData data;
    if (!data.load(QDir(dataDir).filePath(options.model + QStringLiteral(".json")), &error))
        return fail(ExitUsage, error);

    // Signals are caught before anything is made that must be undone on exit.
    SimSignalWatcher watcher;
    if (!watcher.install())
        return fail(ExitFailure, QStringLiteral("cannot watch signals"));
    // exit() only ends the event loop: exec() returns and the line is closed and its link removed
    // below.
    QObject::connect(&watcher, &SimSignalWatcher::terminateRequested, &app,
                     [] { QCoreApplication::exit(0); });

    // The seed serves the module and the faults alike, so giving one on the command line fixes
    // both.
    const quint32 seed = options.seedGiven ? options.seed : QRandomGenerator::system()->generate();
    SimModule::Config config;
    config.remotes = options.remotes;
    config.password = options.password;
    config.chunkSize = options.chunkSize;
    config.firmwareOut = options.firmwareOut;
    config.seed = seed;
    config.networks = options.networks;
    SimModule module(data, config);

    SimLine line;
    // Without a port the simulator opens a pseudo-terminal of its own; baud is passed on only for
    // a real device.
    const bool opened = options.port.isEmpty() ? line.openPty(&error)
                                               : line.openDevice(options.port, options.baud, &error);
    if (!opened)
        return fail(ExitFailure, error);

    SimServer::Faults faults;
    faults.baud = options.baud;
    faults.latencyMs = options.latencyMs;
    faults.drop = options.drop;
    faults.corrupt = options.corrupt;
    faults.reportReplies = options.reportReplies;
    faults.framePattern = options.framePattern;
    faults.disconnectAfter = options.disconnectAfter;
    // The XOR gives the faults a seed that differs from the module's but still follows from it:
    // seed 0 becomes 0x5A5A5A5A.
    faults.seed = seed ^ 0x5A5A5A5Au;
    // Declared after line and module, which it is given, so it is destroyed before them.
    SimServer server(line, module, faults);
    QObject::connect(&server, &SimServer::disconnected, &app, [] { QCoreApplication::exit(0); });

    // The link is made before the path is printed, so a program waiting for that line finds the
    // link in place. The flush matters because stdout is buffered when it is a pipe.
    if (!options.link.isEmpty() && !line.makeLink(options.link, &error))
        return fail(ExitUsage, error);
    std::printf("%s\n", qPrintable(line.devicePath()));
    std::fflush(stdout);

    const int code = app.exec();
    line.close();
    line.removeLink();
    return code;
}
