#pragma once

#include "DlgFrameless.h"
#include "FrameProtocal.h"

#include <QString>

class MSerial;

// A dialog that runs exchanges over the serial facade. The facade's reply reports reach the
// three handlers for as long as the dialog lives; subclasses decide which frames are theirs.
class DlgSerial : public DlgFrameless
{
    Q_OBJECT
public:
    explicit DlgSerial(MSerial *serial, QWidget *parent = nullptr);

    // Sends one request; failures come back through the handlers.
    virtual void sendFrame(const FrameProtocal &frame);
    virtual void serialError(const QString &error) = 0;
    virtual void serialFrame(const FrameProtocal &frame) = 0;
    virtual void serialTimeout(int cmd) = 0;

    // A reply answers a request with the same command code from the same first address;
    // frame type, sequence number and data play no part.
    static bool isReplyTo(const FrameProtocal &request, const FrameProtocal &candidate);
    // "命令0x0f（…）超时！"
    static QString timeoutText(int cmd);

protected:
    MSerial *serial;
};
