/*
 * Drives an upgrade run as a state machine that waits for one request at a time. start() resets
 * the run and sends the start command; after that onDone() sorts each result into a reply, a
 * time-out or an error, and the reply handlers send the next command. stop() and requestClose()
 * set the state and stopFlag, which sendChunk() and sendEnd() read to decide what goes out. A run
 * ends with finished(), or with closeReady() when the owner asked to close during the transfer.
 */
#include "FirmwareUpgrade.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "FrameProtocol.h"
#include "CommandRequest.h"
#include "MSerial.h"
#include "SafeFile.h"

#include <QFileInfo>

#include <limits>

namespace {
// The port settings' reply time-out.
constexpr int SettingsTimeout = -1;
// The file is held in one byte array; the size field of the start command is 32 bits anyway.
constexpr qint64 MaxFileSize = std::numeric_limits<int>::max() - 64;

quint16 word(const QByteArray &data, int at)
{
    // A value the reply does not fully carry reads as 0.
    return fromBigEndian16(data.mid(at, 2));
}
}

FirmwareUpgrade::FirmwareUpgrade(MSerial *serialPort, const QByteArray &address, QObject *parent)
    : QObject(parent)
    , serial(serialPort)
    , target(address)
{
}

int FirmwareUpgrade::parseSaveAddress(const QString &text, quint32 *value)
{
    bool ok = false;
    // Read as hexadecimal, with or without 0x: 8000 gives 32768. Empty text, other characters or
    // more than 32 bits fail, and value is then left untouched.
    const uint parsed = text.trimmed().toUInt(&ok, 16);
    if (!ok)
        return -1;
    *value = parsed;
    return 0;
}

int FirmwareUpgrade::readFirmware(const QString &path, QByteArray *firmware, QString *error)
{
    // A FIFO, device or folder is no image: refused before it is opened.
    if (!QFileInfo(path).isFile()) {
        *error = tr("\"%1\"不是个文件！选择有效固件。\n").arg(path);
        return -1;
    }
    QString reason;
    if (SafeFile::read(path, MaxFileSize, firmware, &reason) != 0) {
        *error = tr("打开%1失败:\n%2").arg(path, reason);
        return -1;
    }
    return 0;
}

quint16 FirmwareUpgrade::crc16Xmodem(const QByteArray &bytes)
{
    return ::crc16Xmodem(bytes);
}

QByteArray FirmwareUpgrade::startData(const QString &id, quint16 checksum, quint32 saveAddress,
                                      quint32 imageSize)
{
    // The layout is a fixed 26 bytes: id at 0, checksum at 16, save address at 18, image size at
    // 22. A longer id is cut and a shorter one filled with zero bytes, because the fields behind
    // it are found by position.
    QByteArray data = id.toLatin1().left(IdSize);
    data.append(IdSize - data.size(), '\0');
    data.append(toBigEndian16(checksum));
    data.append(toBigEndian32(int(saveAddress)));
    data.append(toBigEndian32(int(imageSize)));
    return data;
}

QByteArray FirmwareUpgrade::chunkData(const QByteArray &firmware, int chunk, int chunkSize)
{
    QByteArray data = toBigEndian16(chunk);
    // With 1000 bytes and chunks of 256, chunk 3 starts at 768, takes the remaining 232 bytes and
    // gets 24 bytes of padding.
    const QByteArray part = firmware.mid(chunk * chunkSize, chunkSize);
    data.append(part);
    data.append(chunkSize - part.size(), char(0xFF));
    return data;
}

int FirmwareUpgrade::chunkCountOf(qint64 imageSize, int chunkSize)
{
    if (chunkSize <= 0)
        return 0;
    // Added in 64 bits and capped before the cast, so a huge size can't wrap into a small count.
    // An empty image gives 0 chunks, which sendChunk() then refuses.
    return int(qMin<qint64>((imageSize + chunkSize - 1) / chunkSize, std::numeric_limits<int>::max()));
}

