#pragma once

#include "FrameProtocal.h"

// One queued exchange: the frame to send and how long to wait for its reply (ms).
struct SerialRequest
{
    FrameProtocal frame;
    int timeout = 0;
};
