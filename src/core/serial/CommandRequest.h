#pragma once

#include "FrameProtocol.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class MSerial;

// The handle of one request on the serial line. It ends exactly once (done()): with its reply,
// an abnormal reply, its own time-out counted from when it was written, the line's error, or
// a cancel. A reply answers it when it is a response (normal or abnormal) with the request's
// command code and first address that arrives while the request is out (for a property
// command, also with its read/write bit); active reports never do, and a reply arriving after
// the end is only a frame on the line.
class CommandRequest : public QObject
{
    Q_OBJECT
public:
    enum Outcome { Pending = 0, Replied = 1, Abnormal = 2, TimedOut = 3, LineError = 4, Cancelled = 5 };
    Q_ENUM(Outcome)

    // A pending request is withdrawn when its handle goes away.
    ~CommandRequest() override;

    // The one matching rule of the program.
    static bool answers(const FrameProtocol &request, const FrameProtocol &reply);
    // "命令0x0f（…）超时！"
    static QString timeoutText(int cmd);

    const FrameProtocol &frame() const { return request; }
    int cmd() const { return request.cmd; }
    // The reply (normal or abnormal); a default frame otherwise.
    const FrameProtocol &reply() const { return answer; }
    Outcome outcome() const { return result; }
    bool isDone() const { return result != Pending; }
    // Replied or Abnormal: the module answered.
    bool isAnswered() const { return result == Replied || result == Abnormal; }
    // What went wrong, for the operator: the abnormal-reply, time-out or line text.
    QString errorString() const { return errorText; }

    // Ends the request now as Cancelled; it is taken out of the queue, and a reply still on
    // its way answers nothing.
    void cancel();

signals:
    void done(CommandRequest *request);

private:
    friend class MSerial;
    CommandRequest(MSerial *serial, const FrameProtocol &frame, QObject *parent);
    void finish(Outcome outcome, const FrameProtocol &reply, const QString &text);

    QPointer<MSerial> serial;
    FrameProtocol request;
    FrameProtocol answer;
    Outcome result = Pending;
    QString errorText;
    quint64 id = 0;
    // The owner's naming of commands, taken from the facade when the request was made.
    std::function<QString(int)> names;
};
