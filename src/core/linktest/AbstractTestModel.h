#pragma once

#include "FrameProtocol.h"
#include "TestSettings.h"

#include "RequestSlot.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class CommandRequest;
class MSerial;

// One run of the link test: sends one test frame per step through the serial facade,
// evaluates replies and time-outs, keeps the counters and reports samples for the plot.
// Works without any window; a dialog or a command-line tool binds to its signals.
class AbstractTestModel : public QObject
{
    Q_OBJECT
public:
    enum Mode { Rssi = 0, LoadData = 1, LoadFile = 2 };
    enum Curve { LocalRssiCurve = 0, RemoteRssiCurve = 1, SuccessCurve = 2 };
    // Signal strength plotted for a lost frame: below anything a module reports.
    static constexpr int LostRssi = -150;

    AbstractTestModel(int mode, MSerial *serial, QObject *parent = nullptr);
    // The model of a mode (Rssi, LoadData, LoadFile); nullptr for any other number.
    static AbstractTestModel *create(int mode, MSerial *serial, QObject *parent = nullptr);

    // Takes the settings and resets the counters: 0, or -1 with errorText() set.
    virtual int configure(const TestSettings &settings);
    QString errorText() const { return lastError; }

    // Starts the next step, or reports finished() when nothing is left to send.
    void step();
    // No more frames; an answer to the frame already sent is still counted.
    void stopRun();
    virtual bool isFinished() const;

    int mode() const { return testMode; }
    bool isStopped() const { return stopped; }
    int sentCount() const { return sent; }
    int acknowledgedCount() const { return acknowledged; }
    int receivedCount() const { return received; }
    // received * 100 / sent; 0 while nothing has been sent.
    double successRate() const;
    const TestSettings &settings() const { return config; }

signals:
    void statisticsChanged(int sent, int acknowledged, int received, double successRate);
    void sampleAdded(int curve, double time, double value);
    // Everything planned has been sent and answered (or lost).
    void finished();
    // The run stopped on an error; text is for the operator.
    void failed(const QString &text);

protected slots:
    virtual void onSerialError(const QString &text);
    // Every frame on the line (the echo of the load tests is a frame of the remote's own).
    virtual void onFrame(const FrameProtocol &fp);
    // The answer (normal or abnormal) to the frame last sent.
    virtual void onReply(const FrameProtocol &reply) = 0;
    // The frame last sent had no answer within the receive time-out.
    virtual void onTimeout(int cmd) = 0;
    virtual void onSendTimer();
    virtual void onReceiveTimer();

protected:
    virtual FrameProtocol buildFrame() = 0;
    virtual void sendFrame(const FrameProtocol &frame);
    // Takes the time of the sample and reports counters and samples.
    void updateStatistics();
    // True while the frame last sent has had neither its answer nor its time-out; the first of
    // them ends the step, so a late answer or a second time-out cannot count twice.
    bool awaitingAnswer() const { return awaiting; }
    // Ends the step of the frame last sent.
    void answered();
    void setError(const QString &text) { lastError = text; }

    int testMode;
    MSerial *serial;
    TestSettings config;
    QByteArray payload;
    bool stopped = true;
    QTimer sendTimer;
    QTimer receiveTimer;
    int sent = 0;
    int acknowledged = 0;
    int received = 0;
    double sampleTime = 0;
    int localRssi = 0;
    int remoteRssi = 0;

private:
    void onRequestDone(CommandRequest *request);

    RequestSlot inFlight;
    bool awaiting = false;
    QString lastError;
};
