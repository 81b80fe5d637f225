#pragma once

#include <QtGlobal>

// TCP ports of 127.0.0.1 as the kernel lists them (/proc/net/tcp): for tests and benchmarks that
// start a network serial server and must not take its only client slot to see that it is there.
class LoopbackPorts
{
public:
    // A port nothing listens on just now; 0 when none could be had.
    static quint16 freePort();
    // True once something listens on 127.0.0.1:port.
    static bool isListening(quint16 port);
    // Connections of this machine to 127.0.0.1:port, counted on the client's side; -1 when the
    // table cannot be read.
    static int clientsOf(quint16 port);

private:
    // Rows whose column (1: local, 2: remote address) is 127.0.0.1:port and whose state is state.
    static int rows(int column, quint16 port, const QByteArray &state);
};
