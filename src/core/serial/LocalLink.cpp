#include "LocalLink.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#endif

namespace {
// The short reason of a refused open; PortAccess names who holds the port.
const char *const InUseText = QT_TRANSLATE_NOOP("ThreadSerial", "串口正被其他程序占用");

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
}

bool LocalLink::open(const SerialSettings &settings)
{
    port.setPortName(settings.portName);
    shownName = port.portName();
    // Our own lock first: the port library's lock judges any other program's lock stale and
    // would remove it. The library then opens the device by its real path, so that its lock
    // is the same file as ours.
    const QString device = QFileInfo(settings.portName).canonicalFilePath();
    if (!portLock.acquire(settings.portName)) {
        code = QSerialPort::PermissionError;
        text = QCoreApplication::translate("ThreadSerial", InUseText);
        return false;
    }
    if (!device.isEmpty())
        port.setPortName(device);
    port.setBaudRate(settings.baudRate, QSerialPort::AllDirections);
    port.setDataBits(settings.dataBits);
    port.setParity(settings.parity);
    port.setStopBits(settings.stopBits);
    port.setFlowControl(settings.flowControl);
    if (!port.open(QIODevice::ReadWrite)) {
        portLock.release();
        code = port.error();
        text = port.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    // Exclusive from here on: a program that takes no lock file, or another open of the same
    // device by another path, is refused (TIOCEXCL does not stop root; a flock does).
    const int fd = int(port.handle());
    ::ioctl(fd, TIOCEXCL);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        port.close();
        portLock.release();
        code = QSerialPort::PermissionError;
        text = QCoreApplication::translate("ThreadSerial", InUseText);
        return false;
    }
#endif
    connect(&port, &QSerialPort::errorOccurred, this, &LocalLink::onError, Qt::DirectConnection);
    return true;
}

void LocalLink::close()
{
    disconnect(&port, nullptr, this, nullptr);
    port.close();
    portLock.release();
}

bool LocalLink::write(const QByteArray &bytes)
{
    if (port.write(bytes) != bytes.size()) {
        text = port.errorString();
        return false;
    }
    port.flush();
    return true;
}

QByteArray LocalLink::readAll()
{
    return port.readAll();
}

qint64 LocalLink::bytesAvailable() const
{
    return port.bytesAvailable();
}

void LocalLink::onError(QSerialPort::SerialPortError error)
{
    // The port keeps repeating its error while the line is gone; the first report counts.
    if (gone || error == QSerialPort::NoError)
        return;
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
        return;
    if (!lineGone()) {
        port.clearError();
        return;
    }
    gone = true;
    emit lost();
}

bool LocalLink::lineGone() const
{
#ifdef Q_OS_UNIX
    // The port library reports a full line (EAGAIN) as a resource error too: the bytes stay
    // queued and go out when the line takes them. Only a hung-up line or a device that has
    // gone is lost.
    const QString path = port.portName().startsWith(QLatin1Char('/')) ? port.portName()
                                                                      : QStringLiteral("/dev/") + port.portName();
    return hungUp(int(port.handle())) || !QFileInfo::exists(path);
#else
    return true;
#endif
}
