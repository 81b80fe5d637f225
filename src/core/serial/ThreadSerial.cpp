#include "ThreadSerial.h"

#include "CommandRequest.h"
#include "DeviceErrors.h"
#include "FrameProtocolParser.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

#include <cerrno>

namespace {
const char *const NotOpenText = QT_TRANSLATE_NOOP("ThreadSerial", "串口没打开!");

// A line that has gone is reported with one text; the port's own text would carry whatever
// system error happened to come last ("Resource temporarily unavailable", ...).
QString lineLostText()
{
    return qt_error_string(EIO);
}

// Decodes at start without copying the buffer; the parser must not outlive it unchanged.
FrameProtocolParser parseAt(const QByteArray &buffer, int start)
{
    return FrameProtocolParser(QByteArray::fromRawData(buffer.constData() + start, buffer.size() - start));
}

SerialEvent trafficEvent(SerialEvent::Type type, const QByteArray &bytes, int direction, const QTime &at)
{
    SerialEvent event;
    event.type = type;
    event.data = SerialData(bytes, direction, at);
    return event;
}
}

ThreadSerial::ThreadSerial(QObject *parent)
    : QThread(parent)
{
    qRegisterMetaType<SerialEvents>("SerialEvents");
}

ThreadSerial::~ThreadSerial()
{
    stop();
    quit();
    wait();
}

void ThreadSerial::setSettings(const SerialSettings &newSettings)
{
    settings = newSettings;
}

bool ThreadSerial::isOpen() const
{
    return portOpen;
}

void ThreadSerial::stop()
{
    requestInterruption();
    wake();
}

void ThreadSerial::enqueueRaw(const QByteArray &data)
{
    bool taken = false;
    {
        // Decided under the queue's lock: the worker drops what is queued when its line ends,
        // and nothing may slip in behind that to go out on the next line.
        QMutexLocker locker(&rawMutex);
        // After a close is asked for nothing new is taken, so the close cannot be held off.
        if (rawAccepting && !isInterruptionRequested()) {
            rawQueue.append(data);
            taken = true;
        }
    }
    if (!taken) {
        emit serialAsyncError(QSerialPort::NotOpenError, tr(NotOpenText));
        return;
    }
    wake();
}

QString ThreadSerial::enqueueRequest(const FrameProtocol &frame, int timeout, quint64 id)
{
    if (timeout == -1)
        timeout = settings.timeout;
    {
        QMutexLocker locker(&requestMutex);
        if (!accepting)
            return refusalText.isEmpty() ? tr(NotOpenText) : refusalText;
        requestQueue.append(SerialRequest{frame, qMax(0, timeout), id});
    }
    wake();
    return QString();
}

void ThreadSerial::withdraw(quint64 id)
{
    {
        QMutexLocker locker(&requestMutex);
        for (int i = 0; i < requestQueue.size(); ++i) {
            if (requestQueue.at(i).id == id) {
                requestQueue.removeAt(i);
                return;
            }
        }
        withdrawn.append(id);
    }
    wake();
}

void ThreadSerial::wake()
{
    wakePending = true;
    QMutexLocker locker(&wakeMutex);
    if (dispatcher)
        dispatcher->wakeUp();
}

QTime ThreadSerial::stamp() const
{
    return startTime.addMSecs(int(clock.elapsed() % (24 * 3600 * 1000)));
}

void ThreadSerial::run()
{
    startTime = QTime::currentTime();
    clock.start();
    outstanding = Outstanding();
    batch.clear();
    if (openPort() != 0)
        return;

    {
        QMutexLocker locker(&wakeMutex);
        dispatcher = QAbstractEventDispatcher::instance();
    }
    for (;;) {
        // Cleared before the queues are looked at, so that nothing queued later is missed.
        wakePending = false;
        checkWithdrawn();
        if (outstanding.active && clock.elapsed() >= outstanding.deadline)
            // Outcome and code only: the text is made where the request is owned, from that
            // side's names of the commands.
            endRequest(CommandRequest::TimedOut, FrameProtocol(), QString());
        if (!outstanding.active && !resourceLost)
            startNextRequest();
        writeQueuedRaw();
        readIncoming();
        flush();
        if (finishing())
            break;
        if (!wakePending)
            waitForBytes(nextWait());
    }
    {
        QMutexLocker locker(&wakeMutex);
        dispatcher = nullptr;
    }

    // Bytes queued for this line and not yet written belong to it: a later open starts with
    // an empty queue, so nothing from before a loss or a close reaches the next line.
    {
        QMutexLocker locker(&rawMutex);
        rawAccepting = false;
        rawQueue.clear();
    }
    link->close();
    // Let go in this thread, where its notifiers live.
    link.reset();
    portOpen = false;
    if (resourceLost) {
        if (outstanding.active)
            endRequest(CommandRequest::LineError, FrameProtocol(), resourceErrorText);
        failQueued(resourceErrorText);
        flush();
        emit serialAsyncError(QSerialPort::ResourceError, resourceErrorText);
    }
}

