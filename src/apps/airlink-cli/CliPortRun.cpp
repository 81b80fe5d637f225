#include "CliPortRun.h"

#include "CliCommand.h"
#include "CliOutput.h"
#include "CliProgressBoard.h"
#include "CliSession.h"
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
        // Only the commands CliManyPorts lets run on several ports come here.
        board->setState(line, command);
        status = CliCommand::run(session, options, output, *interrupt);
    }
    failure = output.firstError();
    return status;
}
