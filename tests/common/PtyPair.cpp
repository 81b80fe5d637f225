#include "PtyPair.h"

#include <QFile>
#include <QObject>
#include <QTest>

PtyPair::~PtyPair()
{
    closePeer();
    stop();
}

bool PtyPair::start()
{
    linkA = dir.path() + QStringLiteral("/a");
    linkB = dir.path() + QStringLiteral("/b");
    socat.start(QStringLiteral("/usr/bin/socat"),
                {QStringLiteral("pty,raw,echo=0,link=") + linkA,
                 QStringLiteral("pty,raw,echo=0,link=") + linkB});
    if (!socat.waitForStarted(TestEnv::WaitMs))
        return false;
    return QTest::qWaitFor([this] { return QFile::exists(linkA) && QFile::exists(linkB); }, TestEnv::WaitMs)
        && socat.state() == QProcess::Running;
}

bool PtyPair::openPeer()
{
    peerPort.setPortName(linkB);
    peerPort.setBaudRate(115200);
    if (!peerPort.open(QIODevice::ReadWrite))
        return false;
    QObject::connect(&peerPort, &QSerialPort::readyRead, &peerPort,
                     [this] { peerReceived += peerPort.readAll(); });
    return true;
}

void PtyPair::closePeer()
{
    if (!peerPort.isOpen())
        return;
    peerPort.disconnect();
    peerPort.close();
}

void PtyPair::stop()
{
    if (socat.state() == QProcess::NotRunning)
        return;
    socat.terminate();
    if (!socat.waitForFinished(3000)) {
        socat.kill();
        socat.waitForFinished(3000);
    }
}

bool PtyPair::waitReceived(int size, int timeoutMs)
{
    return QTest::qWaitFor([this, size] { return peerReceived.size() >= size; }, timeoutMs);
}

void PtyPair::send(const QByteArray &bytes)
{
    peerPort.write(bytes);
    peerPort.waitForBytesWritten(1000);
    // Waiting for the write also reads what the program sent meanwhile; when that happens
    // inside a readyRead handler (a peer answering a request), Qt does not emit readyRead
    // again, and the bytes would lie unseen until something else arrives. Hand them on from
    // the event loop.
    if (peerPort.bytesAvailable() > 0) {
        QMetaObject::invokeMethod(&peerPort, [this] {
            if (peerPort.isOpen() && peerPort.bytesAvailable() > 0)
                emit peerPort.readyRead();
        }, Qt::QueuedConnection);
    }
}
