#include "ChannelScan.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "MSerial.h"

#include <QSerialPort>

ChannelScan::ChannelScan(MSerial *serialPort, QObject *parent)
    : QObject(parent), serial(serialPort), timer(new QTimer(this))
{
    qRegisterMetaType<ScanResult>("ScanResult");
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &ChannelScan::onTimerEnded);
    connect(serial, &MSerial::serialFrame, this, &ChannelScan::onSerialFrame);
    connect(serial, &MSerial::serialError, this, &ChannelScan::onSerialError);
    connect(serial, &MSerial::serialTimeout, this, &ChannelScan::onSerialTimeout);
    connect(serial, &MSerial::serialAsyncError, this, &ChannelScan::onLineError);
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

FrameProtocal ChannelScan::startFrame(int channelMask, int scanTimeMs)
{
    FrameProtocal frame = FrameProtocal::writeRequest(Command::ChannelScan);
    frame.data = startData(channelMask, scanTimeMs);
    return frame;
}

FrameProtocal ChannelScan::stopFrame()
{
    return FrameProtocal::writeRequest(Command::StopScan);
}

int ChannelScan::scanDuration(int channelMask, int scanTimeMs)
{
    return bitCount(channelMask) * scanTimeMs;
}

int ChannelScan::remainingMs() const
{
    return scanning ? timer->remainingTime() : 0;
}

void ChannelScan::start(int channelMask, int scanTimeMs)
{
    if (channelMask == 0) {
        fail(QStringLiteral("请选择通道!"));
        return;
    }
    halt();
    // The state is set before sending: a closed port fails inside write() and ends the scan.
    scanning = true;
    timer->start(scanDuration(channelMask, scanTimeMs));
    serial->write(startFrame(channelMask, scanTimeMs), -1);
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
    timer->stop();
    // A port that is gone cannot carry the stop command.
    if (wasScanning && serial && serial->isOpen())
        serial->write(stopFrame(), -1);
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

void ChannelScan::onSerialFrame(const FrameProtocal &frame)
{
    if (frame.cmd == Command::StopScan)
        return;
    if (frame.cmd != Command::ChannelScan) {
        fail(QStringLiteral("命令错误！"));
        return;
    }
    if (frame.kind() == FrameProtocal::KindAbnormalResponse) {
        // The module refused the scan, so there is nothing to stop.
        scanning = false;
        fail(abnormalResponseText(frame));
        return;
    }
    if (frame.kind() != FrameProtocal::KindActiveReport)
        return;
    ScanResult result;
    if (ScanResult::decode(frame.data, result) != 0) {
        fail(QStringLiteral("命令数据错误！"));
        return;
    }
    emit resultReceived(result);
}

void ChannelScan::onSerialError(const QString &text)
{
    fail(text);
}

void ChannelScan::onSerialTimeout(int cmd)
{
    fail(QStringLiteral("命令%1超时").arg(commandName(cmd)));
}

void ChannelScan::onLineError(int code, const QString &text)
{
    // Only a line that has gone ends a scan; it can no longer carry reports nor a stop.
    if (!scanning || code != QSerialPort::ResourceError)
        return;
    scanning = false;
    fail(text);
}
