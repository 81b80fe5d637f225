/*
 * Runs the packet cycle of a link test. step() starts the send timer, its expiry builds and sends
 * a frame, and onRequestDone() passes the outcome on as a reply, a time-out or an error.
 * configure() has to come before the first step(), because it sets the intervals, the packet limit
 * and the counters. The stopped and awaiting flags decide whether later events still count.
 */
#include "AbstractTestModel.h"

#include "CommandRequest.h"
#include "MSerial.h"
#include "TestLoadDataModel.h"
#include "TestLoadFileModel.h"
#include "TestRssiModel.h"

#include <QDateTime>

AbstractTestModel::AbstractTestModel(int mode, MSerial *serialPort, QObject *parent)
    : QObject(parent), testMode(mode), serial(serialPort)
{
    // Single shot means that one step() leads to at most one packet.
    for (QTimer *timer : {&sendTimer, &receiveTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    if (serial) {
        connect(serial, &MSerial::serialFrame, this, &AbstractTestModel::onFrame);
    }
    connect(&sendTimer, &QTimer::timeout, this, &AbstractTestModel::onSendTimer);
    connect(&receiveTimer, &QTimer::timeout, this, &AbstractTestModel::onReceiveTimer);
}

AbstractTestModel *AbstractTestModel::create(int mode, MSerial *serial, QObject *parent)
{
    switch (mode) {
    case Rssi:
        return new TestRssiModel(serial, parent);
    case LoadData:
        return new TestLoadDataModel(serial, parent);
    case LoadFile:
        return new TestLoadFileModel(serial, parent);
    default:
        return nullptr;
    }
}

int AbstractTestModel::configure(const TestSettings &settings)
{
    config = settings;
    payload = settings.payload;
    // Without this reset, step() would return at once after an earlier stopRun().
    stopped = false;
    awaiting = false;
    sendTimer.setInterval(qMax(0, settings.sendInterval));
    receiveTimer.setInterval(qMax(0, settings.receiveTimeout));
    sent = acknowledged = received = 0;
    lastError.clear();
    return 0;
}

bool AbstractTestModel::isFinished() const
{
    // Counts packets sent, not answered, so lost packets do not prolong the run. A cyclic run has
    // no end of its own.
    return !config.cyclic && sent >= config.packetCount;
}

double AbstractTestModel::successRate() const
{
    // Avoids a division by zero before the first packet; 3 received of 4 sent gives 75.0.
    return sent > 0 ? received * 100.0 / sent : 0.0;
}

void AbstractTestModel::step()
{
    if (stopped)
        return;
    if (isFinished()) {
        emit finished();
        return;
    }
    sendTimer.start();
}

void AbstractTestModel::stopRun()
{
    // awaiting is left as it is, so onSerialError() can still report an error for a packet already
    // under way.
    stopped = true;
    sendTimer.stop();
    receiveTimer.stop();
}

void AbstractTestModel::answered()
{
    awaiting = false;
    receiveTimer.stop();
}

void AbstractTestModel::sendFrame(const FrameProtocol &frame)
{
    awaiting = true;
    // The time-out runs from the sending, whatever the send interval.
    receiveTimer.start();
    // A closed port refuses the frame at once: it was not sent.
    if (!serial || !serial->isOpen()) {
        onSerialError(tr("串口没打开!"));
        return;
    }
    connect(inFlight.send(serial, frame, config.receiveTimeout, this), &CommandRequest::done, this,
            &AbstractTestModel::onRequestDone);
    ++sent;
}

void AbstractTestModel::onFrame(const FrameProtocol &)
{
}

void AbstractTestModel::onRequestDone(CommandRequest *request)
{
    // A request that the slot does not hand over is ignored, so it cannot affect the current
    // packet.
    if (!inFlight.take(request))
        return;
    if (request->isAnswered())
        onReply(request->reply());
    else if (request->outcome() == CommandRequest::TimedOut)
        onTimeout(request->cmd());
    else if (request->outcome() == CommandRequest::LineError)
        onSerialError(request->errorString());
}

void AbstractTestModel::onSerialError(const QString &text)
{
    // After a stop, an error counts only while a reply is awaited. Clearing awaiting below keeps a
    // second error from emitting failed() again.
    if (stopped && !awaiting)
        return;
    stopRun();
    awaiting = false;
    emit failed(text);
}

void AbstractTestModel::onSendTimer()
{
    if (stopped)
        return;
    sendFrame(buildFrame());
}

void AbstractTestModel::onReceiveTimer()
{
}

void AbstractTestModel::updateStatistics()
{
    // Taken once, so that the points of all curves share the same time.
    sampleTime = double(QDateTime::currentMSecsSinceEpoch());
    emit statisticsChanged(sent, acknowledged, received, successRate());
    emit sampleAdded(LocalRssiCurve, sampleTime, localRssi);
    if (testMode == Rssi)
        emit sampleAdded(RemoteRssiCurve, sampleTime, remoteRssi);
    emit sampleAdded(SuccessCurve, sampleTime, successRate());
}