int ThreadSerial::openPort()
{
    link = SerialLink::forPort(settings.portName);
    if (!link->open(settings)) {
        emit serialAsyncError(link->failureCode(), link->errorString());
        link.reset();
        return -1;
    }
    connect(link.get(), &SerialLink::lost, link.get(), [this] { onLinkLost(); }, Qt::DirectConnection);
    resourceLost = false;
    resourceErrorText.clear();
    {
        QMutexLocker locker(&requestMutex);
        accepting = true;
        refusalText.clear();
        withdrawn.clear();
    }
    {
        QMutexLocker locker(&rawMutex);
        rawAccepting = true;
    }
    portOpen = true;
    emit serialOpen(link->name());
    return 0;
}

bool ThreadSerial::finishing()
{
    if (resourceLost) {
        QMutexLocker locker(&requestMutex);
        accepting = false;
        refusalText = resourceErrorText;
        return true;
    }
    // A close lets the requests and raw bytes already queued go out first.
    if (!isInterruptionRequested() || outstanding.active)
        return false;
    {
        QMutexLocker rawLocker(&rawMutex);
        if (!rawQueue.isEmpty())
            return false;
    }
    QMutexLocker locker(&requestMutex);
    if (!requestQueue.isEmpty())
        return false;
    accepting = false;
    refusalText = tr(NotOpenText);
    return true;
}

void ThreadSerial::failQueued(const QString &text)
{
    QList<SerialRequest> queued;
    {
        QMutexLocker locker(&requestMutex);
        queued.swap(requestQueue);
    }
    for (const SerialRequest &request : queued) {
        SerialEvent event;
        event.type = SerialEvent::RequestEnded;
        event.request = request.id;
        event.cmd = request.frame.cmd;
        event.outcome = CommandRequest::LineError;
        event.text = text;
        batch.append(event);
    }
}

void ThreadSerial::checkWithdrawn()
{
    QMutexLocker locker(&requestMutex);
    if (withdrawn.isEmpty())
        return;
    if (outstanding.active && withdrawn.contains(outstanding.request.id))
        outstanding.active = false;
    withdrawn.clear();
}

void ThreadSerial::startNextRequest()
{
    {
        QMutexLocker locker(&requestMutex);
        if (requestQueue.isEmpty())
            return;
        outstanding.request = requestQueue.takeFirst();
        outstanding.active = true;
    }
    const QByteArray bytes = outstanding.request.frame.toByteArray();
    if (bytes.isEmpty()) {
        endRequest(CommandRequest::LineError, FrameProtocol(), tr("命令%1无法编码").arg(commandName(outstanding.request.frame.cmd)));
        return;
    }
    if (!link->write(bytes)) {
        endRequest(CommandRequest::LineError, FrameProtocol(), link->errorString());
        return;
    }
    // The request's own time-out runs from here, whatever else the loop does meanwhile.
    outstanding.deadline = clock.elapsed() + outstanding.request.timeout;
    batch.append(trafficEvent(SerialEvent::RequestSent, bytes, SerialData::Sent, stamp()));
}

void ThreadSerial::endRequest(int outcome, const FrameProtocol &reply, const QString &text)
{
    SerialEvent event;
    event.type = SerialEvent::RequestEnded;
    event.request = outstanding.request.id;
    event.cmd = outstanding.request.frame.cmd;
    event.outcome = outcome;
    event.frame = reply;
    event.text = text;
    batch.append(event);
    outstanding.active = false;
}

void ThreadSerial::flush()
{
    if (batch.isEmpty())
        return;
    emit events(batch);
    batch.clear();
}

void ThreadSerial::onLinkLost()
{
    resourceLost = true;
    // A local line that has gone is said with one text, whatever system error came last
    // ("Resource temporarily unavailable", ...); a network one in its own words.
    resourceErrorText = SerialLink::isNetworkName(settings.portName) ? link->errorString() : lineLostText();
    requestInterruption();
}

void ThreadSerial::writeQueuedRaw()
{
    QMutexLocker locker(&rawMutex);
    if (rawQueue.isEmpty())
        return;
    QByteArray chunk = rawQueue.takeFirst();
    // Catch up with a sender that queues faster than we write.
    if (rawQueue.size() > mergeThreshold) {
        while (!rawQueue.isEmpty() && chunk.size() + rawQueue.first().size() <= mergeLimit)
            chunk += rawQueue.takeFirst();
    }
    // One write per pass; what is left goes out in the next pass without an idle wait.
    if (!rawQueue.isEmpty())
        wakePending = true;
    writeRaw(chunk);
}

