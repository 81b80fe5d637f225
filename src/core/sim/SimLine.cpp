/*
 * Runs the simulator's side of a serial line without blocking, driven by Qt socket notifiers.
 * openPty() or openDevice() opens the descriptor and setUp() attaches the notifiers; from then on
 * readAvailable() emits incoming bytes, while write() queues outgoing ones for flush(). A read or
 * write that finds the other side gone leads to markHungUp(), which silences both notifiers until
 * the retry timer, or for a pty the watch on its slave, turns reading on again. makeLink() needs
 * the path set by opening, and close() keeps that path so that removeLink() can still recognise
 * the link.
 */
#include "SimLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

namespace {

// B0 marks a rate that is not in the table; makeRaw() then sets no speed.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
    }
}

bool makeRaw(int fd, int baud, QString *error)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        *error = QStringLiteral("tcgetattr: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, so no carrier is needed; CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    const speed_t speed = speedOf(baud);
    // openPty() passes 0, which maps to B0 and leaves the speed as it is; applying B0 would
    // request a hang-up.
    if (speed != B0)
        cfsetspeed(&tio, speed);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        *error = QStringLiteral("tcsetattr: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

}

SimLine::SimLine(QObject *parent) : QObject(parent)
{
    // Single shot, because a look that still finds no client starts the next wait through
    // markHungUp().
    retry.setSingleShot(true);
    retry.setInterval(RetryMs);
    connect(&retry, &QTimer::timeout, this, [this] {
        if (readNotifier)
            readNotifier->setEnabled(true);
    });
}

SimLine::~SimLine()
{
    close();
    removeLink();
}

bool SimLine::openPty(QString *error)
{
    // Non-blocking mode is required: readAvailable() and flush() loop until the kernel reports
    // EAGAIN and would otherwise stall the event loop.
    fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
        *error = QStringLiteral("cannot create a pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        close();
        return false;
    }
    const char *name = ptsname(fd);
    if (!name) {
        *error = QStringLiteral("ptsname: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        close();
        return false;
    }
    path = QString::fromLocal8Bit(name);
    // Settings made on the master apply to the slave: no echo, no line editing, 8 bit clean.
    if (!makeRaw(fd, 0, error)) {
        close();
        return false;
    }
    if (!setUp(error))
        return false;
    watchOpens();
    return true;
}

void SimLine::watchOpens()
{
    // Without the watch the line still finds a new client at the next look (RetryMs).
    openWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (openWatch < 0)
        return;
    if (inotify_add_watch(openWatch, QFile::encodeName(path).constData(), IN_OPEN) < 0) {
        ::close(openWatch);
        openWatch = -1;
        return;
    }
    openNotifier = new QSocketNotifier(openWatch, QSocketNotifier::Read, this);
    connect(openNotifier, &QSocketNotifier::activated, this, [this] { clientOpened(); });
}

// An open matters only during a hang-up. Reading is then resumed early; if the client has already
// left again, the next read fails and markHungUp() restarts the timer.
void SimLine::clientOpened()
{
    // The events' contents are not used, but they must be read out or the notifier would fire
    // again at once.
    char events[4096];
    while (::read(openWatch, events, sizeof events) > 0) {
    }
    if (hungUp && readNotifier) {
        retry.stop();
        readNotifier->setEnabled(true);
    }
}

bool SimLine::openDevice(const QString &device, int baud, QString *error)
{
    fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("cannot open %1: %2")
                     .arg(device, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    path = device;
    if (!makeRaw(fd, baud, error)) {
        close();
        return false;
    }
    return setUp(error);
}

bool SimLine::setUp(QString *)
{
    hungUp = false;
    readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(readNotifier, &QSocketNotifier::activated, this, [this] { readAvailable(); });
    writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // An idle descriptor is nearly always writable, so this notifier stays off until flush() has
    // bytes the kernel would not take.
    writeNotifier->setEnabled(false);
    connect(writeNotifier, &QSocketNotifier::activated, this, [this] { flush(); });
    return true;
}

void SimLine::readAvailable()
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            // Arriving bytes prove that a client is there, so write() accepts data again.
            hungUp = false;
            emit received(QByteArray(chunk, int(n)));
            if (fd < 0) // closed by a receiver
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // EIO or end of file: no client holds the other side open (a pty reports this
        // until one opens it again). Look again shortly rather than poll in a loop.
        markHungUp();
        return;
    }
}

// Queued bytes are discarded so that the next client does not receive the tail of an old message.
// The read notifier must go off because a hung-up descriptor keeps reporting itself as readable.
void SimLine::markHungUp()
{
    hungUp = true;
    unsent.clear();
    if (writeNotifier)
        writeNotifier->setEnabled(false);
    if (readNotifier)
        readNotifier->setEnabled(false);
    retry.start();
}

void SimLine::write(const QByteArray &bytes)
{
    if (fd < 0 || hungUp)
        return;
    // A message that does not fit is dropped whole, never cut. With 1048570 bytes queued, 6 more
    // still fit the limit of 1048576, but 10 more are refused.
    if (unsent.size() + bytes.size() > MaxUnsent) {
        std::fprintf(stderr, "airlink-sim: client not reading, %d bytes dropped\n", int(bytes.size()));
        return;
    }
    unsent.append(bytes);
    flush();
}

// Writes as much as the kernel takes and keeps the rest, in order, at the front of unsent. It is
// called by write() and again by the write notifier once there is room.
void SimLine::flush()
{
    while (!unsent.isEmpty() && fd >= 0) {
        const ssize_t n = ::write(fd, unsent.constData(), size_t(unsent.size()));
        if (n > 0) {
            unsent.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writeNotifier->setEnabled(true);
            return;
        }
        markHungUp();
        return;
    }
    if (writeNotifier)
        writeNotifier->setEnabled(false);
}

// May be called repeatedly or after a partly failed open. The notifiers are deleted before their
// descriptors are closed, so none is left watching a number the system may reuse.
void SimLine::close()
{
    retry.stop();
    delete openNotifier;
    openNotifier = nullptr;
    if (openWatch >= 0)
        ::close(openWatch);
    openWatch = -1;
    delete readNotifier;
    readNotifier = nullptr;
    delete writeNotifier;
    writeNotifier = nullptr;
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    hungUp = true;
    unsent.clear();
}

bool SimLine::makeLink(const QString &link, QString *error)
{
    const QFileInfo info(link);
    // exists() follows links, so a dangling link counts as absent here and is simply replaced by
    // the rename below.
    if (info.exists() && !info.isSymLink()) {
        *error = QStringLiteral("%1 exists and is not a symbolic link").arg(link);
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    // Made under a temporary name and renamed over the old one, so a client never sees a
    // missing or half-made link.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray finalName = QFile::encodeName(info.absoluteFilePath());
    // The temporary name lies in the same folder, as an atomic rename needs, and carries the
    // process id so that two simulators do not collide.
    const QByteArray temporary = finalName + ".tmp" + QByteArray::number(qint64(getpid()));
    ::unlink(temporary.constData());
    if (::symlink(target.constData(), temporary.constData()) != 0
        || ::rename(temporary.constData(), finalName.constData()) != 0) {
        *error = QStringLiteral("cannot make the link %1: %2")
                     .arg(link, QString::fromLocal8Bit(strerror(errno)));
        ::unlink(temporary.constData());
        return false;
    }
    linkPath = info.absoluteFilePath();
    return true;
}

void SimLine::removeLink()
{
    if (linkPath.isEmpty())
        return;
    // Only our own link: another simulator may have taken the name over since.
    const QByteArray name = QFile::encodeName(linkPath);
    char target[4096];
    // readlink() adds no terminating zero, so the target is built from the returned length.
    const ssize_t n = ::readlink(name.constData(), target, sizeof target);
    if (n > 0 && QByteArray(target, int(n)) == QFile::encodeName(path))
        ::unlink(name.constData());
    linkPath.clear();
}
