#pragma once

#include <QStringList>

class CliOutput;

// airlink-cli ports: the serial ports of the system, one JSON object per line, with what
// identifies them (USB vendor and product, serial number, the by-id link) and whether another
// program holds them.
class CliPorts
{
public:
    explicit CliPorts(const CliOutput &output);
    // extraPaths: ports named on the command line that the system does not list
    // (pseudo-terminals), shown after the system's own while they exist.
    int list(const QStringList &extraPaths) const;

private:
    const CliOutput &output;
};
