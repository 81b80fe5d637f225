#pragma once

#include "FrameProtocol.h"

// One queued exchange: the frame to send, how long to wait for its reply (ms) and the id of
// the handle waiting for it (0: nobody but the facade's own reports).
struct SerialRequest
{
    FrameProtocol frame;
    int timeout = 0;
    quint64 id = 0;
};
