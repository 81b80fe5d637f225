#pragma once

#include "SimCommandHandler.h"

// Echo (0x10) and signal strength (0x14) between the local module and a remote one.
class SimLinkTest : public SimCommandHandler
{
public:
    using SimCommandHandler::SimCommandHandler;
    bool handle(SimDevice &device, const FrameProtocol &request) override;
};
