#pragma once

#include "FrameProtocol.h"

#include <QByteArray>
#include <QList>

// Cuts the frames a client sends out of the received byte stream: bytes outside frames are
// dropped, a frame split over several reads is waited for, a damaged frame is skipped.
class SimFrameReader
{
public:
    struct Frame
    {
        FrameProtocol frame;
        int size = 0; // bytes on the line, checksum included
    };

    // The longest frame the encoding allows (255 addresses of 255 bytes, 64 KiB payload,
    // 8 info bytes); waiting for more than that can only be a false header.
    static constexpr int MaxPending = 3 + 255 * 256 + 2 + 0xFFFF + 1 + 8 + 1;

    QList<Frame> append(const QByteArray &bytes);
    // Gives up on the incomplete frame at the front (its header was noise) and decodes what
    // follows it. Called when the rest of a frame has not come for a while.
    QList<Frame> dropStale();
    bool hasPending() const { return !buffer.isEmpty(); }
    int pendingSize() const { return buffer.size(); }

private:
    QList<Frame> decodeAll();
    bool skipToLaterFrame();

    QByteArray buffer;
};
