#pragma once

#include <QVector>

#include <functional>

class MSerial;
class QString;
struct SerialSettings;

namespace Bench {

// Opens the facade's port and runs the event loop until the worker reports it open (true), or
// reports an error, or ms pass.
bool openPort(MSerial &serial, const SerialSettings &settings, int ms = 5000);

// Copies the project's configure/ folder into folder/configure and points the programs the
// benchmark starts at the copy (AIRLINKPANEL_CONFIGURE), so no run touches the build's data.
// False when the copy failed.
bool useConfigureCopy(const QString &folder);

// Sleeps in the event loop until done() holds or ms pass; the events that change what done()
// reads (the facade's queued reports, a process's output) wake it. Returns done().
bool waitFor(const std::function<bool()> &done, int ms);

// The median of values, 0 for none.
double median(QVector<double> values);

}
