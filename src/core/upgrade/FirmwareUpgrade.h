#pragma once

#include "RequestSlot.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class CommandRequest;
class FrameProtocol;
class MSerial;

// Sends a firmware image to a module in chunks over the serial facade. The module drives the
// transfer: its start reply names the chunk size and the first chunk it wants, each chunk reply
// the next one, so a stopped or broken run resumes where the module stopped. No widgets: the
// upgrade dialog and the command-line tool bind to the signals and show the texts themselves.
class FirmwareUpgrade : public QObject
{
    Q_OBJECT
public:
    enum State { Idle = 0, Starting = 1, Transferring = 2, Paused = 3, Ending = 4, Aborting = 5 };
    Q_ENUM(State)

    // How the last run ended: the image applied (the module answered an end command of this
    // run), the module silent, anything else (an abnormal reply, a bad start reply, a lost
    // line), or the whole image sent but the end command never answered.
    enum Outcome { Running = 0, Completed = 1, TimedOut = 2, Failed = 3, Unconfirmed = 4 };
    Q_ENUM(Outcome)

    // Data byte of the end command.
    enum EndOption { ApplyNow = 1, ApplyLater = 2, Abort = 3 };

    static constexpr int IdSize = 16;
    static constexpr int StartReplySize = 6;
    static constexpr quint16 Done = 0xFFFF;
    // Chunk indexes are 16 bits and 0xFFFF means done, so 0..0xFFFE can be asked for.
    static constexpr int MaxChunkCount = 0xFFFF;
    static constexpr int DefaultRetryLimit = 5;

    // Address empty for the local module.
    FirmwareUpgrade(MSerial *serial, const QByteArray &address, QObject *parent = nullptr);

    // Checks of the operator's input, with the texts the operator is shown.
    static int parseSaveAddress(const QString &text, quint32 *value);
    // 0 with the whole file in firmware, or -1 with the message in error.
    static int readFirmware(const QString &path, QByteArray *firmware, QString *error);

    // The wire layout.
    static quint16 crc16Xmodem(const QByteArray &bytes);
    static QByteArray startData(const QString &id, quint16 checksum, quint32 saveAddress, quint32 size);
    // Index (BE16) and chunkSize bytes of the image from index * chunkSize, padded with 0xFF.
    static QByteArray chunkData(const QByteArray &firmware, int index, int chunkSize);
    static int chunkCountOf(qint64 size, int chunkSize);

    // Announced by the next start command.
    void setUpgradeId(const QString &id) { upgradeId = id; }
    void setSaveAddress(quint32 address) { saveAddress = address; }
    void setOption(int endOption) { option = endOption; }
    void setRetryLimit(int limit) { retryLimit = qMax(0, limit); }

    // A new run with this image, from Idle: the start command goes out.
    void start(const QByteArray &image);
    // No chunk after the one in flight; the run waits in Paused.
    void stop();
    // From Paused: a new start command, the module names the chunk to go on with.
    void resume();
    // True when the owner may go away now. During a transfer the module is told first (end
    // command with Abort) and closeReady follows its answer or failure.
    bool requestClose();

    State state() const { return current; }
    Outcome outcome() const { return lastOutcome; }
    int chunkSize() const { return size; }
    int chunkCount() const { return count; }
    int currentIndex() const { return index; }
    int retries() const { return retryCount; }
    // Every chunk or end command sent again in the run so far, not only the current chunk's.
    int totalRetries() const { return retryTotal; }
    // The run has told the module to apply the image (an end command other than Abort went out).
    bool endSent() const { return endCommandSent; }
    quint16 checksum() const { return crc; }
    const QByteArray &firmware() const { return image; }
    QByteArray address() const { return target; }

signals:
    void stateChanged(FirmwareUpgrade::State state);
    // One line for the operator's log.
    void message(const QString &text);
    void progressChanged(int value, int maximum);
    // The run is over (finished or failed); the next one begins with the start command.
    void finished();
    // The transfer was ended with the module on a close request: the owner may close now.
    void closeReady();

private:
    void onDone(CommandRequest *request);
    void onTimeout(int cmd);
    void onError(const QString &text);
    void onStartReply(const QByteArray &data);
    void onChunkReply(const QByteArray &data);
    void onEndReply();
    void sendStart();
    void sendChunk(int chunk);
    void sendEnd();
    void send(quint8 cmd, const QByteArray &data);
    void finish(Outcome outcome);
    void setState(State state);
    void setProgress(int value);

    MSerial *serial;
    // The one request the run waits for; an earlier one's late reply answers nothing.
    RequestSlot inFlight;
    QByteArray target;
    QString upgradeId;
    quint32 saveAddress = 0;
    int option = ApplyNow;
    int retryLimit = DefaultRetryLimit;
    int retryCount = 0;
    int retryTotal = 0;
    QByteArray image;
    quint16 crc = 0;
    int size = 0;
    int count = 0;
    int index = 0;
    int progressMaximum = 0;
    bool stopFlag = false;
    bool endCommandSent = false;
    State current = Idle;
    Outcome lastOutcome = Running;
};
