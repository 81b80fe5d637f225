/*
 * Links two pseudo-terminals through socat and holds the peer end open, gathering what arrives
 * there into peerBytes. start() blocks without running the event loop, but the gathering depends
 * on readyRead, so the caller has to let events run afterwards.
 */
#include "PtyPair.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QObject>
#include <QThread>

bool PtyPair::start()
{
    const QString peerPath = dir.filePath(QStringLiteral("peer"));
    socat.start(QStringLiteral("socat"),
                {QStringLiteral("pty,raw,echo=0,link=%1").arg(portPath()),
                 QStringLiteral("pty,raw,echo=0,link=%1").arg(peerPath)});
    if (!socat.waitForStarted(5000))
        return false;
    // socat makes the links right after it starts; nothing to wait on but the files.
    QDeadlineTimer deadline(5000);
    while (!(QFileInfo::exists(portPath()) && QFileInfo::exists(peerPath))) {
        // Gives up at once if socat has ended, rather than sitting out the full 5 seconds.
        if (deadline.hasExpired() || socat.state() != QProcess::Running)
            return false;
        QThread::msleep(10);
    }
    peerPort.setPortName(peerPath);
    peerPort.setBaudRate(115200);
    if (!peerPort.open(QIODevice::ReadWrite))
        return false;
    QObject::connect(&peerPort, &QSerialPort::readyRead, [this] { peerBytes += peerPort.readAll(); });
    return true;
}

void PtyPair::stop()
{
    if (peerPort.isOpen())
        peerPort.close();
    if (socat.state() != QProcess::NotRunning) {
        socat.terminate();
        // Asks politely first; a socat that has not ended after 3 seconds is killed.
        if (!socat.waitForFinished(3000)) {
            socat.kill();
            socat.waitForFinished(3000);
        }
    }
}

void PtyPair::send(const QByteArray &bytes)
{
    peerPort.write(bytes);
    // Pushes the bytes out here, so they leave even if the caller does not return to the event
    // loop.
    peerPort.waitForBytesWritten(1000);
}
