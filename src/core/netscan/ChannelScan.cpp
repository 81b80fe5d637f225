#include "ChannelScan.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "CommandRequest.h"
#include "DeviceErrors.h"
#include "MSerial.h"
#include "SerialLineLoss.h"

ChannelScan::ChannelScan(MSerial *serialPort, QObject *parent)
    : QObject(parent), serial(serialPort), timer(new QTimer(this))
{
    qRegisterMetaType<ScanResult>("ScanResult");
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &ChannelScan::onTimerEnded);
    connect(serial, &MSerial::serialFrame, this, &ChannelScan::onSerialFrame);
    connect(serial, &MSerial::serialAsyncError, this, &ChannelScan::onLineError);
    // The stop goes out on its own (it must, even when this scan is gone); a module that never
    // answers it may still be scanning, and the operator is told.
    connect(serial, &MSerial::serialTimeout, this, [this](int cmd) {
        if (cmd == Command::StopScan)
            fail(tr("命令%1超时").arg(commandName(cmd)));
    });
}

ChannelScan::~ChannelScan()
{
    if (scanning && serial && serial->isOpen())
        serial->write(stopFrame(), -1);
}

QByteArray ChannelScan::startData(int channelMask, int scanTimeMs)
{
    return toBigEndian32(channelMask) + toBigEndian32(scanTimeMs);
}

FrameProtocol ChannelScan::startFrame(int channelMask, int scanTimeMs)
{
    FrameProtocol frame = FrameProtocol::writeRequest(Command::ChannelScan);
    frame.data = startData(channelMask, scanTimeMs);
    return frame;
}

FrameProtocol ChannelScan::stopFrame()
{
    return FrameProtocol::writeRequest(Command::StopScan);
}

int ChannelScan::scanDuration(int channelMask, int scanTimeMs)
{
    return bitCount(channelMask) * scanTimeMs;
}

int ChannelScan::remainingMs() const
{
    if (!scanning)
        return 0;
    return timer->isActive() ? timer->remainingTime() : durationMs + ReportGraceMs;
}

void ChannelScan::start(int channelMask, int scanTimeMs)
{
    if (channelMask == 0) {
        fail(tr("请选择通道!"));
        return;
    }
    halt();
    scanning = true;
    durationMs = scanDuration(channelMask, scanTimeMs);
    connect(startRequest.send(serial, startFrame(channelMask, scanTimeMs), -1, this), &CommandRequest::done, this,
            &ChannelScan::onStartDone);
}

void ChannelScan::stop()
{
    halt();
    emit finished();
}

void ChannelScan::halt()
{
    const bool wasScanning = scanning;
    // Cleared first: a failing stop command reports back into this object at once.
    scanning = false;
    takingReports = false;
    timer->stop();
    startRequest.cancel();
    // A port that is gone cannot carry the stop command.
    if (wasScanning && serial && serial->isOpen())
        serial->write(stopFrame(), -1);
}

void ChannelScan::onStartDone(CommandRequest *request)
{
    if (!startRequest.take(request))
        return;
    // A cancel comes from whoever stops the scan; stop() tells the module.
    if (request->outcome() == CommandRequest::Cancelled)
        return;
    if (request->outcome() == CommandRequest::Replied) {
        takingReports = true;
        timer->start(durationMs + ReportGraceMs);
        return;
    }
    // A module that refused is not scanning; one whose answer was lost may be, and is told
    // to stop (a lost line cannot carry that).
    if (request->outcome() == CommandRequest::Abnormal)
        scanning = false;
    fail(request->outcome() == CommandRequest::TimedOut ? tr("命令%1超时").arg(serial ? serial->commandName(request->cmd()) : commandCodeText(request->cmd()))
                                                        : request->errorString());
}

void ChannelScan::onTimerEnded()
{
    // The module has scanned every channel by now; nothing to stop.
    scanning = false;
    stop();
}

void ChannelScan::fail(const QString &text)
{
    halt();
    emit failed(text);
    emit finished();
}

void ChannelScan::onSerialFrame(const FrameProtocol &frame)
{
    if (frame.cmd == Command::StopScan)
        return;
    // Nothing but the scan talks on the line while it is there: anything else is wrong.
    if (frame.cmd != Command::ChannelScan) {
        fail(tr("命令错误！"));
        return;
    }
    // A module that gives up, now or in the middle of its scan, has stopped by itself.
    if (frame.kind() == FrameProtocol::KindAbnormalResponse) {
        scanning = false;
        fail(abnormalResponseText(frame));
        return;
    }
    // Answers reach the start request; only reports of this scan are results.
    if (!takingReports || frame.kind() != FrameProtocol::KindActiveReport)
        return;
    ScanResult result;
    if (ScanResult::decode(frame.data, result) != 0) {
        fail(tr("命令数据错误！"));
        return;
    }
    emit resultReceived(result);
}

void ChannelScan::onLineError(int code, const QString &text)
{
    // Only a line that has gone ends a scan; it can no longer carry reports nor a stop.
    if (!scanning || !SerialLineLoss::isLineLoss(code))
        return;
    scanning = false;
    fail(SerialLineLoss::explain(text));
}
