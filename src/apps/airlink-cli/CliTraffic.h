#pragma once

class CliOptions;
class CliOutput;
class CliSession;

// The commands of airlink-cli that need no property data: search, send and monitor.
class CliTraffic
{
public:
    CliTraffic(CliSession &session, const CliOptions &options, const CliOutput &output);

    int search();
    int send();
    int monitor();

private:
    CliSession &session;
    const CliOptions &options;
    const CliOutput &output;
};
