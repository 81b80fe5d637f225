#include "CliPortRun.h"

#include "CliOutput.h"
#include "CliProgressBoard.h"
#include "CliProperties.h"
#include "CliSession.h"
#include "CliTools.h"
#include "MSerial.h"
#include "QuitSignalWatcher.h"

#include <QElapsedTimer>

CliPortRun::CliPortRun(AppCore *appCore, const CliOptions &portOptions, const SerialSettings &storedSettings,
                       CliProgressBoard *progressBoard, int boardLine, QuitSignalWatcher *quitWatcher,
                       const QAtomicInt *quitFlag)
    : core(appCore), options(portOptions), stored(storedSettings), board(progressBoard), line(boardLine),
      interrupt(quitWatcher), quitting(quitFlag)
{
}

void CliPortRun::run()
{
    QElapsedTimer clock;
    clock.start();
    result = runCommand();
    elapsed = clock.elapsed() / 1000.0;
    if (interrupted && result != CliSession::Ok)
        board->setState(line, tr("已中断"));
    else if (result == CliSession::Ok)
        board->setState(line, tr("完成"));
    else
        board->setState(line, tr("失败：%1").arg(failure));
    emit finished();
}

int CliPortRun::runCommand()
{
    CliOutput output(options.quiet);
    output.setPort(options.port, board, line);
    board->setState(line, tr("打开端口"));
    MSerial serial;
    CliSession session(core, &serial, stored, options, output);
    // Connected before the commands' own handlers, so that in this thread, as in a run over
    // one port, the session stops and its requests end before a sequence is told to end.
    connect(interrupt, &QuitSignalWatcher::quitRequested, &session, [&] {
        interrupted = true;
        session.interrupt();
        serial.cancelAll();
    });
    if (quitting->loadAcquire() != 0) {
        interrupted = true;
        session.interrupt();
    }
    const QString &command = options.command;
    int status = interrupted ? int(CliSession::Refused) : session.open();
    if (status == CliSession::Ok && interrupted)
        status = CliSession::Refused;
    if (status == CliSession::Ok) {
        board->setState(line, command);
        CliProperties properties(session, options, output);
        CliTools tools(session, options, output, *interrupt);
        if (command == QLatin1String("info"))
            status = properties.info();
        else if (command == QLatin1String("get"))
            status = properties.get();
        else if (command == QLatin1String("set"))
            status = properties.set();
        else if (command == QLatin1String("export"))
            status = properties.exportProfile();
        else if (command == QLatin1String("import"))
            status = properties.importProfile();
        else if (command == QLatin1String("upgrade"))
            status = tools.upgrade();
        else if (command == QLatin1String("linktest"))
            status = tools.linkTest();
    }
    failure = output.firstError();
    return status;
}
