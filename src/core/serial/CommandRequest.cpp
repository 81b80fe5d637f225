#include "CommandRequest.h"

#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "MSerial.h"
#include "SerialLineLoss.h"

namespace {
constexpr quint8 WriteBit = 0x01;

// Commands the program only ever sends one way: a module may answer them with either
// read/write bit. A property command and the log-in are read and written, and there the bit
// tells a late read reply from the answer to a write (a wrong password must not pass for
// accepted because the answer to an earlier read came late).
bool oneWay(int cmd)
{
    switch (cmd) {
    case Command::LocalAddress:
    case Command::BasicProperties:
    case Command::Echo:
    case Command::Reset:
    case Command::FactoryRestore:
    case Command::SignalStrength:
    case Command::Search:
    case Command::UpgradeStart:
    case Command::UpgradeChunk:
    case Command::UpgradeEnd:
    case Command::ChannelScan:
    case Command::StopScan:
        return true;
    default:
        return false;
    }
}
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
    if (reply.cmd != request.cmd || reply.firstAddress() != request.firstAddress())
        return false;
    return oneWay(request.cmd) || (reply.frameType & WriteBit) == (request.frameType & WriteBit);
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
