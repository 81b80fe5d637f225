#include "ThreadSerial.h"

#include "FrameProtocalParser.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QTime>
#include <QTimer>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#endif

namespace {
const QString NotOpenText = QStringLiteral("串口没打开!");

QTime now()
{
    return QTime::currentTime();
}

// A line that has gone is reported with one text; the port's own text would carry whatever
// system error happened to come last ("Resource temporarily unavailable", ...).
QString lineLostText()
{
    return qt_error_string(EIO);
}

#ifdef Q_OS_UNIX
// A tty whose other side has gone (pseudo-terminal master closed, USB adapter unplugged) is
// hung up: poll reports HUP/ERR, or it reads as end of file (readable with nothing to read).
bool hungUp(int fd)
{
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 0) < 0)
        return false;
    if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
        return true;
    if (pfd.revents & POLLIN) {
        int available = 0;
        return ::ioctl(fd, FIONREAD, &available) < 0 || available == 0;
    }
    return false;
}
#endif

struct CutFrame
{
    QByteArray bytes;
    FrameProtocal frame;
};

// Decodes at start without copying the buffer; the parser must not outlive it unchanged.
FrameProtocalParser parseAt(const QByteArray &buffer, int start)
{
    return FrameProtocalParser(QByteArray::fromRawData(buffer.constData() + start, buffer.size() - start));
}

// An unfinished frame is false when a complete frame starts at a later header.
bool falseStart(const QByteArray &buffer, int start)
{
    for (int at = buffer.indexOf(char(0x7E), start + 1); at >= 0; at = buffer.indexOf(char(0x7E), at + 1)) {
        if (parseAt(buffer, at).error() == FrameProtocalParser::NoError)
            return true;
    }
    return false;
}

// Cuts the frames of buffer from *offset on and moves *offset past them and any garbage.
// After a failed frame (bad checksum, an unfinished frame shown to be false, or one that gets
// no more bytes) decoding resumes at the next header after its start byte, so garbage never
// costs a valid frame behind it. With keepUnfinished an unfinished frame stops the cut and
// waits for more bytes. Stops after a frame that isLast accepts, and then returns true.
bool cutFrames(const QByteArray &buffer, int *offset, bool keepUnfinished, QList<CutFrame> *frames,
               const std::function<bool(const FrameProtocal &)> &isLast)
{
    int at = *offset;
    while (at < buffer.size()) {
        const int start = buffer.indexOf(char(0x7E), at);
        if (start < 0) {
            at = buffer.size();
            break;
        }
        const FrameProtocalParser parser = parseAt(buffer, start);
        if (parser.error() == FrameProtocalParser::NoError) {
            const int size = parser.frameBytes().size();
            frames->append(CutFrame{QByteArray(buffer.constData() + start, size), parser.frame()});
            at = start + size;
            if (isLast && isLast(frames->last().frame)) {
                *offset = at;
                return true;
            }
            continue;
        }
        if (parser.error() == FrameProtocalParser::IncompleteError && keepUnfinished
            && !falseStart(buffer, start)) {
            at = start;
            break;
        }
        at = start + 1;
    }
    *offset = at;
    return false;
}
}

ThreadSerial::ThreadSerial(QObject *parent)
    : QThread(parent)
{
}

