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

int DlgSingleCmd::exec()
{
    setMaximum(0);
    sendFrame(request);
    return DlgProgress::exec();
}

void DlgSingleCmd::serialFrame(const FrameProtocol &frame)
{
    replyFrame = frame;
    if (frame.kind() == FrameProtocol::KindAbnormalResponse)
        serialError(abnormalResponseText(frame));
    else
        succeed(SuccessCloseDelay);
}
