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
    replyFrame = frame;
    if (frame.kind() == FrameProtocal::KindAbnormalResponse)
        serialError(abnormalResponseText(frame));
    else
        succeed(SuccessCloseDelay);
}
