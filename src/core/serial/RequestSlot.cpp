#include "RequestSlot.h"

#include "CommandRequest.h"
#include "MSerial.h"

CommandRequest *RequestSlot::send(MSerial *serial, const FrameProtocol &frame, int timeout, QObject *owner)
{
    cancel();
    current = serial->request(frame, timeout, owner);
    return current;
}

void RequestSlot::cancel()
{
    if (CommandRequest *old = current) {
        // Let go first: the cancel ends it at once, and that end must not count.
        current = nullptr;
        old->cancel();
    }
}

bool RequestSlot::take(CommandRequest *request)
{
    request->deleteLater();
    if (request != current)
        return false;
    current = nullptr;
    return true;
}
