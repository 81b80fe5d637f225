/*
 * Works through the request list as a chain: exec() sends the first request, serialFrame() records
 * a reply and calls sendNext(), which sends the next or ends the dialog. The two flags decide
 * whether an arriving frame may move the chain on. After a time-out, onLineFrame() feeds a late
 * reply into the same path.
 */
#include "DlgMultiCmds.h"

#include "CommandRequest.h"
#include "DeviceErrors.h"
#include "MSerial.h"
#include "ui_DlgProgress.h"

#include <algorithm>

DlgMultiCmds::DlgMultiCmds(MSerial *serialPort, QWidget *parent)
    : DlgProgress(serialPort, parent)
{
    // Heard before the request's own end is handed on, so the failure that follows knows it.
    connect(serial, &MSerial::serialTimeout, this, [this](int cmd) {
        // awaitingReply stays true after the time-out; otherwise serialFrame() would drop the late
        // reply.
        if (awaitingReply && cmd == current.cmd)
            lateReplyAwaited = true;
    });
    connect(serial, &MSerial::serialFrame, this, &DlgMultiCmds::onLineFrame);
}

void DlgMultiCmds::onLineFrame(const FrameProtocol &frame)
{
    if (!lateReplyAwaited || !CommandRequest::answers(current, frame))
        return;
    lateReplyAwaited = false;
    ui->confirm->setEnabled(false);
    setMaximum(requests.size());
    serialFrame(frame);
}

void DlgMultiCmds::setFrames(const QList<FrameProtocol> &frames)
{
    requests = frames;
}

int DlgMultiCmds::exec()
{
    if (requests.isEmpty()) {
        // With nothing to send, no reply would ever come to end the dialog.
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
        // position already points past the current request, so with three requests it is 3 when
        // the last reply arrives and the list ends.
        current = requests.at(position++);
        awaitingReply = true;
        lateReplyAwaited = false;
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
    // Cleared before sendNext(), which sets it again for the next request; a second frame for the
    // same request is thus ignored once the list is done.
    awaitingReply = false;
    replyFrames.append(frame);
    setValue(replyFrames.size());
    if (frame.kind() == FrameProtocol::KindAbnormalResponse)
        appendText(abnormalResponseText(frame));
    sendNext();
}
