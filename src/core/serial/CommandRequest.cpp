#include "CommandRequest.h"

#include "DeviceErrors.h"
#include "MSerial.h"
#include "SerialLineLoss.h"

namespace {
constexpr quint8 WriteBit = 0x01;
}

CommandRequest::CommandRequest(MSerial *port, const FrameProtocol &frame, QObject *parent)
    : QObject(parent), serial(port), request(frame)
{
}

CommandRequest::~CommandRequest()
{
    if (result == Pending && serial)
        serial->withdraw(id);
}

bool CommandRequest::answers(const FrameProtocol &request, const FrameProtocol &reply)
{
    const quint8 kind = reply.kind();
    if (kind != FrameProtocol::KindNormalResponse && kind != FrameProtocol::KindAbnormalResponse)
        return false;
    return reply.cmd == request.cmd && (reply.frameType & WriteBit) == (request.frameType & WriteBit)
           && reply.firstAddress() == request.firstAddress();
}

QString CommandRequest::timeoutText(int cmd)
{
    return tr("命令%1超时！").arg(commandName(cmd));
}

void CommandRequest::cancel()
{
    if (result != Pending)
        return;
    if (serial)
        serial->withdraw(id);
    finish(Cancelled, FrameProtocol(), tr("已取消"));
}

void CommandRequest::finish(Outcome outcome, const FrameProtocol &reply, const QString &text)
{
    if (result != Pending)
        return;
    result = outcome;
    answer = reply;
    // A lost line is said in words once here, for every sequence and the tools over it,
    // not as the system's bare "Input/output error".
    const QString command = names ? names(request.cmd) : QString();
    if (outcome == Abnormal)
        errorText = abnormalResponseText(reply, command);
    else if (outcome == LineError)
        errorText = SerialLineLoss::explain(text);
    else if (outcome == TimedOut && text.isEmpty())
        errorText = command.isEmpty() ? timeoutText(request.cmd) : tr("命令%1超时！").arg(command);
    else
        errorText = text;
    emit done(this);
}
