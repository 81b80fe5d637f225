/*
 * Owns a serial port that lives entirely in the worker thread. Other threads only append to two
 * mutex-guarded queues; run() opens the port and then loops, first carrying out the queued
 * requests with their wait for a reply, then writing one raw chunk, then reading what came in.
 * Received bytes gather in rxBuffer, which exchange() and readIncoming() share, so a frame begun
 * in one can be completed in the other. Results leave as signals. A lost line sets resourceLost
 * and requests interruption, which ends the loop.
 */
#include "ThreadSerial.h"

#include "FrameProtocalParser.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QTime>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#endif

namespace {
const QString NotOpenText = QStringLiteral("串口没打开!");

QTime now()
{
    return QTime::currentTime();
}

#ifdef Q_OS_UNIX
// A tty whose other side has gone (pseudo-terminal master closed, USB adapter unplugged) is
// hung up: poll reports HUP/ERR, or it reads as end of file (readable with nothing to read).
bool hungUp(int fd)
{
    pollfd pfd{fd, POLLIN, 0};
    // A poll that itself fails proves nothing about the line, so it counts as still connected.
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
}

ThreadSerial::ThreadSerial(QObject *parent)
    : QThread(parent)
{
}

ThreadSerial::~ThreadSerial()
{
    // run() uses this object's members, so the destructor blocks until the loop has noticed the
    // interruption and returned.
    requestInterruption();
    quit();
    wait();
}

void ThreadSerial::setSettings(const SerialSettings &newSettings)
{
    // The port parameters are read only in openPort(), so a change during a run takes effect at
    // the next start. The default time-out is read with each request that asks for it.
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
    QMutexLocker locker(&rawMutex);
    rawQueue.append(data);
}

void ThreadSerial::enqueueRequest(const FrameProtocal &frame, int timeout)
{
    if (!portOpen) {
        emit serialError(NotOpenText);
        return;
    }
    if (timeout == -1)
        timeout = settings.timeout;
    QMutexLocker locker(&requestMutex);
    requestQueue.append(SerialRequest{frame, timeout});
}

void ThreadSerial::run()
{
    if (openPort() != 0)
        return;

    QEventLoop events;
    for (;;) {
        requestMutex.lock();
        // The queue is drained before the interruption is looked at, so after a line loss each
        // waiting request still gets its serialError. The lock is held through the exchanges, so
        // enqueueRequest() in another thread waits until they are done.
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

    port->close();
    portOpen = false;
    // Reported only after the port is closed and portOpen is false, so a receiver finds the port
    // already closed.
    if (resourceLost)
        emit serialAsyncError(QSerialPort::ResourceError, resourceErrorText);
}

int ThreadSerial::openPort()
{
    // Created here, in the worker thread, because a QSerialPort has to be used in the thread it
    // belongs to.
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
    // Connected after open(), so a failed open is reported once, above. The direct connection runs
    // the handler at once in the worker thread, although this QThread object itself belongs to the
    // thread that created it.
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
    // A hang-up arrives as a read error with a stale errno text; name it for what it is.
    resourceErrorText = error == QSerialPort::ResourceError ? port->errorString() : qt_error_string(EIO);
    requestInterruption();
}

bool ThreadSerial::lineGone(QSerialPort::SerialPortError error) const
{
    if (error == QSerialPort::ResourceError)
        return true;
#ifdef Q_OS_UNIX
    // A read or write error alone may be passing; it counts as a loss only when the descriptor is
    // hung up as well.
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
        // Whole chunks are joined, never split. Were mergeLimit 1000, waiting chunks of 600, 300
        // and 200 would go out as 900, with 200 left for the next pass. A first chunk above the
        // limit is still sent whole.
        while (!rawQueue.isEmpty() && chunk.size() + rawQueue.first().size() <= mergeLimit)
            chunk += rawQueue.takeFirst();
    }
    writeRaw(chunk);
}

void ThreadSerial::writeRaw(const QByteArray &data)
{
    if (!port || data.isEmpty())
        return;
    if (port->write(data) != data.size()) {
        emit serialAsyncError(port->error(), port->errorString());
        return;
    }
    emit serialRawData(SerialData(data, SerialData::Sent, now()));
    emitSentFrames(data);
}

void ThreadSerial::emitSentFrames(QByteArray data)
{
    // The loop ends only because remaining() gets shorter with each pass; bytes that form no valid
    // frame are dropped without a signal.
    while (!data.isEmpty()) {
        const FrameProtocalParser parser(data);
        if (parser.error() == FrameProtocalParser::NoError) {
            emit serialFrameData(SerialData(parser.frameBytes(), SerialData::Sent, now()));
            emit serialFrame(parser.frame());
        }
        data = parser.remaining();
    }
}

QByteArray ThreadSerial::readBurst(bool *cut)
{
    *cut = false;
    if (resourceLost) {
        // The line is gone; the port would only repeat its error, so just let the time pass.
        msleep(readWait);
        return QByteArray();
    }
    // Fetches what is already buffered, since waitForReadyRead() waits for new data only.
    QByteArray bytes = port->readAll();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // A steady stream never falls silent, so size and time bound the burst. The cut flag tells
        // the caller that more may follow directly.
        if (bytes.size() >= burstSizeLimit || clock.elapsed() >= burstTimeLimit) {
            *cut = true;
            break;
        }
        // Silence for readWait marks the natural end of a burst, and cut stays false.
        if (!port->waitForReadyRead(readWait))
            break;
        bytes += port->readAll();
    }
    return bytes;
}

