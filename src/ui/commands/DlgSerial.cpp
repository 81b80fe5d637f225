#include "DlgSerial.h"

#include "CommandExchange.h"
#include "CommandRequest.h"
#include "MSerial.h"

DlgSerial::DlgSerial(MSerial *serialPort, QWidget *parent)
    : DlgFrameless(parent), serial(serialPort)
{
}

void DlgSerial::sendFrame(const FrameProtocal &frame)
{
    if (inFlight) {
        CommandRequest *old = inFlight;
        inFlight = nullptr;
        old->cancel();
        old->deleteLater();
    }
    inFlight = serial->request(frame, -1, this);
    connect(inFlight, &CommandRequest::done, this, &DlgSerial::onDone);
}

void DlgSerial::onDone(CommandRequest *request)
{
    if (request != inFlight)
        return;
    inFlight = nullptr;
    request->deleteLater();
    if (request->isAnswered())
        serialFrame(request->reply());
    else if (request->outcome() == CommandRequest::TimedOut)
        serialTimeout(request->cmd());
    else if (request->outcome() == CommandRequest::LineError)
        serialError(request->errorString());
}

bool DlgSerial::isReplyTo(const FrameProtocal &request, const FrameProtocal &candidate)
{
    return CommandExchange::isReplyTo(request, candidate);
}

QString DlgSerial::timeoutText(int cmd)
{
    return CommandExchange::timeoutText(cmd);
}
