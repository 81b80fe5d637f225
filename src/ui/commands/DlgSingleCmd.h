#pragma once

#include "DlgProgress.h"

// Sends one request and waits for its reply.
class DlgSingleCmd : public DlgProgress
{
    Q_OBJECT
public:
    explicit DlgSingleCmd(MSerial *serial, QWidget *parent = nullptr);

    void setFrame(const FrameProtocol &frame);
    // Shown after the time-out text when no reply came.
    void setTimeoutHint(const QString &hint);
    // Sends the request, then runs the modal loop.
    int exec() override;
    // The last frame taken as the reply; a default frame when none came.
    FrameProtocol reply() const { return replyFrame; }

    void serialFrame(const FrameProtocol &frame) override;
    void serialTimeout(int cmd) override;

private:
    FrameProtocol request;
    FrameProtocol replyFrame;
    QString timeoutHint;
};
