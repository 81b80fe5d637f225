/*
 * Carries a signal out of handler context over a socket pair: onSignal writes to end 0, and the
 * notifier on end 1 has readSignal emit quitRequested from the event loop. The pair and the signal
 * actions belong to the whole process, so the code relies on one watcher at a time. Outside Unix
 * the class does nothing.
 */
#include "QuitSignalWatcher.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int pipeEnds[2] = {-1, -1};
const int Watched[] = {SIGTERM, SIGINT};

void setAction(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : Watched)
        sigaction(signalNumber, &action, nullptr);
}

// Only async-signal-safe calls here.
void onSignal(int signalNumber)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = savedErrno;
}
}

QuitSignalWatcher::QuitSignalWatcher(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    // A burst of signals must never block the handler.
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignalWatcher::readSignal);
    // Installed last, so the handler cannot run before the pair exists.
    setAction(onSignal);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    if (!notifier)
        return;
    // The handler goes first; otherwise a late signal would write to a closed descriptor.
    setAction(SIG_DFL);
    delete notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitSignalWatcher::readSignal()
{
    char byte = 0;
    if (::read(pipeEnds[1], &byte, 1) != 1)
        return;
    setAction(SIG_DFL);
    emit quitRequested(int(static_cast<unsigned char>(byte)));
}
#else
QuitSignalWatcher::QuitSignalWatcher(QObject *parent)
    : QObject(parent)
{
}

QuitSignalWatcher::~QuitSignalWatcher() = default;

void QuitSignalWatcher::readSignal()
{
}
#endif
