#include "DlgMultiCmds.h"

#include "DeviceErrors.h"

#include <algorithm>

DlgMultiCmds::DlgMultiCmds(MSerial *serialPort, QWidget *parent)
    : DlgProgress(serialPort, parent)
{
}

void DlgMultiCmds::setFrames(const QList<FrameProtocol> &frames)
{
    requests = frames;
}

int DlgMultiCmds::exec()
{
    if (requests.isEmpty()) {
        succeed(SuccessCloseDelay);
    } else {
        position = 0;
        setMaximum(requests.size());
        sendNext();
    }
    return DlgProgress::exec();
}

void DlgMultiCmds::sendNext()
{
    if (position < requests.size()) {
        current = requests.at(position++);
        awaitingReply = true;
        sendFrame(current);
        return;
    }
    const bool anyAbnormal = std::any_of(replyFrames.cbegin(), replyFrames.cend(), [](const FrameProtocol &reply) {
        return reply.kind() == FrameProtocol::KindAbnormalResponse;
    });
    // With an abnormal reply among them the messages stay up until the user closes them.
    if (anyAbnormal)
        finish(tr("完成！"));
    else
        succeed(SuccessCloseDelay);
}

void DlgMultiCmds::serialFrame(const FrameProtocol &frame)
{
    if (!awaitingReply)
        return;
    awaitingReply = false;
    replyFrames.append(frame);
    setValue(replyFrames.size());
    if (frame.kind() == FrameProtocol::KindAbnormalResponse)
        appendText(abnormalResponseText(frame));
    sendNext();
}
