#pragma once

class CliOptions;
class CliOutput;
class CliSession;
class QuitSignalWatcher;

// The command of a run, on a session already open: the one place that maps a command's name
// to its job, for a run over one port and for each port of several.
class CliCommand
{
public:
    // The command's exit status; Usage, with a message, for a name no job has.
    static int run(CliSession &session, const CliOptions &options, const CliOutput &output,
                   QuitSignalWatcher &interrupt);
};
