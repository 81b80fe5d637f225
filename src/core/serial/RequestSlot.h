#pragma once

#include "FrameProtocol.h"

#include <QPointer>

class CommandRequest;
class MSerial;
class QObject;

// The one request a sequence has out at a time. Sending replaces (cancels) the request still
// out, and only the end of the current one counts: a sequence waits for one answer, never for
// the answer to a step it has already left.
class RequestSlot
{
public:
    // Sends frame as the current request, owned by owner; connect to its done() to hear the end.
    CommandRequest *send(MSerial *serial, const FrameProtocol &frame, int timeout, QObject *owner);
    // For a request that ended: true when it is the current one, which the slot then lets go.
    // Every ended request is deleted later, current or replaced.
    bool take(CommandRequest *request);
    // Cancels the current request, if there is one; its end does not count.
    void cancel();

private:
    QPointer<CommandRequest> current;
};
