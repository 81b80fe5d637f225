#pragma once

#include "FrameProtocal.h"
#include "SerialData.h"
#include "SerialRequest.h"
#include "SerialSettings.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSerialPort>
#include <QSharedPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class QAbstractEventDispatcher;

// The only code that touches the serial port. run() opens the port and polls it until asked
// to stop: it runs queued exchanges one at a time, writes queued raw bytes, cuts received
// bytes into frames and reports all traffic through signals. A queued write or request wakes
// the idle loop at once.
class ThreadSerial : public QThread
{
    Q_OBJECT
public:
    explicit ThreadSerial(QObject *parent = nullptr);
    ~ThreadSerial() override;

    // Only while the thread is not running, right before start().
    void setSettings(const SerialSettings &newSettings);

    bool isOpen() const;
    void enqueueRaw(const QByteArray &data);
    void enqueueRequest(const FrameProtocal &frame, int timeout);

    // One reading burst ends at a gap of readWait ms, or once it has lasted this long or
    // gathered this many bytes, so that a module that never pauses cannot hold the loop.
    static constexpr int burstTimeLimit = 100;
    static constexpr int burstSizeLimit = 4096;

signals:
    void serialOpen(const QString &com);
    void serialAsyncError(int code, const QString &error);
    void serialError(const QString &error);
    void serialFrame(const FrameProtocal &fp);
    void serialTimeout(int cmd);
    void serialRawData(const SerialData &data);
    void serialFrameData(const SerialData &data);

protected:
    void run() override;

private:
    int openPort();
    void exchange(const SerialRequest &request);
    void writeRaw(const QByteArray &data);
    void emitSentFrames(const QByteArray &data);
    void readIncoming();
    // Reads one burst into rxBuffer and reports it. It ends at a gap of readWait ms (then
    // returns true), at the burst bounds, or once complete() holds; firstWaitMs bounds the wait
    // for its first byte, which a queued write or request ends early when wakeable.
    bool readBurst(int firstWaitMs, bool wakeable, const std::function<bool()> &complete);
    // True once the port has bytes to read, false after ms or when woken (wakeable) or lost.
    bool waitForBytes(int ms, bool wakeable);
    // Reports the frames at the front of rxBuffer and drops them with any garbage; true when it
    // stopped behind a frame that isLast accepted.
    bool takeFrames(bool keepUnfinished, const std::function<bool(const FrameProtocal &)> &isLast = {});
    void wake();
    void writeQueuedRaw();
    void slotPortError(QSerialPort::SerialPortError error);
    bool lineGone(QSerialPort::SerialPortError error) const;

    int readWait = 20;
    int mergeThreshold = 50;
    int mergeLimit = 200;
    QSharedPointer<QSerialPort> port;
    SerialSettings settings;
    std::atomic<bool> portOpen{false};
    bool resourceLost = false;
    QString resourceErrorText;
    QMutex rawMutex;
    QMutex requestMutex;
    QList<QByteArray> rawQueue;
    QList<SerialRequest> requestQueue;
    QByteArray rxBuffer;
    // Lets another thread end the worker's idle wait; wakeMutex keeps the dispatcher alive
    // while it is woken.
    QMutex wakeMutex;
    QAbstractEventDispatcher *dispatcher = nullptr;
    std::atomic<bool> wakePending{false};
};
