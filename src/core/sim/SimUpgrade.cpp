/*
 * Plays the module's side of an upgrade: handle() picks out the upgrade commands and passes write
 * requests to start(), chunk() or end(). start() finds or opens a session for the device, chunk()
 * fills its buffer and marks the chunk as received, and end() checks the image, writes it out and
 * moves its header from sessions to installed. Both maps are keyed by device index, so each device
 * has its own transfer. A normal reply to a start or chunk names the chunk wanted next, or Done.
 */
#include "SimUpgrade.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "FrameProtocol.h"
#include "SimDevice.h"
#include "SimModule.h"

#include <QSaveFile>

#include <cstdio>

namespace {
constexpr int StartDataSize = 26;
constexpr int IdSize = 16;
constexpr quint8 ApplyNow = 1;
constexpr quint8 ApplyLater = 2;
constexpr quint8 Abort = 3;
}

quint16 SimUpgrade::crc16Xmodem(const QByteArray &bytes)
{
    return ::crc16Xmodem(bytes);
}

// Searches in a circle, so gaps before from are found too: with 4 chunks and from 3 the order is
// 3, 0, 1, 2. The modulo also lets chunk() pass index + 1 after the last chunk. Returns -1 when
// nothing is missing.
int SimUpgrade::Session::firstMissing(int from) const
{
    for (int i = 0; i < chunkCount; ++i) {
        const int index = (from + i) % chunkCount;
        if (!received.testBit(index))
            return index;
    }
    return -1;
}

// False means the command is not an upgrade command and nothing was replied; true means it was
// answered, even if with an error.
bool SimUpgrade::handle(SimDevice &device, const FrameProtocol &request)
{
    const quint8 cmd = request.cmd;
    if (cmd != Command::UpgradeStart && cmd != Command::UpgradeChunk && cmd != Command::UpgradeEnd)
        return false;
    if (!isWrite(request))
        module.replyAbnormal(request, DeviceError::FrameType);
    else if (cmd == Command::UpgradeStart)
        start(device, request);
    else if (cmd == Command::UpgradeChunk)
        chunk(device, request);
    else
        end(device, request);
    return true;
}

void SimUpgrade::start(SimDevice &device, const FrameProtocol &request)
{
    const QByteArray &d = request.data;
    if (d.size() != StartDataSize) {
        module.replyAbnormal(request, DeviceError::Length);
        return;
    }
    Image image;
    image.id = d.left(IdSize);
    image.crc = fromBigEndian16(d.mid(16, 2));
    image.saveAddress = quint32(fromBigEndian32(d.mid(18, 4)));
    image.size = quint32(fromBigEndian32(d.mid(22, 4)));
    if (image.size == 0) {
        module.replyAbnormal(request, DeviceError::InvalidArgument);
        return;
    }
    if (image.size > MaxImageSize) {
        module.replyAbnormal(request, DeviceError::UpgradeTooLarge);
        return;
    }
    const int chunkSize = module.config().chunkSize;
    // Rounds up, so a short tail gets its own chunk: 1000 bytes in chunks of 256 give 1255 / 256 =
    // 4.
    const int chunkCount = int((image.size + quint32(chunkSize) - 1) / quint32(chunkSize));
    if (chunkCount >= Done) { // chunk indexes are 16 bits, 0xFFFF meaning done
        module.replyAbnormal(request, DeviceError::UpgradeTooLarge);
        return;
    }

    int next = 0;
    if (installed.contains(device.index()) && installed.value(device.index()) == image) {
        next = Done; // already running this image: nothing to transfer
    } else {
        auto it = sessions.find(device.index());
        // A session is reused only when id, checksum, save address, size and chunk size all match.
        // Otherwise insert() replaces the device's old session, and the chunks it had received are
        // gone.
        if (it == sessions.end() || !(it->image == image) || it->chunkSize != chunkSize) {
            Session session;
            session.image = image;
            session.chunkSize = chunkSize;
            session.chunkCount = chunkCount;
            session.received = QBitArray(chunkCount);
            // Room for whole chunks, because the last one arrives at full length too; end() cuts
            // the surplus off.
            session.bytes = QByteArray(chunkCount * chunkSize, char(0xFF));
            it = sessions.insert(device.index(), session);
        }
        next = it->firstMissing(0);
        // Everything arrived but the end was never confirmed: ask for the last chunk again,
        // so the transfer ends with 0x1E and the image is applied.
        if (next < 0)
            next = chunkCount - 1;
    }
    QByteArray reply = toBigEndian16(chunkSize);
    reply.append(toBigEndian16(chunkCount));
    reply.append(toBigEndian16(next));
    module.replyNormal(request, reply);
}

