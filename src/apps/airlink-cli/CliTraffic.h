#pragma once

#include <QCoreApplication>

class CliOptions;
class CliOutput;
class CliSession;
class QuitSignalWatcher;

// The commands of airlink-cli that need no property data: search, send and monitor.
class CliTraffic
{
    Q_DECLARE_TR_FUNCTIONS(CliTraffic)
public:
    // Each command ends at once on the first quit signal (search and monitor as done).
    CliTraffic(CliSession &session, const CliOptions &options, const CliOutput &output, QuitSignalWatcher &interrupt);

    int search();
    int send();
    int monitor();

private:
    CliSession &session;
    const CliOptions &options;
    const CliOutput &output;
    QuitSignalWatcher &interrupt;
};
