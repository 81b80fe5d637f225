/*
 * Opens a TCP connection named by a URL and carries serial traffic over it, either raw or through
 * the Telnet codec. open() fixes the mode from the scheme, and write(), receive() and readAll()
 * then follow it. Incoming data gathers in one buffer that readAll() empties, while a drop after a
 * successful open comes out through onError() as lost().
 */
#include "NetworkLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QThread>
#include <QTimer>
#include <QUrl>

bool NetworkLink::open(const SerialSettings &settings)
{
    url = settings.portName;
    const QUrl parsed(url, QUrl::StrictMode);
    telnetMode = parsed.scheme() == QLatin1String("rfc2217");
    const int port = parsed.port();
    if (!parsed.isValid() || parsed.host().isEmpty() || port <= 0 || !parsed.path().isEmpty()) {
        code = QSerialPort::OpenError;
        text = QCoreApplication::translate("NetworkLink", "网络端口应写作 tcp://主机:端口 或 rfc2217://主机:端口");
        return false;
    }
    // Waited out in slices, so that a close (or an interrupted program) does not wait for a
    // host that never answers.
    {
        const QDeadlineTimer deadline(ConnectWait);
        QEventLoop wait;
        QTimer tick;
        connect(&socket, &QTcpSocket::connected, &wait, &QEventLoop::quit);
        connect(&socket, &QAbstractSocket::errorOccurred, &wait, &QEventLoop::quit);
        connect(&tick, &QTimer::timeout, &wait, [&] {
            if (deadline.hasExpired() || QThread::currentThread()->isInterruptionRequested())
                wait.quit();
        });
        tick.start(100);
        socket.connectToHost(parsed.host(), quint16(port));
        // An attempt that has already ended has sent its quit before the loop runs, where it has
        // no effect; entering the loop then would last until the deadline.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
            wait.exec();
        disconnect(&socket, nullptr, &wait, nullptr);
    }
    if (socket.state() != QAbstractSocket::ConnectedState) {
        code = QSerialPort::OpenError;
        switch (socket.error()) {
        case QAbstractSocket::ConnectionRefusedError:
            text = QCoreApplication::translate("NetworkLink", "%1:%2 拒绝了连接（服务没有运行？）").arg(parsed.host()).arg(port);
            break;
        case QAbstractSocket::HostNotFoundError:
            text = QCoreApplication::translate("NetworkLink", "找不到主机 %1").arg(parsed.host());
            break;
        // The socket starts with UnknownSocketError, so this is also what remains when the
        // deadline or an interruption ended the wait and the socket itself reported nothing.
        case QAbstractSocket::UnknownSocketError:
        case QAbstractSocket::SocketTimeoutError:
            text = QCoreApplication::translate("NetworkLink", "连接 %1:%2 超时").arg(parsed.host()).arg(port);
            break;
        default:
            text = socket.errorString();
            break;
        }
        socket.abort();
        return false;
    }
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (telnetMode)
        socket.write(telnet.greeting() + TelnetCodec::portSettings(settings));
    // Connected only once the link is up, so a failed open is told by the return value alone and
    // never by lost().
    connect(&socket, &QTcpSocket::readyRead, this, &NetworkLink::receive, Qt::DirectConnection);
    connect(&socket, &QTcpSocket::disconnected, this, &NetworkLink::onError, Qt::DirectConnection);
    connect(&socket, &QAbstractSocket::errorOccurred, this, &NetworkLink::onError, Qt::DirectConnection);
    socket.flush();
    return true;
}

void NetworkLink::close()
{
    // Comes first, so that the disconnect made here does not reach onError() and pass for a lost
    // line.
    disconnect(&socket, nullptr, this, nullptr);
    socket.flush();
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    socket.abort();
}

bool NetworkLink::write(const QByteArray &bytes)
{
    const QByteArray wire = telnetMode ? TelnetCodec::escape(bytes) : bytes;
    // Compared with the length on the wire, since escaping may make it differ from bytes.size().
    if (socket.write(wire) != wire.size()) {
        text = socket.errorString();
        return false;
    }
    socket.flush();
    return true;
}

void NetworkLink::receive()
{
    const QByteArray bytes = socket.readAll();
    if (!telnetMode) {
        received += bytes;
        return;
    }
    QByteArray replies;
    // Only the decoded data joins the buffer; the answers the codec wants sent go straight back to
    // the server, past write() and its escaping.
    received += telnet.decode(bytes, &replies);
    if (!replies.isEmpty())
        socket.write(replies);
}

QByteArray NetworkLink::readAll()
{
    // Takes in what the socket holds but has not yet announced, so the caller gets everything up
    // to now.
    receive();
    QByteArray bytes;
    bytes.swap(received);
    return bytes;
}

qint64 NetworkLink::bytesAvailable() const
{
    // In Telnet mode the socket's share is counted before decoding, so readAll() may return fewer
    // bytes.
    return received.size() + socket.bytesAvailable();
}

void NetworkLink::onError()
{
    // One drop can raise both errorOccurred and disconnected; the flag lets only the first emit
    // lost().
    if (gone)
        return;
    // An error that leaves the socket connected does not end the link, unless it says the remote
    // side has closed.
    if (socket.state() == QAbstractSocket::ConnectedState && socket.error() != QAbstractSocket::RemoteHostClosedError)
        return;
    gone = true;
    text = QCoreApplication::translate("NetworkLink", "与 %1 的连接断开了").arg(url);
    emit lost();
}
