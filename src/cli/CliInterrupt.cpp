/*
 * Carries SIGINT and SIGTERM out of the signal handler into the event loop. The handler writes a
 * byte to one end of a process-wide socket pair; the notifier that install() puts on the other end
 * reads it and emits interrupted(). A second interrupt ends the process at once with code 130.
 */
#include "CliInterrupt.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int number)
{
    const char byte = char(number);
    // Only async-signal-safe calls here; the event loop reads the byte.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}
}

CliInterrupt::CliInterrupt(QObject *parent)
    : QObject(parent)
{
}

CliInterrupt::~CliInterrupt()
{
    if (!notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool CliInterrupt::install()
{
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return false;
    // Non-blocking, so the handler cannot hang on a full socket.
    fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
    notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // Empties the socket, so signals that arrived together count as one interrupt.
        while (::read(signalPipe[1], &byte, 1) == 1) {
        }
        if (fired) {
            // A second Ctrl-C does not wait for the module any longer.
            std::_Exit(130);
        }
        fired = true;
        emit interrupted();
    });
    fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}
