#include "ScanPeer.h"

#include "CommandCodes.h"
#include "FrameProtocalParser.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include <QSignalSpy>
#include <QTest>

ScanPeer::ScanPeer()
{
    qRegisterMetaType<FrameProtocal>("FrameProtocal");
    qRegisterMetaType<SerialData>("SerialData");
}

ScanPeer::~ScanPeer()
{
    facade.close();
    if (!QTest::qWaitFor([this] { return !facade.isOpen(); }, 5000))
        qWarning("the serial worker kept the port open");
    line.closePeer();
    line.stop();
}

bool ScanPeer::start()
{
    if (!line.start() || !line.openPeer())
        return false;
    connect(&line.peer(), &QSerialPort::readyRead, this, &ScanPeer::onReadyRead);
    SerialSettings settings;
    settings.portName = line.portA();
    settings.timeout = ReplyTimeoutMs;
    QSignalSpy opened(&facade, &MSerial::serialOpen);
    facade.open(settings);
    return opened.wait(5000) || !opened.isEmpty();
}

void ScanPeer::dropLine()
{
    line.closePeer();
    line.stop();
}

void ScanPeer::send(const FrameProtocal &frame)
{
    line.peer().write(frame.toByteArray());
    line.peer().flush();
}

FrameProtocal ScanPeer::moduleFrame(quint8 cmd, quint8 kind, const QByteArray &data)
{
    FrameProtocal frame;
    frame.frameType = kind;
    frame.cmd = cmd;
    frame.data = data;
    return frame;
}

bool ScanPeer::waitRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([this, count] { return requests.size() >= count; }, timeoutMs);
}

QList<quint8> ScanPeer::requestCommands() const
{
    QList<quint8> cmds;
    for (const FrameProtocal &request : requests)
        cmds << request.cmd;
    return cmds;
}

void ScanPeer::onReadyRead()
{
    // PtyPair collects the bytes too; the frames are cut here.
    buffer += line.received();
    line.clearReceived();
    while (!buffer.isEmpty()) {
        const FrameProtocalParser parser(buffer);
        if (parser.error() == FrameProtocalParser::IncompleteError)
            return;
        buffer = parser.remaining();
        if (parser.error() != FrameProtocalParser::NoError)
            continue;
        const FrameProtocal request = parser.frame();
        requests << request;
        if (autoReply)
            send(moduleFrame(request.cmd, FrameProtocal::KindNormalResponse | 0x01));
    }
}
