#pragma once

#include "CliOptions.h"
#include "SerialSettings.h"

#include <QAtomicInt>
#include <QObject>
#include <QString>

class AppCore;
class CliProgressBoard;
class QuitSignalWatcher;

// One port of a run over several: lives in a thread of its own, where it opens the port on a
// facade of its own (with its own serial worker), reads the module and runs the command as a
// run over one port does. Its output carries the port; its outcome is kept for the summary.
class CliPortRun : public QObject
{
    Q_OBJECT
public:
    // options: the run's, with this port alone in them.
    CliPortRun(AppCore *core, const CliOptions &options, const SerialSettings &stored, CliProgressBoard *board,
               int line, QuitSignalWatcher *interrupt, const QAtomicInt *quitting);

    // The outcome once finished() came: a status of CliSession, and the first message.
    int status() const { return result; }
    QString errorText() const { return failure; }
    bool wasInterrupted() const { return interrupted; }
    double seconds() const { return elapsed; }
    QString port() const { return options.port; }

public slots:
    void run();

signals:
    void finished();

private:
    int runCommand();

    AppCore *core;
    const CliOptions options;
    const SerialSettings stored;
    CliProgressBoard *board;
    const int line;
    QuitSignalWatcher *interrupt;
    // Set by the bench when the quit came before this port could listen for it.
    const QAtomicInt *quitting;
    int result = -1;
    QString failure;
    bool interrupted = false;
    double elapsed = 0;
};
