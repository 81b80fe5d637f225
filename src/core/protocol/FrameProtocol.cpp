/*
 * Builds and serialises one protocol frame, and unpacks the tagged records of a basic-properties
 * reply. A request comes from the factories or from filled fields; toByteArray() then takes
 * rawBytes(), which wraps payload() in header, addresses and info, and adds the checksum. Lengths
 * and checksum are computed from the fields at that moment, so a changed field needs no other
 * update. On the reply side, basicPropertyReplies() turns each record found by basicPropertyMap()
 * into a frame.
 */
#include "FrameProtocol.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"

namespace {
constexpr quint8 FrameHeader = 0x7E;
}

FrameProtocol::FrameProtocol(quint8 command, bool write, const QByteArray &address)
    : frameType(write ? 0x01 : 0x00), cmd(command)
{
    if (!address.isEmpty())
        addresses.append(address);
}

FrameProtocol FrameProtocol::readRequest(quint8 cmd, const QByteArray &address)
{
    return FrameProtocol(cmd, false, address);
}

FrameProtocol FrameProtocol::writeRequest(quint8 cmd, const QByteArray &address)
{
    return FrameProtocol(cmd, true, address);
}

void FrameProtocol::setAddress(const QByteArray &address)
{
    addresses.clear();
    if (!address.isEmpty())
        addresses.append(address);
}

QByteArray FrameProtocol::firstAddress() const
{
    return addresses.isEmpty() ? QByteArray() : addresses.first();
}

int FrameProtocol::addressDepth() const
{
    return addresses.size();
}

QByteArray FrameProtocol::payload() const
{
    QByteArray bytes;
    bytes.reserve(3 + data.size());
    bytes.append(char(seq));
    bytes.append(char(frameType));
    bytes.append(char(cmd));
    bytes.append(data);
    return bytes;
}

int FrameProtocol::payloadLength() const
{
    return 3 + data.size();
}

void FrameProtocol::setPayload(const QByteArray &bytes)
{
    // Three bytes are the least a payload holds: seq, frame type and command. Shorter input leaves
    // the frame unchanged; exactly three bytes empty the data.
    if (bytes.size() <= 2)
        return;
    seq = quint8(bytes.at(0));
    frameType = quint8(bytes.at(1));
    cmd = quint8(bytes.at(2));
    data = bytes.mid(3);
}

void FrameProtocol::setWrite(bool on)
{
    // Touches bit 0 alone, so the save bit and the kind survive: 0x07 switched off becomes 0x06.
    frameType = on ? (frameType | 0x01) : (frameType & ~0x01);
}

void FrameProtocol::setSaveEnabled(bool on)
{
    frameType = on ? (frameType | 0x02) : (frameType & ~0x02);
}

quint8 FrameProtocol::rssi() const
{
    if ((infoFlag & 0x01) && !info.isEmpty())
        return quint8(info.at(info.size() - 1));
    return 0;
}

quint8 FrameProtocol::lqi() const
{
    if (!(infoFlag & 0x02))
        return 0;
    // Counted from the end, because a flagged rssi byte comes last: flag 0x03 with two info bytes
    // gives index 2 - 2 = 0. A missing byte makes the index negative and the result 0.
    const int index = info.size() - ((infoFlag & 0x01) ? 2 : 1);
    return index >= 0 ? quint8(info.at(index)) : 0;
}

quint8 FrameProtocol::snr() const
{
    if ((infoFlag & 0xFC) == 0x04 && !info.isEmpty())
        return quint8(info.at(0));
    return 0;
}

QByteArray FrameProtocol::rawBytes() const
{
    QByteArray bytes;
    bytes.append(char(FrameHeader));
    bytes.append(char(commType));
    bytes.append(char(addresses.size() & 0xFF));
    for (const QByteArray &address : addresses) {
        bytes.append(char(address.size() & 0xFF));
        bytes.append(address);
    }
    const QByteArray body = payload();
    bytes.append(toBigEndian16(body.size()));
    bytes.append(body);
    bytes.append(char(infoFlag));
    bytes.append(info);
    return bytes;
}

int FrameProtocol::checksum() const
{
    return byteSum(rawBytes());
}

QByteArray FrameProtocol::toByteArray() const
{
    QByteArray bytes = rawBytes();
    // The sum runs from the 7E to the last info byte, and only its low byte is sent.
    bytes.append(char(byteSum(bytes) & 0xFF));
    return bytes;
}

bool FrameProtocol::operator==(const FrameProtocol &other) const
{
    return commType == other.commType && seq == other.seq && frameType == other.frameType
        && cmd == other.cmd && data == other.data && infoFlag == other.infoFlag
        && info == other.info && addresses == other.addresses;
}

QMap<int, QByteArray> basicPropertyMap(const FrameProtocol &reply)
{
    QMap<int, QByteArray> map;
    if (reply.cmd != Command::BasicProperties || reply.kind() != FrameProtocol::KindNormalResponse)
        return map;
    const QByteArray &d = reply.data;
    if (d.size() <= 2)
        return map;
    int c = 0;
    for (;;) {
        const int tag = quint8(d.at(c));
        const int n = fromBigEndian16(d.mid(c + 1, 2));
        // End of the record: for 05 00 02 AA BB, h = 0 + 3 + 2 = 5. A record running past the data
        // is dropped, and those before it stay in the map.
        const int h = c + 3 + n;
        if (h > d.size())
            break;
        map.insert(tag, d.mid(c + 3, n));
        // Another record needs its tag and both length bytes, at h to h + 2; a shorter tail is
        // ignored.
        if (h >= d.size() || h + 2 >= d.size())
            break;
        c = h;
    }
    return map;
}

QMap<int, FrameProtocol> basicPropertyReplies(const FrameProtocol &reply)
{
    QMap<int, FrameProtocol> replies;
    const QMap<int, QByteArray> records = basicPropertyMap(reply);
    for (auto it = records.begin(); it != records.end(); ++it) {
        // The copy keeps the reply's address, seq, frame type and info, so each record still
        // counts as a normal response from the same module.
        FrameProtocol record = reply;
        record.cmd = quint8(it.key());
        record.data = it.value();
        replies.insert(it.key(), record);
    }
    return replies;
}
