#pragma once

#include "DeviceTarget.h"
#include "FrameProtocol.h"
#include "RequestSlot.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class CommandRequest;
class FrameManager;
class MSerial;
class PropertyModel;

// Reading and writing a device's properties, as the property window and airlink-cli do it:
// frames come from the model's script and are checked before they may go out, replies become
// value lists with exactly as many values as the command has editors, and the exchanges run
// one at a time on the command path. The command-line tool waits for read() and write(); the
// property window's runner dialogs send() one request at a time and go on as answers come.
class PropertySequence : public QObject
{
    Q_OBJECT
public:
    PropertySequence(MSerial *serial, FrameManager *frames, const PropertyModel *model, QObject *parent = nullptr);

    // The device the frames go to (by its short address; the local module has none).
    void setTarget(const DeviceTarget &device) { target = device; }
    DeviceTarget deviceTarget() const { return target; }
    // Reply time-out of the exchanges; -1 is the port's own.
    void setTimeout(int timeoutMs) { timeout = timeoutMs; }

    // A read request of cmd to the target; false with error when the script built a frame of
    // another command (nothing may be sent then).
    bool readRequest(int cmd, FrameProtocol &request, QString &error);
    // A write request; false with error when the script could not build one.
    bool writeRequest(int cmd, const QStringList &values, FrameProtocol &request, QString &error);
    // The values of a normal reply; false with error unless the script gave one per editor.
    bool valuesOf(const FrameProtocol &reply, QStringList &values, QString &error);

    // Reads the commands: base properties from one 0x0F reply, the others one by one. Values
    // as the script gives them; failures per command in errors. 0 when every command was read.
    int read(const QList<int> &codes, QMap<int, QStringList> &values, QMap<int, QString> &errors);
    // Writes one command; empty on success, else why not (nothing sent when it could not be built).
    QString write(int cmd, const QStringList &values);

    // One request without waiting for it: replied() with its answer (normal or abnormal), or
    // failed() with the command path's text (time-out, line error; at once after stop()). A
    // request still out is withdrawn first.
    void send(const FrameProtocol &request);

public slots:
    // Nothing more is sent: the exchange under way still ends, the later ones are refused.
    void stop() { stopped = true; }
    // Withdraws the request send() has out: its answer is no longer awaited and nothing is
    // reported for it. Later requests go out as before.
    void cancel();

signals:
    // The answer to send()'s request.
    void replied(const FrameProtocol &reply);
    // send()'s request got no answer, with the command path's text.
    void failed(const QString &text);
    // Before each exchange of read().
    void progress(int done, int total);
    // An exchange that failed, with the command path's text.
    void exchangeFailed(const QString &text);

private:
    // One exchange; 0 with the reply, -1 (and exchangeFailed, lastError) otherwise.
    int exchange(const FrameProtocol &request, FrameProtocol &reply);
    QString stoppedText(int cmd) const;
    void onSent(CommandRequest *request);

    MSerial *serial;
    FrameManager *frames;
    const PropertyModel *model;
    DeviceTarget target;
    int timeout = -1;
    bool stopped = false;
    // send()'s exchange, until it ends or is withdrawn.
    RequestSlot pending;
    // Why the last exchange failed, in the command path's words (time-out, closed line, ...).
    QString lastError;
};
