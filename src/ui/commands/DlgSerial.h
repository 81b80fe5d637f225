#pragma once

#include "DlgFrameless.h"
#include "FrameProtocol.h"

#include "RequestSlot.h"

#include <QPointer>
#include <QString>

class CommandRequest;
class MSerial;
class PropertySequence;

// A dialog that runs exchanges over the serial facade. Each request it sends ends in exactly one
// of the three handlers: its reply (normal or abnormal), its time-out, or the line's error.
class DlgSerial : public DlgFrameless
{
    Q_OBJECT
public:
    explicit DlgSerial(MSerial *serial, QWidget *parent = nullptr);
    ~DlgSerial() override;

    // Requests go out through sequence from now on (the property window's, whose reads and
    // writes airlink-cli shares) rather than straight onto the command path; a request that
    // got no answer comes back through serialError() with the command path's text. A request
    // still out when the dialog goes is withdrawn from the sequence.
    void setSequence(PropertySequence *sequence);

    // Sends one request; its outcome comes back through the handlers. A request still out
    // when the next is sent, or when the dialog goes, is withdrawn.
    virtual void sendFrame(const FrameProtocol &frame);
    virtual void serialError(const QString &error) = 0;
    virtual void serialFrame(const FrameProtocol &frame) = 0;
    virtual void serialTimeout(int cmd) = 0;

    // CommandRequest::answers.
    static bool isReplyTo(const FrameProtocol &request, const FrameProtocol &candidate);
    // "命令0x0f（…）超时！"
    static QString timeoutText(int cmd);

protected:
    MSerial *serial;

private:
    void onDone(CommandRequest *request);

    RequestSlot inFlight;
    QPointer<PropertySequence> sequence;
};
