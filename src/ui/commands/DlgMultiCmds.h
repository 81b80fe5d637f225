#pragma once

#include "DlgProgress.h"

#include <QList>

// Sends a list of requests one at a time, each after the reply to the one before, and keeps
// the replies. An abnormal reply is reported and the list goes on; a time-out or a serial
// error stops it. A reply to the timed-out request that still comes while the dialog is open
// resumes the list: nothing else has been sent since, so it answers that request alone.
class DlgMultiCmds : public DlgProgress
{
    Q_OBJECT
public:
    explicit DlgMultiCmds(MSerial *serial, QWidget *parent = nullptr);

    void setFrames(const QList<FrameProtocol> &frames);
    int exec() override;
    // Every frame taken as a reply, in order of arrival.
    QList<FrameProtocol> replies() const { return replyFrames; }

    void serialFrame(const FrameProtocol &frame) override;

private:
    void sendNext();
    void onLineFrame(const FrameProtocol &frame);

    QList<FrameProtocol> requests;
    QList<FrameProtocol> replyFrames;
    int position = 0;
    FrameProtocol current;
    // True from sending a request until its reply.
    bool awaitingReply = false;
    // The current request timed out; its late reply may still come.
    bool lateReplyAwaited = false;
};
