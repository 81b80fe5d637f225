#pragma once

#include "DlgProgress.h"

#include <QList>

// Sends a list of requests one at a time, each after the reply to the one before, and keeps
// the replies. An abnormal reply is reported and the list goes on; a time-out or a serial
// error stops it.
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

    QList<FrameProtocol> requests;
    QList<FrameProtocol> replyFrames;
    int position = 0;
    FrameProtocol current;
    // True from sending a request until its reply.
    bool awaitingReply = false;
};
