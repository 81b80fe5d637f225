/*
 * Passes requests from the main thread to the serial worker and turns the worker's reports into
 * signals and finished handles. A request gets an id, goes into the worker's queue and waits in
 * pending; onEvents() later receives its end and endRequest() finishes the handle with that id. Id
 * 0 marks an exchange without a handle, which the facade's signals alone report.
 */
#include "MSerial.h"

#include "SerialPortList.h"
#include "CommandRequest.h"
#include "DeviceErrors.h"
#include "ThreadSerial.h"

#include <QCoreApplication>
#include <QSerialPort>

namespace {
// How long open() waits for a worker that has closed its port but not yet ended.
constexpr unsigned long FinishingWait = 1000;
}

MSerial::MSerial(QObject *parent)
    : QObject(parent), thread(new ThreadSerial)
{
    connect(thread, &ThreadSerial::serialOpen, this, &MSerial::serialOpen);
    connect(thread, &ThreadSerial::serialAsyncError, this, &MSerial::serialAsyncError);
    connect(thread, &ThreadSerial::events, this, &MSerial::onEvents);
}

MSerial::~MSerial()
{
    thread->stop();
    thread->quit();
    // The worker must have ended before it is deleted, since destroying a running QThread aborts
    // the program.
    thread->wait();
    delete thread;
}

// An open port is refused at once; a worker that is only winding down may block the caller for up
// to FinishingWait milliseconds.
int MSerial::open(const SerialSettings &settings)
{
    // Starting a thread that still runs would be silently ignored; say so instead.
    if (thread->isRunning() && (thread->isOpen() || !thread->wait(FinishingWait))) {
        emit serialAsyncError(QSerialPort::OpenError, QStringLiteral("Device is already open"));
        return 0;
    }
    // A port remembered by its adapter's by-id link opens the device it points at now, so the
    // lock file and the reports carry the device's own name.
    SerialSettings device = settings;
    device.portName = SerialPortList::resolve(settings.portName);
    thread->setSettings(device);
    thread->start();
    return 0;
}

bool MSerial::isOpen() const
{
    return thread->isOpen();
}

void MSerial::close()
{
    thread->stop();
}

void MSerial::write(const QByteArray &data)
{
    thread->enqueueRaw(data);
}

void MSerial::write(const FrameProtocol &frame, int timeout)
{
    const QString refusal = thread->enqueueRequest(frame, timeout, 0);
    if (!refusal.isEmpty())
        emit serialError(refusal);
}

CommandRequest *MSerial::request(const FrameProtocol &frame, int timeout, QObject *parent)
{
    auto *handle = new CommandRequest(this, frame, parent);
    // Counting starts at 1, which keeps 0 free for write().
    handle->id = ++lastId;
    handle->names = commandNames;
    const QString refusal = thread->enqueueRequest(frame, timeout, handle->id);
    if (refusal.isEmpty()) {
        pending.insert(handle->id, handle);
        return handle;
    }
    emit serialError(refusal);
    // Ends later, as every request does, so that callers never see done() inside request().
    QPointer<CommandRequest> guard(handle);
    // The guard covers a handle deleted before this runs. If it was cancelled meanwhile, finish()
    // ignores the second end.
    QMetaObject::invokeMethod(this, [guard, refusal] {
        if (guard)
            guard->finish(CommandRequest::LineError, FrameProtocol(), refusal);
    }, Qt::QueuedConnection);
    return handle;
}

QString MSerial::commandName(int cmd) const
{
    return commandNames ? commandNames(cmd) : ::commandName(cmd);
}

void MSerial::cancelAll()
{
    // Works on a copy, because each cancel() removes its entry from pending through withdraw().
    // Requests that a done() slot makes during the loop are not cancelled.
    const QList<QPointer<CommandRequest>> handles = pending.values();
    for (const QPointer<CommandRequest> &handle : handles) {
        if (handle)
            handle->cancel();
    }
}

void MSerial::deliverArrived()
{
    // Delivers the queued calls to this object alone, including refusals that request() has put
    // off, so done() can fire inside this call.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void MSerial::withdraw(quint64 id)
{
    // The worker is told only about ids still pending; a refused request was never entered, so
    // cancelling it stops here.
    if (pending.remove(id) > 0)
        thread->withdraw(id);
}

void MSerial::onEvents(const SerialEvents &batch)
{
    for (const SerialEvent &event : batch) {
        switch (event.type) {
        case SerialEvent::Traffic:
            emit serialRawData(event.data);
            break;
        case SerialEvent::Frame:
            emit serialFrameData(event.data);
            emit serialFrame(event.frame);
            break;
        case SerialEvent::RequestSent:
            emit serialRawData(event.data);
            emit serialFrameData(event.data);
            break;
        case SerialEvent::RequestEnded:
            endRequest(event);
            break;
        }
    }
}

void MSerial::endRequest(const SerialEvent &event)
{
    if (event.outcome == CommandRequest::TimedOut)
        emit serialTimeout(event.cmd);
    else if (event.outcome == CommandRequest::LineError)
        emit serialError(event.text);
    if (event.request == 0)
        return;
    // Taken out before finish(), so a slot on done() no longer finds the request pending. A
    // withdrawn id yields a null handle, and its late end is dropped.
    const QPointer<CommandRequest> handle = pending.take(event.request);
    if (handle)
        handle->finish(CommandRequest::Outcome(event.outcome), event.frame, event.text);
}