void ThreadSerial::readIncoming()
{
    bool cut = false;
    const QByteArray bytes = readBurst(&cut);
    if (!bytes.isEmpty()) {
        emit serialRawData(SerialData(bytes, SerialData::Received, now()));
        rxBuffer += bytes;
    }
    while (!rxBuffer.isEmpty()) {
        const FrameProtocalParser parser(rxBuffer);
        // A burst cut short by the bounds goes on in the next pass: keep its unfinished frame.
        if (cut && parser.error() == FrameProtocalParser::IncompleteError)
            break;
        if (parser.error() == FrameProtocalParser::NoError) {
            emit serialFrameData(SerialData(parser.frameBytes(), SerialData::Received, now()));
            emit serialFrame(parser.frame());
        }
        // After a burst that ended in silence, an unfinished frame is not waited for; the parser's
        // remaining() decides what is kept.
        rxBuffer = parser.remaining();
    }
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
    QElapsedTimer clock;
    clock.start();
    // The clock is already running, so time spent writing counts towards the time-out.
    port->waitForBytesWritten(request.timeout);

    for (;;) {
        // Checked only between bursts. With a time-out of 500 ms, a burst begun at 490 ms is still
        // read to its end, and a reply in it is accepted.
        if (clock.elapsed() > request.timeout) {
            emit serialTimeout(cmd);
            return;
        }
        bool cut = false;
        const QByteArray received = readBurst(&cut);
        if (!received.isEmpty()) {
            emit serialRawData(SerialData(received, SerialData::Received, now()));
            rxBuffer += received;
        }
        // Every complete frame of the burst is looked at before reading on, so that a reply
        // behind other traffic is not left waiting in the buffer until the time-out.
        while (!rxBuffer.isEmpty()) {
            const FrameProtocalParser parser(rxBuffer);
            if (parser.error() == FrameProtocalParser::IncompleteError)
                break;
            // Advanced before the signals and the return, so bytes behind the matching reply stay
            // for the next exchange or readIncoming().
            rxBuffer = parser.remaining();
            if (parser.error() != FrameProtocalParser::NoError)
                continue;
            const FrameProtocal reply = parser.frame();
            emit serialFrameData(SerialData(parser.frameBytes(), SerialData::Received, now()));
            emit serialFrame(reply);
            // Other frames are passed on as signals but do not end the wait; the reply needs the
            // same command and first address.
            if (reply.cmd == cmd && reply.firstAddress() == address)
                return;
        }
    }
}
