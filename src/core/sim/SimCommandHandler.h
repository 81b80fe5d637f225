#pragma once

#include "DeviceErrors.h"

#include <QtGlobal>

class FrameProtocol;
class SimDevice;
class SimModule;


// One group of commands. handle() returns false when the command is not one of its own,
// so the module offers it to the next handler.
class SimCommandHandler
{
public:
    explicit SimCommandHandler(SimModule &owner) : module(owner) {}
    virtual ~SimCommandHandler() = default;
    SimCommandHandler(const SimCommandHandler &) = delete;
    SimCommandHandler &operator=(const SimCommandHandler &) = delete;

    virtual bool handle(SimDevice &device, const FrameProtocol &request) = 0;

protected:
    static bool isWrite(const FrameProtocol &request);
    SimModule &module;
};
