#pragma once

#include "FrameProtocol.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include "SerialEvent.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CommandRequest;
class ThreadSerial;

// The one way into the serial port for the whole program. Lives in the main thread, owns the
// worker and re-emits its reports there, so windows never see the worker.
class MSerial : public QObject
{
    Q_OBJECT
public:
    explicit MSerial(QObject *parent = nullptr);
    // Waits for the worker, which first finishes the exchanges already queued.
    ~MSerial() override;

    // Always 0; the outcome arrives as serialOpen or serialAsyncError.
    int open(const SerialSettings &settings);
    bool isOpen() const;
    // The port closes once the queued exchanges are done; no signal confirms it.
    void close();
    // Raw bytes, written as they are.
    void write(const QByteArray &data);
    // One exchange whose outcome only the facade's reports tell (serialTimeout, serialError);
    // timeout -1 means the time-out of the port settings.
    void write(const FrameProtocol &frame, int timeout);
    // One request with its own handle, owned by parent; it never blocks the caller and always
    // ends through the handle's done(), later (never inside this call). A closed or lost line
    // ends it with the line's error. timeout -1 means the time-out of the port settings.
    CommandRequest *request(const FrameProtocol &frame, int timeout, QObject *parent);
    // Ends every pending request as cancelled (an interrupted program).
    void cancelAll();
    // Reports now what the worker has already handed over (frames that arrived before this
    // call), rather than at the event loop's next turn.
    void deliverArrived();

    // How the owner names the commands of the module on this line (its model's table); each
    // request takes it along, and its time-out and refusal texts are made from it where the
    // request is owned. Without it commands are named by the program's default naming.
    void setCommandNames(std::function<QString(int)> names) { commandNames = std::move(names); }
    QString commandName(int cmd) const;

signals:
    void serialOpen(const QString &com);
    void serialAsyncError(int code, const QString &error);
    void serialError(const QString &error);
    // Every frame received or found in raw bytes written, answers included.
    void serialFrame(const FrameProtocol &fp);
    // For display: a request ended without its reply. Sequences use their handles.
    void serialTimeout(int cmd);
    void serialRawData(const SerialData &data);
    void serialFrameData(const SerialData &data);

private:
    friend class CommandRequest;
    void withdraw(quint64 id);
    void onEvents(const SerialEvents &batch);
    void endRequest(const SerialEvent &event);

    ThreadSerial *thread = nullptr;
    QHash<quint64, QPointer<CommandRequest>> pending;
    quint64 lastId = 0;
    std::function<QString(int)> commandNames;
};
