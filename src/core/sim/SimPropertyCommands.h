#pragma once

#include "SimCommandHandler.h"

// Basic properties, address, reset, factory restore, login, password and the generic
// property store every other command falls into.
class SimPropertyCommands : public SimCommandHandler
{
public:
    using SimCommandHandler::SimCommandHandler;
    bool handle(SimDevice &device, const FrameProtocol &request) override;

private:
    bool handleLogin(SimDevice &device, const FrameProtocol &request);
    void handleProperty(SimDevice &device, const FrameProtocol &request);
    bool guarded(SimDevice &device, const FrameProtocol &request);
};