void FirmwareUpgrade::start(const QByteArray &firmware)
{
    if (current != Idle)
        return;
    image = firmware;
    crc = crc16Xmodem(image);
    size = 0;
    count = 0;
    index = 0;
    retryCount = 0;
    retryTotal = 0;
    progressMaximum = 0;
    endCommandSent = false;
    lastOutcome = Running;
    sendStart();
}

void FirmwareUpgrade::stop()
{
    if (current != Transferring)
        return;
    // The reply to the chunk in flight still moves index and progress on; sendChunk() then returns
    // before it sends.
    stopFlag = true;
    setState(Paused);
}

void FirmwareUpgrade::resume()
{
    if (current != Paused)
        return;
    sendStart();
}

bool FirmwareUpgrade::requestClose()
{
    if (current == Aborting)
        return false;
    if (current != Transferring && current != Paused)
        return true;
    stopFlag = true;
    // Aborting must be set before sendEnd(), which picks the Abort byte by looking at the state.
    setState(Aborting);
    sendEnd();
    return false;
}

void FirmwareUpgrade::sendStart()
{
    setState(Starting);
    // Id and save address are read at each send, so changing them while paused makes resume()
    // announce a different header, and the module may then begin again at chunk 0.
    send(Command::UpgradeStart, startData(upgradeId, crc, saveAddress, quint32(image.size())));
    stopFlag = false;
}

void FirmwareUpgrade::sendChunk(int chunk)
{
    index = chunk;
    // A stopped run lets the chunk in flight be answered and sends nothing after it.
    if (stopFlag)
        return;
    setState(Transferring);
    // The module names the index, so it can lie outside the image: with a count of 4 only 0 to 3
    // can be sent.
    if (chunk >= count) {
        emit message(tr("索引超过固件大小"));
        finish(Failed);
        return;
    }
    send(Command::UpgradeChunk, chunkData(image, chunk, size));
}

void FirmwareUpgrade::sendEnd()
{
    const int endOption = current == Aborting ? int(Abort) : option;
    // An abort doesn't count as an end here, so endSent() stays false for a run that was only
    // cancelled.
    if (endOption != Abort)
        endCommandSent = true;
    send(Command::UpgradeEnd, QByteArray(1, char(endOption)));
}

void FirmwareUpgrade::send(quint8 cmd, const QByteArray &data)
{
    FrameProtocol frame = FrameProtocol::writeRequest(cmd, target);
    frame.data = data;
    connect(inFlight.send(serial, frame, SettingsTimeout, this), &CommandRequest::done, this,
            &FirmwareUpgrade::onDone);
}

void FirmwareUpgrade::onDone(CommandRequest *request)
{
    // Drops the result of a request the run no longer waits for, such as a chunk answered after
    // resume() has sent a new start.
    if (!inFlight.take(request))
        return;
    switch (request->outcome()) {
    case CommandRequest::Abnormal:
        // A repeated end the module refuses does not say whether the first one was applied.
        if (request->cmd() == Command::UpgradeEnd && current == Ending && retryCount > 0) {
            emit message(tr("固件已发送，但模块未确认升级结束：%1").arg(request->errorString()));
            finish(Unconfirmed);
            return;
        }
        emit message(request->errorString());
        finish(Failed);
        return;
    case CommandRequest::Replied:
        break;
    case CommandRequest::TimedOut:
        onTimeout(request->cmd());
        return;
    case CommandRequest::LineError:
        onError(request->errorString());
        return;
    default:
        return;
    }
    const FrameProtocol &fp = request->reply();
    if (fp.cmd == Command::UpgradeStart)
        onStartReply(fp.data);
    else if (fp.cmd == Command::UpgradeChunk)
        onChunkReply(fp.data);
    else
        onEndReply();
}

