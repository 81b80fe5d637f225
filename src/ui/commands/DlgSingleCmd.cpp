#include "DlgSingleCmd.h"

#include "DeviceErrors.h"

DlgSingleCmd::DlgSingleCmd(MSerial *serialPort, QWidget *parent)
    : DlgProgress(serialPort, parent)
{
}

void DlgSingleCmd::setFrame(const FrameProtocal &frame)
{
    request = frame;
}

int DlgSingleCmd::exec()
{
    setMaximum(0);
    sendFrame(request);
    return DlgProgress::exec();
}

void DlgSingleCmd::serialFrame(const FrameProtocal &frame)
{
    if (!isReplyTo(request, frame))
        return;
    replyFrame = frame;
    if (frame.kind() == FrameProtocal::KindAbnormalResponse)
        serialError(abnormalResponseText(frame));
    else if (frame.kind() == FrameProtocal::KindNormalResponse)
        succeed(SuccessCloseDelay);
    // Commands and active reports with the same code are kept but do not end the wait.
}
