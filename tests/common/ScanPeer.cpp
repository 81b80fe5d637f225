/*
 * Joins a serial facade to a module peer over one pty line, so a test can drive the facade and see
 * what reaches the module. start() brings up the module before the facade opens its port, and the
 * destructor takes them down in the reverse order.
 */
#include "ScanPeer.h"

#include "SerialData.h"
#include "SerialSettings.h"

#include <QSignalSpy>
#include <QTest>

ScanPeer::ScanPeer()
{
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
}

ScanPeer::~ScanPeer()
{
    facade.close();
    // The facade may close later than close() returns, so the line is held up until it has.
    if (!QTest::qWaitFor([this] { return !facade.isOpen(); }, TestEnv::WaitMs))
        qWarning("the serial worker kept the port open");
    module.stop();
}

bool ScanPeer::start()
{
    if (!module.start())
        return false;
    module.setAnswer([this](ModulePeer &peer, const FrameProtocol &request) {
        requests << request;
        // autoReply is read on each request, so a test can switch it while the line is up.
        if (autoReply)
            peer.send(moduleFrame(request.cmd, FrameProtocol::KindNormalResponse | 0x01));
    });
    SerialSettings settings;
    settings.portName = module.port();
    settings.timeout = ReplyTimeoutMs;
    QSignalSpy opened(&facade, &MSerial::serialOpen);
    facade.open(settings);
    // wait() only notices a signal that arrives while it runs; the list also covers one emitted
    // inside open().
    return opened.wait(TestEnv::WaitMs) || !opened.isEmpty();
}

void ScanPeer::dropLine()
{
    module.stop();
}

void ScanPeer::send(const FrameProtocol &frame)
{
    module.send(frame);
}

FrameProtocol ScanPeer::moduleFrame(quint8 cmd, quint8 kind, const QByteArray &data)
{
    FrameProtocol frame;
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
    for (const FrameProtocol &request : requests)
        cmds << request.cmd;
    return cmds;
}
