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
    connect(inFlight.send(serial, frame, -1, this), &CommandRequest::done, this, &DlgSerial::onDone);
}

void DlgSerial::onDone(CommandRequest *request)
{
    if (!inFlight.take(request))
        return;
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
