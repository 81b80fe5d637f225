#pragma once

#include "FrameProtocal.h"
#include "ScanResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class MSerial;

// The channel scan of the local module over the serial facade: one start command (0x83 with
// the channel mask and the time per channel), then the module's reports, until the expected
// time has passed, the caller stops, or something goes wrong. Results and failures come out
// as signals; the caller decides how to show them.
class ChannelScan : public QObject
{
    Q_OBJECT
public:
    static constexpr int FirstChannel = 11;
    static constexpr int LastChannel = 26;
    // Bit n set = channel n; channels 11 to 26.
    static constexpr int AllChannels = 0x07FFF800;

    explicit ChannelScan(MSerial *serial, QObject *parent = nullptr);
    // Sends the stop command when destroyed in the middle of a scan.
    ~ChannelScan() override;

    // Sends the start command and runs the scan timer; a mask without channels fails at once.
    void start(int channelMask, int scanTimeMs);
    // Ends the scan; the module is told to stop only while a scan runs.
    void stop();
    bool isScanning() const { return scanning; }
    int remainingMs() const;

    static QByteArray startData(int channelMask, int scanTimeMs);
    static FrameProtocal startFrame(int channelMask, int scanTimeMs);
    static FrameProtocal stopFrame();
    // How long the module takes for the whole mask.
    static int scanDuration(int channelMask, int scanTimeMs);

signals:
    void resultReceived(const ScanResult &result);
    // The scan ended because of text; finished() follows.
    void failed(const QString &text);
    // The scan is over (or was not running): a new one may start.
    void finished();

private:
    void onSerialFrame(const FrameProtocal &frame);
    void onSerialError(const QString &text);
    void onSerialTimeout(int cmd);
    void onLineError(int code, const QString &text);
    void fail(const QString &text);
    // Ends a running scan without reporting it.
    void halt();
    void onTimerEnded();

    QPointer<MSerial> serial;
    QTimer *timer;
    bool scanning = false;
};
