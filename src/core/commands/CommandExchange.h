#pragma once

#include "FrameProtocol.h"
#include "RequestSlot.h"

#include <QList>
#include <QObject>
#include <QString>

class CommandRequest;
class MSerial;

// Runs request frames over the serial facade one at a time and collects the replies; each
// request is answered through its own handle (CommandRequest). An abnormal response is a reply
// too (the caller decides what it means); a time-out or a line error ends the run.
class CommandExchange : public QObject
{
    Q_OBJECT
public:
    explicit CommandExchange(MSerial *serial, QObject *parent = nullptr);

    // CommandRequest::answers.
    static bool isReplyTo(const FrameProtocol &request, const FrameProtocol &candidate);
    // "命令0x0f（…）超时！"
    static QString timeoutText(int cmd);

    // Starts the run; finished() follows once every request was answered or one failed.
    // timeout -1 is the time-out of the port settings.
    void start(const QList<FrameProtocol> &requests, int timeout = -1);
    // Blocks in a local event loop until the run ends; 0 when every request was answered.
    int run(const QList<FrameProtocol> &requests, int timeout = -1);
    // One request, one reply; 0 with reply filled, -1 with errorString().
    int exchange(const FrameProtocol &request, FrameProtocol &reply, int timeout = -1);
    void abort();

    bool isRunning() const { return running; }
    QList<FrameProtocol> replies() const { return answers; }
    QString errorString() const { return errorText; }

signals:
    void replied(int index, const FrameProtocol &reply);
    void finished(int status);

private:
    void sendNext();
    void fail(const QString &text);
    void onDone(CommandRequest *request);

    MSerial *serial;
    RequestSlot pendingRequest;
    QList<FrameProtocol> requests;
    QList<FrameProtocol> answers;
    QString errorText;
    int timeoutMs = -1;
    int current = -1;
    bool running = false;
};