ThreadSerial::~ThreadSerial()
{
    requestInterruption();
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

void ThreadSerial::enqueueRaw(const QByteArray &data)
{
    if (!portOpen) {
        emit serialAsyncError(QSerialPort::NotOpenError, NotOpenText);
        return;
    }
    {
        QMutexLocker locker(&rawMutex);
        rawQueue.append(data);
    }
    wake();
}

void ThreadSerial::enqueueRequest(const FrameProtocal &frame, int timeout)
{
    if (!portOpen) {
        emit serialError(NotOpenText);
        return;
    }
    if (timeout == -1)
        timeout = settings.timeout;
    {
        QMutexLocker locker(&requestMutex);
        requestQueue.append(SerialRequest{frame, timeout});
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

void ThreadSerial::run()
{
    if (openPort() != 0)
        return;

    QEventLoop events;
    {
        QMutexLocker locker(&wakeMutex);
        dispatcher = QAbstractEventDispatcher::instance();
    }
    for (;;) {
        // Cleared before the queues are looked at, so that nothing queued later is missed.
        wakePending = false;
        requestMutex.lock();
        while (!requestQueue.isEmpty())
            exchange(requestQueue.takeFirst());
        if (isInterruptionRequested()) {
            requestMutex.unlock();
            break;
        }
        requestMutex.unlock();

        writeQueuedRaw();
        readIncoming();
        // Lets the port finish its asynchronous work (buffered writes, notifications).
        events.processEvents(QEventLoop::AllEvents);
    }
    {
        QMutexLocker locker(&wakeMutex);
        dispatcher = nullptr;
    }

    port->close();
    portOpen = false;
    if (resourceLost)
        emit serialAsyncError(QSerialPort::ResourceError, resourceErrorText);
}

int ThreadSerial::openPort()
{
    port.reset(new QSerialPort);
    port->setPortName(settings.portName);
    port->setBaudRate(settings.baudRate, QSerialPort::AllDirections);
    port->setDataBits(settings.dataBits);
    port->setParity(settings.parity);
    port->setStopBits(settings.stopBits);
    if (!port->open(QIODevice::ReadWrite)) {
        emit serialAsyncError(port->error(), port->errorString());
        return -1;
    }
    connect(port.data(), &QSerialPort::errorOccurred, port.data(),
            [this](QSerialPort::SerialPortError error) { slotPortError(error); },
            Qt::DirectConnection);
    portOpen = true;
    resourceLost = false;
    resourceErrorText.clear();
    emit serialOpen(port->portName());
    return 0;
}

void ThreadSerial::slotPortError(QSerialPort::SerialPortError error)
{
    // The port keeps repeating its error while the line is gone; the first report counts.
    if (resourceLost || !lineGone(error))
        return;
    resourceLost = true;
    resourceErrorText = lineLostText();
    requestInterruption();
}

bool ThreadSerial::lineGone(QSerialPort::SerialPortError error) const
{
    if (error == QSerialPort::ResourceError)
        return true;
#ifdef Q_OS_UNIX
    if (error == QSerialPort::ReadError || error == QSerialPort::WriteError)
        return hungUp(int(port->handle()));
#endif
    return false;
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
    if (!port || data.isEmpty() || resourceLost)
        return;
    if (port->write(data) != data.size()) {
        emit serialAsyncError(port->error(), port->errorString());
        return;
    }
    emit serialRawData(SerialData(data, SerialData::Sent, now()));
    emitSentFrames(data);
}

void ThreadSerial::emitSentFrames(const QByteArray &data)
{
    int used = 0;
    QList<CutFrame> frames;
    cutFrames(data, &used, false, &frames, {});
    for (const CutFrame &cut : frames) {
        emit serialFrameData(SerialData(cut.bytes, SerialData::Sent, now()));
        emit serialFrame(cut.frame);
    }
}

bool ThreadSerial::waitForBytes(int ms, bool wakeable)
{
    // The port reads and writes through its notifiers: let them run before looking.
    dispatcher->processEvents(QEventLoop::AllEvents);
    if (port->bytesAvailable() > 0)
        return true;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer timer; // only wakes the dispatcher when the time is up
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(ms);
    while (!resourceLost && !(wakeable && wakePending) && !deadline.hasExpired()) {
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        if (port->bytesAvailable() > 0)
            return true;
    }
    return false;
}

bool ThreadSerial::readBurst(int firstWaitMs, bool wakeable, const std::function<bool()> &complete)
{
    const int before = rxBuffer.size();
    bool gap = false;
    if (waitForBytes(firstWaitMs, wakeable)) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            rxBuffer += port->readAll();
            if (complete && complete())
                break;
            // A module that never pauses must not hold the loop.
            if (rxBuffer.size() - before >= burstSizeLimit || clock.elapsed() >= burstTimeLimit)
                break;
            if (!waitForBytes(readWait, false)) {
                gap = !resourceLost;
                break;
            }
        }
    } else {
        gap = !resourceLost && !(wakeable && wakePending);
    }
    if (rxBuffer.size() > before)
        emit serialRawData(SerialData(rxBuffer.mid(before), SerialData::Received, now()));
    return gap;
}

bool ThreadSerial::takeFrames(bool keepUnfinished, const std::function<bool(const FrameProtocal &)> &isLast)
{
    int used = 0;
    QList<CutFrame> frames;
    const bool last = cutFrames(rxBuffer, &used, keepUnfinished, &frames, isLast);
    rxBuffer.remove(0, used);
    for (const CutFrame &cut : frames) {
        emit serialFrameData(SerialData(cut.bytes, SerialData::Received, now()));
        emit serialFrame(cut.frame);
    }
    return last;
}

void ThreadSerial::readIncoming()
{
    // An unfinished frame is dropped only once a real gap has followed it; a burst cut by its
    // bounds or by a queued write goes on in the next pass.
    const bool gap = readBurst(readWait, true, {});
    takeFrames(!gap);
}

void ThreadSerial::exchange(const SerialRequest &request)
{
    if (!port)
        return;
    const QByteArray bytes = request.frame.toByteArray();
    if (bytes.isEmpty())
        return;
    if (resourceLost) {
        emit serialError(resourceErrorText);
        return;
    }
    if (port->write(bytes) != bytes.size()) {
        emit serialError(port->errorString());
        return;
    }
    const QTime sentAt = now();
    emit serialRawData(SerialData(bytes, SerialData::Sent, sentAt));
    emit serialFrameData(SerialData(bytes, SerialData::Sent, sentAt));

    const int cmd = request.frame.cmd;
    const QByteArray address = request.frame.firstAddress();
    const auto isReply = [cmd, &address](const FrameProtocal &fp) {
        return fp.cmd == cmd && fp.firstAddress() == address;
    };
    QElapsedTimer clock;
    clock.start();
    port->waitForBytesWritten(request.timeout);

    for (;;) {
        // Every frame up to the reply is reported; bytes behind the reply stay buffered for
        // the next reading.
        if (takeFrames(true, isReply))
            return;
        if (resourceLost) {
            emit serialError(resourceErrorText);
            return;
        }
        const qint64 left = request.timeout - clock.elapsed();
        if (left < 0) {
            emit serialTimeout(cmd);
            return;
        }
        // The burst ends with the reply's last byte rather than at the gap behind it.
        int scanned = 0;
        QList<CutFrame> seen;
        readBurst(int(left) + 1, false, [&] { return cutFrames(rxBuffer, &scanned, true, &seen, isReply); });
    }
}