void ThreadSerial::writeRaw(const QByteArray &data)
{
    if (!link || data.isEmpty() || resourceLost)
        return;
    if (!link->write(data)) {
        emit serialAsyncError(QSerialPort::WriteError, link->errorString());
        return;
    }
    const QTime at = stamp();
    batch.append(trafficEvent(SerialEvent::Traffic, data, SerialData::Sent, at));
    emitSentFrames(data, at);
}

void ThreadSerial::emitSentFrames(const QByteArray &data, const QTime &at)
{
    int pos = 0;
    while (pos < data.size()) {
        const int start = data.indexOf(char(0x7E), pos);
        if (start < 0)
            break;
        const FrameProtocolParser parser = parseAt(data, start);
        if (parser.error() != FrameProtocolParser::NoError) {
            pos = start + 1;
            continue;
        }
        const int size = parser.frameBytes().size();
        SerialEvent event = trafficEvent(SerialEvent::Frame, data.mid(start, size), SerialData::Sent, at);
        event.frame = parser.frame();
        batch.append(event);
        pos = start + size;
    }
}

bool ThreadSerial::waitForBytes(qint64 ms)
{
    // The port reads and writes through its notifiers: let them run before looking.
    dispatcher->processEvents(QEventLoop::AllEvents);
    if (link->bytesAvailable() > 0 || ms <= 0)
        return link->bytesAvailable() > 0;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer timer; // only wakes the dispatcher when the time is up
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(int(ms));
    while (!resourceLost && !wakePending && !deadline.hasExpired()) {
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        if (link->bytesAvailable() > 0)
            return true;
    }
    return false;
}

qint64 ThreadSerial::nextWait() const
{
    const qint64 now = clock.elapsed();
    qint64 wait = readWait;
    if (outstanding.active)
        wait = qMin(wait, outstanding.deadline - now);
    if (!rxBuffer.isEmpty())
        wait = qMin(wait, lastReceived + unfinishedWait - now);
    return qMax<qint64>(0, wait);
}

void ThreadSerial::readIncoming()
{
    if (!link)
        return;
    dispatcher->processEvents(QEventLoop::AllEvents);
    const QByteArray bytes = link->readAll();
    if (!bytes.isEmpty()) {
        const QTime at = stamp();
        lastReceived = clock.elapsed();
        batch.append(trafficEvent(SerialEvent::Traffic, bytes, SerialData::Received, at));
        rxBuffer += bytes;
        cutFrames(at);
        return;
    }
    // Only silence gives up an unfinished frame; what follows its start byte is read again.
    if (!rxBuffer.isEmpty() && clock.elapsed() - lastReceived >= unfinishedWait) {
        const QTime at = stamp();
        while (!rxBuffer.isEmpty()) {
            rxBuffer.remove(0, 1);
            cutFrames(at);
        }
    }
}

bool ThreadSerial::streamBehind(int start) const
{
    int at = rxBuffer.indexOf(char(0x7E), start + 1);
    if (at < 0)
        return false;
    int whole = 0;
    while (at < rxBuffer.size()) {
        if (rxBuffer.at(at) != char(0x7E))
            return false;
        const FrameProtocolParser parser = parseAt(rxBuffer, at);
        if (parser.error() == FrameProtocolParser::IncompleteError)
            break;
        if (parser.error() != FrameProtocolParser::NoError)
            return false;
        ++whole;
        at += parser.frameBytes().size();
    }
    return whole >= strayFrames;
}

void ThreadSerial::cutFrames(const QTime &at)
{
    int pos = 0;
    while (pos < rxBuffer.size()) {
        const int start = rxBuffer.indexOf(char(0x7E), pos);
        if (start < 0) {
            pos = rxBuffer.size();
            break;
        }
        const FrameProtocolParser parser = parseAt(rxBuffer, start);
        if (parser.error() == FrameProtocolParser::IncompleteError) {
            // Later bytes can still complete it, whatever a later 0x7E seems to start; only a
            // line that has gone on as a stream of whole frames shows it was a stray header.
            if (!streamBehind(start)) {
                pos = start;
                break;
            }
            pos = start + 1;
            continue;
        }
        if (parser.error() != FrameProtocolParser::NoError) {
            pos = start + 1;
            continue;
        }
        const int size = parser.frameBytes().size();
        SerialEvent event = trafficEvent(SerialEvent::Frame, rxBuffer.mid(start, size), SerialData::Received, at);
        event.frame = parser.frame();
        batch.append(event);
        pos = start + size;
        if (outstanding.active && CommandRequest::answers(outstanding.request.frame, event.frame)) {
            const bool abnormal = event.frame.kind() == FrameProtocol::KindAbnormalResponse;
            endRequest(abnormal ? CommandRequest::Abnormal : CommandRequest::Replied, event.frame, QString());
        }
    }
    rxBuffer.remove(0, pos);
}
