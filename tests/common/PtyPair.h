#pragma once

#include "TestEnv.h"

#include <QByteArray>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>

// Two linked pseudo-terminals made by socat: the code under test opens portA(), the test
// plays the module on portB() through peer().
class PtyPair
{
public:
    PtyPair() = default;
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool start();
    // Opens the test's end of the line; what arrives there collects in received().
    bool openPeer();
    void closePeer();
    // Ends socat (its own process), which hangs up both lines.
    void stop();

    QString portA() const { return linkA; }
    QString portB() const { return linkB; }
    QSerialPort &peer() { return peerPort; }
    const QByteArray &received() const { return peerReceived; }
    void clearReceived() { peerReceived.clear(); }
    // Waits until received() holds at least size bytes.
    bool waitReceived(int size, int timeoutMs = TestEnv::WaitMs);
    void send(const QByteArray &bytes);

private:
    QTemporaryDir dir;
    QProcess socat;
    QString linkA;
    QString linkB;
    QSerialPort peerPort;
    QByteArray peerReceived;
};