void FirmwareUpgrade::onStartReply(const QByteArray &data)
{
    // Bytes 0 and 1 hold the chunk size, bytes 4 and 5 the first chunk wanted. The field between
    // them is not read, as the count is worked out from the image. An empty reply reads as chunk
    // size 0 and fails below.
    const int chunkSize = word(data, 0);
    const int first = word(data, 4);
    if (first == Done) {
        // "Nothing to transfer" says the module holds the image, not that it applied it: the
        // end command is sent as after the last chunk, and only its answer completes the run.
        setState(Ending);
        // The end command needs a fresh count: onDone() takes a value above 0 in Ending as the
        // sign that the end was sent before.
        retryCount = 0;
        sendEnd();
        return;
    }
    if (chunkSize == 0) {
        emit message(tr("启动应答无效：分包大小为0"));
        finish(Failed);
        return;
    }
    const int chunks = chunkCountOf(image.size(), chunkSize);
    if (chunks > MaxChunkCount) {
        emit message(tr("固件过大：每包%1字节需%2包，最多%3包")
                         .arg(chunkSize).arg(chunks).arg(MaxChunkCount));
        finish(Failed);
        return;
    }
    size = chunkSize;
    count = chunks;
    // Must be set before setProgress(), which stays silent while the maximum is 0. A resumed run
    // then shows its progress from first, not from 0.
    progressMaximum = count;
    setProgress(first);
    retryCount = 0;
    sendChunk(first);
}

void FirmwareUpgrade::onChunkReply(const QByteArray &data)
{
    // The next chunk is the module's choice, not index + 1, so it may skip chunks it already holds
    // or go back to a gap.
    const int next = word(data, 0);
    if (next == Done) {
        setState(Ending);
        retryCount = 0;
        sendEnd();
        return;
    }
    setProgress(next);
    retryCount = 0;
    sendChunk(next);
}

void FirmwareUpgrade::onEndReply()
{
    if (current == Aborting) {
        setState(Idle);
        emit closeReady();
        return;
    }
    setProgress(progressMaximum);
    emit message(tr("升级完成"));
    finish(Completed);
}

void FirmwareUpgrade::onTimeout(int cmd)
{
    if (cmd == Command::UpgradeChunk) {
        // With a limit of 5 a chunk goes out up to 6 times before the run fails. Each answered
        // chunk starts the count anew.
        if (retryCount < retryLimit) {
            ++retryCount;
            ++retryTotal;
            sendChunk(index);
            return;
        }
        emit message(tr("传输固件超时%n次", nullptr, retryLimit));
    } else if (cmd == Command::UpgradeEnd && current == Ending) {
        // The module may have taken the end and lost its reply: ask again with the same end,
        // a new start would only hear "nothing to transfer".
        if (retryCount < retryLimit) {
            ++retryCount;
            ++retryTotal;
            sendEnd();
            return;
        }
        emit message(tr("固件已发送，但模块未确认升级结束（命令0x%1超时）").arg(cmd, 0, 16));
        finish(Unconfirmed);
        return;
    } else {
        // A start or an abort is not sent again. After an abort, finish() emits closeReady(), so a
        // silent module can't keep the owner open.
        emit message(tr("命令0x%1超时").arg(cmd, 0, 16));
    }
    finish(TimedOut);
}

void FirmwareUpgrade::onError(const QString &text)
{
    if (current == Idle)
        return;
    emit message(text);
    finish(Failed);
}

void FirmwareUpgrade::finish(Outcome outcome)
{
    // Outcome and Idle are both set before finished() is emitted, so a slot can read outcome() and
    // call start() right away.
    lastOutcome = outcome;
    if (current == Aborting) {
        setState(Idle);
        emit closeReady();
        return;
    }
    // Holds back further chunks until sendStart() clears the flag.
    if (current == Transferring)
        stopFlag = true;
    setState(Idle);
    setProgress(progressMaximum);
    emit finished();
}

void FirmwareUpgrade::setState(State state)
{
    if (current == state)
        return;
    // Changed before the signal, so slots that ask state() see the new value.
    current = state;
    emit stateChanged(state);
}

void FirmwareUpgrade::setProgress(int value)
{
    // Nothing to show before the module has named its chunk size.
    if (progressMaximum > 0)
        emit progressChanged(value, progressMaximum);
}
