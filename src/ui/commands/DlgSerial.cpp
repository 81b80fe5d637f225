#include "DlgSerial.h"

#include "CommandExchange.h"
#include "MSerial.h"

DlgSerial::DlgSerial(MSerial *serialPort, QWidget *parent)
    : DlgFrameless(parent), serial(serialPort)
{
    connect(serial, &MSerial::serialFrame, this, &DlgSerial::serialFrame);
    connect(serial, &MSerial::serialError, this, &DlgSerial::serialError);
    connect(serial, &MSerial::serialTimeout, this, &DlgSerial::serialTimeout);
}

void DlgSerial::sendFrame(const FrameProtocal &frame)
{
    serial->write(frame, -1);
}

bool DlgSerial::isReplyTo(const FrameProtocal &request, const FrameProtocal &candidate)
{
    return CommandExchange::isReplyTo(request, candidate);
}

QString DlgSerial::timeoutText(int cmd)
{
    return CommandExchange::timeoutText(cmd);
}
