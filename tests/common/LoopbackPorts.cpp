/*
 * Picks a free port by binding one for a moment, and answers the other questions by counting
 * matching rows of the kernel's TCP table, without opening a connection.
 */
#include "LoopbackPorts.h"

#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>

// The probe closes on return, which frees the port for the server about to be started.
quint16 LoopbackPorts::freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : quint16(0);
}

bool LoopbackPorts::isListening(quint16 port)
{
    return rows(1, port, "0A") > 0;
}

int LoopbackPorts::clientsOf(quint16 port)
{
    return rows(2, port, "01");
}

int LoopbackPorts::rows(int column, quint16 port, const QByteArray &state)
{
    const QByteArray address = QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields.at(column) == address && fields.at(3) == state)
            ++count;
    }
    return count;
}
