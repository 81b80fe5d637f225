#pragma once

#include "CliOptions.h"

#include <QAtomicInt>
#include <QList>
#include <QObject>
#include <QStringList>

class AppCore;
class CliOutput;
class CliPortRun;
class CliProgressBoard;
class QThread;
class QuitSignalWatcher;

// A run over several ports at once (a bench of modules): the ports from --port (repeated or a
// glob) and --ports-from, each run by a CliPortRun in a thread of its own, at most --jobs at a
// time. A port that fails never stops the others; Ctrl-C ends every port as it ends a run over
// one. A line per port closes its output, and a summary line ends the run.
class CliManyPorts : public QObject
{
    Q_OBJECT
public:
    CliManyPorts(AppCore *core, const CliOptions &options, const CliOutput &output);
    ~CliManyPorts() override;

    // The exit status: 0 when every port succeeded, 1 otherwise, 2 for bad usage, 128 + the
    // signal's number after Ctrl-C.
    int run();

    static bool runsOnManyPorts(const QString &command);
    // The ports named by the options, globs expanded, each device once; -1 with errorText.
    static int portList(const CliOptions &options, QStringList &ports, QString &errorText);
    // The --ports-from file ("-": standard input), read whole within a bound; -1 with errorText.
    static int readPortsFile(const QString &path, QByteArray &bytes, QString &errorText);
    // export's file in the folder for each port: the port's name, or its whole path when two
    // ports share a name.
    static QStringList profileFiles(const QString &folder, const QStringList &ports);

private:
    struct Port
    {
        QString path;
        CliPortRun *run = nullptr;
        QThread *thread = nullptr;
        bool finished = false;
    };

    int checkCommand(QStringList &profilePaths);
    void startNext();
    void portFinished(int index);
    void printPortEnd(const QString &path, const QString &done, int status, double seconds, const QString &error);

    AppCore *core;
    const CliOptions &options;
    const CliOutput &output;
    CliProgressBoard *board = nullptr;
    QuitSignalWatcher *interrupt = nullptr;
    QList<Port> ports;
    int nextPort = 0;
    int running = 0;
    int quitSignal = 0;
    QAtomicInt quitting;
    int succeeded = 0;
    QStringList failedPorts;
    QList<int> failedStatuses;
};
