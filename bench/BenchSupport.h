#pragma once

class MSerial;
struct SerialSettings;

namespace Bench {

// Opens the facade's port and runs the event loop until the worker reports it open (true), or
// reports an error, or ms pass.
bool openPort(MSerial &serial, const SerialSettings &settings, int ms = 5000);

}
