/*
 * Runs one request modally: setFrame() stores it, exec() sends it, and the reply, error or
 * time-out decides how the dialog ends.
 */
#include "DlgSingleCmd.h"

#include "DeviceErrors.h"

DlgSingleCmd::DlgSingleCmd(MSerial *serialPort, QWidget *parent)
    : DlgProgress(serialPort, parent)
{
}

void DlgSingleCmd::setFrame(const FrameProtocol &frame)
{
    request = frame;
}

void DlgSingleCmd::setTimeoutHint(const QString &hint)
{
    timeoutHint = hint;
}

void DlgSingleCmd::serialTimeout(int cmd)
{
    // The base call comes first so the hint lands below the time-out text.
    DlgProgress::serialTimeout(cmd);
    if (!timeoutHint.isEmpty())
        appendText(timeoutHint);
}

int DlgSingleCmd::exec()
{
    setMaximum(0);
    sendFrame(request);
    return DlgProgress::exec();
}

void DlgSingleCmd::serialFrame(const FrameProtocol &frame)
{
    // Stored before the branch, so reply() returns abnormal responses too.
    replyFrame = frame;
    if (frame.kind() == FrameProtocol::KindAbnormalResponse)
        serialError(abnormalResponseText(frame));
    else
        succeed(SuccessCloseDelay);
}
