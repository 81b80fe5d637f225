#pragma once

class CliInterrupt;
class CliOptions;
class CliOutput;
class CliSession;

// The tool commands of airlink-cli: upgrade, linktest and scan. Each drives the same sequence
// object as its dialog in the windows.
class CliTools
{
public:
    CliTools(CliSession &session, const CliOptions &options, const CliOutput &output, CliInterrupt &interrupt);

    int upgrade();
    int linkTest();
    int scan();

private:
    CliSession &session;
    const CliOptions &options;
    const CliOutput &output;
    CliInterrupt &interrupt;
};
