#pragma once

#include <QCoreApplication>

class CliOptions;
class CliOutput;
class CliSession;
class QuitSignalWatcher;

// The tool commands of airlink-cli: upgrade, linktest and scan. Each drives the same sequence
// object as its dialog in the windows.
class CliTools
{
    Q_DECLARE_TR_FUNCTIONS(CliTools)
public:
    CliTools(CliSession &session, const CliOptions &options, const CliOutput &output, QuitSignalWatcher &interrupt);

    int upgrade();
    int linkTest();
    int scan();

private:
    CliSession &session;
    const CliOptions &options;
    const CliOutput &output;
    QuitSignalWatcher &interrupt;
    bool interrupted = false;
};
