#pragma once

#include "FrameProtocol.h"
#include "SerialData.h"
#include "SerialEvent.h"
#include "SerialLink.h"
#include "SerialRequest.h"
#include "SerialSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QSerialPort>
#include <QSharedPointer>
#include <QString>
#include <QTime>
#include <QThread>

#include <atomic>
#include <memory>

class QAbstractEventDispatcher;

// The only code that touches the line (a SerialLink). run() opens the port and polls it until asked
// to stop: it writes queued requests one at a time and matches their replies, writes queued raw
// bytes, cuts received bytes into frames as soon as they are complete, and hands everything to
// the main thread in batches (events()). A queued write, request or close wakes the loop at once,
// and the loop never sleeps past the time-out of the request that is out.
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
    // Queues a request without waiting for the worker. Returns the reason when it is refused
    // (port closed, line lost); the caller reports it.
    QString enqueueRequest(const FrameProtocol &frame, int timeout, quint64 id);
    // Takes the request out of the queue, or stops waiting for its reply; it ends unreported.
    void withdraw(quint64 id);
    // Asks the loop to end once the queued requests are done, and wakes it.
    void stop();

    // An unfinished frame is given up when the line has been silent this long behind it, or
    // when what followed its start byte reads as at least this many whole frames back to back
    // (a stray header in a stream; a real frame's data is not made of frames end to end).
    static constexpr int unfinishedWait = 500;
    static constexpr int strayFrames = 3;

signals:
    void serialOpen(const QString &com);
    void serialAsyncError(int code, const QString &error);
    void events(const SerialEvents &batch);

protected:
    void run() override;

private:
    struct Outstanding
    {
        SerialRequest request;
        qint64 deadline = 0;
        bool active = false;
    };

    int openPort();
    void startNextRequest();
    void endRequest(int outcome, const FrameProtocol &reply, const QString &text);
    void checkWithdrawn();
    void writeRaw(const QByteArray &data);
    void emitSentFrames(const QByteArray &data, const QTime &at);
    void readIncoming();
    void cutFrames(const QTime &at);
    bool streamBehind(int start) const;
    bool waitForBytes(qint64 ms);
    qint64 nextWait() const;
    // Ends the loop when the line is gone or a close has been asked for and nothing is queued;
    // from then on requests are refused.
    bool finishing();
    void failQueued(const QString &text);
    void flush();
    QTime stamp() const;
    void wake();
    void writeQueuedRaw();
    void onLinkLost();

    int readWait = 20;
    int mergeThreshold = 50;
    int mergeLimit = 200;
    std::unique_ptr<SerialLink> link;
    SerialSettings settings;
    std::atomic<bool> portOpen{false};
    bool resourceLost = false;
    QString resourceErrorText;
    QMutex rawMutex;
    QMutex requestMutex;
    QList<QByteArray> rawQueue;
    // Guarded by rawMutex: raw bytes are taken only while a line is open.
    bool rawAccepting = false;
    QList<SerialRequest> requestQueue;
    // Guarded by requestMutex: whether requests are taken, why not, and withdrawn ids.
    bool accepting = false;
    QString refusalText;
    QList<quint64> withdrawn;
    QByteArray rxBuffer;
    qint64 lastReceived = 0;
    Outstanding outstanding;
    SerialEvents batch;
    // Time of day from one reading of the wall clock, then the monotonic clock.
    QTime startTime;
    QElapsedTimer clock;
    // Lets another thread end the worker's idle wait; wakeMutex keeps the dispatcher alive
    // while it is woken.
    QMutex wakeMutex;
    QAbstractEventDispatcher *dispatcher = nullptr;
    std::atomic<bool> wakePending{false};
};