void SimUpgrade::chunk(SimDevice &device, const FrameProtocol &request)
{
    auto it = sessions.find(device.index());
    if (it == sessions.end()) {
        module.replyAbnormal(request, DeviceError::UpgradeNotStarted);
        return;
    }
    if (request.data.size() < 2) {
        module.replyAbnormal(request, DeviceError::Length);
        return;
    }
    const int index = fromBigEndian16(request.data.left(2));
    const QByteArray bytes = request.data.mid(2);
    if (index >= it->chunkCount) {
        module.replyAbnormal(request, DeviceError::InvalidArgument);
        return;
    }
    // The sender pads the last chunk, so an exact length can be required. It also keeps replace()
    // an overwrite in place that doesn't shift the chunks behind it.
    if (bytes.size() != it->chunkSize) {
        module.replyAbnormal(request, DeviceError::UpgradeChunkSize);
        return;
    }
    it->bytes.replace(index * it->chunkSize, it->chunkSize, bytes);
    it->received.setBit(index);
    // The search goes on behind the chunk just stored, so gaps further back are asked for after
    // the ones ahead.
    const int next = it->firstMissing(index + 1);
    module.replyNormal(request, toBigEndian16(next < 0 ? Done : next));
}

void SimUpgrade::end(SimDevice &device, const FrameProtocol &request)
{
    if (request.data.size() != 1) {
        module.replyAbnormal(request, DeviceError::Length);
        return;
    }
    const quint8 option = quint8(request.data.at(0));
    if (option == Abort) {
        // The received chunks stay, for a later start to resume from.
        module.replyNormal(request);
        return;
    }
    if (option != ApplyNow && option != ApplyLater) {
        module.replyAbnormal(request, DeviceError::InvalidArgument);
        return;
    }
    auto it = sessions.find(device.index());
    if (it == sessions.end()) {
        // After "nothing to transfer" the end confirms the image this device already applied.
        if (installed.contains(device.index())) {
            module.replyNormal(request);
            return;
        }
        module.replyAbnormal(request, DeviceError::UpgradeNotStarted);
        return;
    }
    // An early end is refused but the session stays, so the missing chunks can still be sent.
    if (it->firstMissing(0) >= 0) {
        module.replyAbnormal(request, DeviceError::UpgradeAborted);
        return;
    }
    // The checksum covers the image without its padding: for 1000 bytes in 4 chunks of 256, the
    // last 24 of the 1024 stored bytes are dropped.
    const QByteArray image = it->bytes.left(int(it->image.size));
    if (crc16Xmodem(image) != it->image.crc) {
        sessions.erase(it); // a damaged image is not resumed
        module.replyAbnormal(request, DeviceError::UpgradeChecksum);
        return;
    }
    QString error;
    // Written before the session is erased: after a failed write the chunks are still there, and a
    // repeated end tries again.
    if (!writeOut(image, &error)) {
        std::fprintf(stderr, "airlink-sim: %s\n", qPrintable(error));
        module.replyAbnormal(request, DeviceError::Failed);
        return;
    }
    // From here a start of the same image is answered with Done, and a repeated end succeeds
    // without a session. Both apply options record the image; ApplyNow only adds the reset.
    installed.insert(device.index(), it->image);
    sessions.erase(it);
    if (option == ApplyNow)
        device.reset();
    module.replyNormal(request);
}

bool SimUpgrade::writeOut(const QByteArray &image, QString *error) const
{
    const QString path = module.config().firmwareOut;
    // Without an output path the upgrade succeeds and no file is written.
    if (path.isEmpty())
        return true;
    // QSaveFile replaces the target only in commit(), so a failed write leaves an earlier firmware
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit()) {
        *error = QStringLiteral("cannot write firmware to %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
