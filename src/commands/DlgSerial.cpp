/*
 * Connects a dialog to the serial port: frames, errors and timeouts from it arrive at the dialog's
 * own handlers, and sendFrame() writes to it.
 */
#include "DlgSerial.h"

#include "DeviceErrors.h"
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
    // Only the command and first address are compared, so a read and a write of one command both
    // match.
    return request.cmd == candidate.cmd && request.firstAddress() == candidate.firstAddress();
}

QString DlgSerial::timeoutText(int cmd)
{
    return QStringLiteral("命令%1超时！").arg(commandName(cmd));
}
