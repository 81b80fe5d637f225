/*
 * Starts a simulator, opens the caller's facade on its port and turns the facade's signals into
 * blocking calls. The waits spin the event loop, so other handlers may run during open(), close()
 * and exchange(). The facade is borrowed and has to outlive the session, whose destructor still
 * closes it.
 */
#include "SimSession.h"

#include "MSerial.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include <QSignalSpy>
#include <QTest>

SimSession::SimSession(MSerial *serial, int replyTimeoutMs)
    : facade(serial), replyTimeout(replyTimeoutMs)
{
    // The worker hands these over in queued signals; the application registers them too.
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
}

bool SimSession::open(const QStringList &simArgs)
{
    // Makes open() repeatable, and also clears up after a failed one, which leaves its simulator
    // running.
    close();
    if (!sim.start(simArgs)) {
        lastError = QStringLiteral("simulator: ") + sim.errorText();
        return false;
    }
    SerialSettings settings;
    settings.portName = sim.portPath();
    settings.timeout = replyTimeout;
    // Both spies exist before open() is called, so a signal emitted at once is not lost.
    QSignalSpy opened(facade, &MSerial::serialOpen);
    QSignalSpy failed(facade, &MSerial::serialAsyncError);
    facade->open(settings);
    if (!QTest::qWaitFor([&] { return !opened.isEmpty() || !failed.isEmpty(); }, 5000) || opened.isEmpty()) {
        lastError = failed.isEmpty() ? QStringLiteral("the port did not open")
                                     : failed.first().at(1).toString();
        return false;
    }
    return true;
}

void SimSession::close()
{
    if (facade->isOpen()) {
        facade->close();
        // The simulator is stopped only after the facade lets go of the port, so that closing does
        // not look like a lost line.
        if (!QTest::qWaitFor([this] { return !facade->isOpen(); }, 5000))
            qWarning("the serial worker kept the port open");
    }
    sim.stop();
}

FrameProtocol SimSession::exchange(const FrameProtocol &request)
{
    FrameProtocol reply;
    bool done = false;
    const auto frames = QObject::connect(facade, &MSerial::serialFrame, [&](const FrameProtocol &frame) {
        // The first match wins. Command frames are passed over, so an echo of the request is not
        // taken for its reply.
        if (!done && frame.cmd == request.cmd && frame.firstAddress() == request.firstAddress()
            && frame.kind() != FrameProtocol::KindCommand) {
            reply = frame;
            done = true;
        }
    });
    // A time-out or an error ends the wait too, leaving reply as the default frame.
    const auto timeouts = QObject::connect(facade, &MSerial::serialTimeout, [&](int) { done = true; });
    const auto errors = QObject::connect(facade, &MSerial::serialError, [&](const QString &) { done = true; });
    facade->write(request, -1);
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("no reply and no time-out for command 0x%02x", request.cmd);
    // The handlers hold references to this call's locals, so they must be gone before it returns.
    QObject::disconnect(frames);
    QObject::disconnect(timeouts);
    QObject::disconnect(errors);
    return reply;
}

QByteArray SimSession::read(quint8 cmd)
{
    const FrameProtocol reply = exchange(FrameProtocol::readRequest(cmd));
    return reply.kind() == FrameProtocol::KindNormalResponse ? reply.data : QByteArray();
}
