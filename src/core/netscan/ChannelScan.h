#pragma once

#include "FrameProtocol.h"
#include "RequestSlot.h"
#include "ScanResult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class CommandRequest;
class MSerial;

// The channel scan of the local module over the serial facade: one start command (0x83 with
// the channel mask and the time per channel), then the module's reports, until the expected
// time has passed, the caller stops, or something goes wrong. The scan's time runs from the
// module's answer to the start, plus a short grace for reports already on the line; reports
// before that answer or after the end belong to no scan of ours. A frame of another command,
// an abnormal frame of the scan or a stop the module does not answer ends the scan with a
// failure, whenever it comes. Results and failures come out as signals; the caller decides
// how to show them.
class ChannelScan : public QObject
{
    Q_OBJECT
public:
    static constexpr int FirstChannel = 11;
    static constexpr int LastChannel = 26;
    // Bit n set = channel n; channels 11 to 26.
    static constexpr int AllChannels = 0x07FFF800;
    // Milliseconds per channel when the user names none: the shortest the settings offer.
    static constexpr int DefaultScanTimeMs = 506;
    // Reports that left the module by the end of its scan time may still be on the line.
    static constexpr int ReportGraceMs = 300;

    explicit ChannelScan(MSerial *serial, QObject *parent = nullptr);
    // Sends the stop command when destroyed in the middle of a scan.
    ~ChannelScan() override;

    // Sends the start command; its answer starts the scan timer. A mask without channels
    // fails at once.
    void start(int channelMask, int scanTimeMs);
    // Ends the scan; the module is told to stop only while a scan runs.
    void stop();
    bool isScanning() const { return scanning; }
    int remainingMs() const;

    static QByteArray startData(int channelMask, int scanTimeMs);
    static FrameProtocol startFrame(int channelMask, int scanTimeMs);
    static FrameProtocol stopFrame();
    // How long the module takes for the whole mask.
    static int scanDuration(int channelMask, int scanTimeMs);

signals:
    void resultReceived(const ScanResult &result);
    // The scan ended because of text; finished() follows.
    void failed(const QString &text);
    // The scan is over (or was not running): a new one may start.
    void finished();

private:
    void onSerialFrame(const FrameProtocol &frame);
    void onStartDone(CommandRequest *request);
    void onLineError(int code, const QString &text);
    void fail(const QString &text);
    // Ends a running scan without reporting it.
    void halt();
    void onTimerEnded();

    QPointer<MSerial> serial;
    QTimer *timer;
    RequestSlot startRequest;
    int durationMs = 0;
    bool scanning = false;
    // From the module's answer to the start until the scan ends.
    bool takingReports = false;
};
