#pragma once

#include "DlgProgress.h"

// Sends one request and waits for its reply.
class DlgSingleCmd : public DlgProgress
{
    Q_OBJECT
public:
    explicit DlgSingleCmd(MSerial *serial, QWidget *parent = nullptr);

    void setFrame(const FrameProtocol &frame);
    // Sends the request, then runs the modal loop.
    int exec() override;
    // The last frame taken as the reply; a default frame when none came.
    FrameProtocol reply() const { return replyFrame; }

    void serialFrame(const FrameProtocol &frame) override;

private:
    FrameProtocol request;
    FrameProtocol replyFrame;
};
