#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>

// Two linked pseudo-terminals made by socat: the program opens portPath(), the test talks
// through peer() on the other end.
class PtyPair
{
public:
    PtyPair() = default;
    ~PtyPair() { stop(); }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // Starts socat and opens the peer end; false when socat or the peer fails.
    bool start();
    void stop();

    QString portPath() const { return dir.filePath(QStringLiteral("port")); }
    QSerialPort &peer() { return peerPort; }
    // Everything the peer has received so far (collected as it arrives).
    QByteArray received() const { return peerBytes; }
    void clearReceived() { peerBytes.clear(); }
    void send(const QByteArray &bytes);

private:
    QTemporaryDir dir;
    QProcess socat;
    QSerialPort peerPort;
    QByteArray peerBytes;
};
