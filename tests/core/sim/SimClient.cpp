/*
 * Talks to the simulator over a non-blocking descriptor and turns the bytes that come back into
 * time-stamped frames. pump() does the decoding; waitFor(), collect() and waitHangUp() call it
 * until their time is up, and request() builds on waitFor(). Decoded frames stay in one list until
 * a call takes them, so a frame passed over by one wait is still there for the next. readRaw()
 * bypasses that list, and the bytes it takes are not decoded later.
 */
#include "SimClient.h"

#include "FrameProtocolParser.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

SimClient::~SimClient()
{
    close();
}

bool SimClient::open(const QString &path)
{
    close();
    // O_CLOEXEC keeps child processes started later from inheriting the descriptor and holding the
    // line open.
    fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios tio{};
    tcgetattr(fd, &tio);
    // Raw mode stops the terminal from echoing, translating or holding back bytes of binary
    // frames.
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    clock.start();
    buffer.clear();
    frames.clear();
    return true;
}

void SimClient::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool SimClient::sendBytes(const QByteArray &bytes)
{
    int done = 0;
    while (fd >= 0 && done < bytes.size()) {
        // A partial write goes on from done; EAGAIN and EINTR are simply tried again.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += int(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
    }
    return fd >= 0;
}

int SimClient::pump(int timeoutMs)
{
    if (fd < 0)
        return -1;
    pollfd p{fd, POLLIN, 0};
    // A negative time-out would make poll wait forever, so it is raised to 0.
    const int ready = ::poll(&p, 1, qMax(0, timeoutMs));
    if (ready <= 0)
        return 0;
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        return -1;
    if (n < 0)
        return 0;
    buffer.append(chunk, int(n));
    for (;;) {
        const FrameProtocolParser parser(buffer);
        // The bytes of an unfinished frame stay in the buffer for the next read.
        if (parser.error() == FrameProtocolParser::IncompleteError)
            break;
        // Damaged frames are dropped here without a trace; a test that wants to see them uses
        // readRaw().
        if (parser.error() == FrameProtocolParser::NoError)
            frames.append({parser.frame(), clock.elapsed()});
        buffer = parser.remaining();
        if (buffer.isEmpty())
            break;
    }
    return int(n);
}

bool SimClient::waitFor(const Match &match, int timeoutMs, Received *out)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Frames already received are searched before more is read.
        for (int i = 0; i < frames.size(); ++i) {
            if (match(frames.at(i).frame)) {
                const Received got = frames.takeAt(i);
                if (out)
                    *out = got;
                return true;
            }
        }
        if (deadline.hasExpired() || pump(int(deadline.remainingTime())) < 0)
            return false;
    }
}

FrameProtocol SimClient::request(const FrameProtocol &frame, int timeoutMs)
{
    if (!send(frame))
        return FrameProtocol();
    Received reply;
    const auto isReply = [&frame](const FrameProtocol &f) {
        return f.cmd == frame.cmd && f.firstAddress() == frame.firstAddress()
            && (f.kind() == FrameProtocol::KindNormalResponse
                || f.kind() == FrameProtocol::KindAbnormalResponse);
    };
    if (!waitFor(isReply, timeoutMs, &reply))
        return FrameProtocol();
    return reply.frame;
}

QList<SimClient::Received> SimClient::collect(const Match &match, int forMs)
{
    QDeadlineTimer deadline(forMs);
    while (!deadline.hasExpired()) {
        if (pump(int(deadline.remainingTime())) < 0)
            break;
    }
    QList<Received> taken;
    // takeAt() moves the next frame to index i, so i only advances past frames that stay.
    for (int i = 0; i < frames.size();) {
        if (match(frames.at(i).frame))
            taken.append(frames.takeAt(i));
        else
            ++i;
    }
    return taken;
}

QByteArray SimClient::readRaw(int forMs)
{
    QDeadlineTimer deadline(forMs);
    QByteArray raw;
    char chunk[4096];
    while (fd >= 0 && !deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
            continue;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        raw.append(chunk, int(n));
    }
    return raw;
}

bool SimClient::waitHangUp(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (pump(int(deadline.remainingTime())) < 0)
            return true;
    }
    return false;
}
