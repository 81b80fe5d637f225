/*
 * Decodes one frame in the constructor, so the error, the frame and the split of the input are
 * ready at once. decode() walks pos through the buffer, checks that each part fits before moving
 * on, and leaves pos on the checksum byte once the whole frame is there. frameBytes() and
 * remaining() cut the buffer at that position, so look at error() before relying on them.
 */
#include "FrameProtocolParser.h"

#include "ByteHelpers.h"

#include <QCoreApplication>

FrameProtocolParser::FrameProtocolParser(const QByteArray &bytes)
    : input(bytes)
{
    decode();
}

QString FrameProtocolParser::errorString() const
{
    return errorString(code);
}

QString FrameProtocolParser::errorString(ErrorCode error)
{
    switch (error) {
    case NoError:
        return QString();
    case HeadError:
        return QCoreApplication::translate("FrameProtocolParser", "帧头错误");
    case IncompleteError:
        return QCoreApplication::translate("FrameProtocolParser", "帧不完整");
    case ChecknumError:
        return QCoreApplication::translate("FrameProtocolParser", "校验错误");
    case UnknownError:
        break;
    }
    return QCoreApplication::translate("FrameProtocolParser", "未知错误");
}

QByteArray FrameProtocolParser::frameBytes() const
{
    if (pos < 0)
        return QByteArray();
    return buffer.left(pos + 1);
}

QByteArray FrameProtocolParser::remaining() const
{
    if (pos < 0 || pos + 1 >= size)
        return QByteArray();
    return buffer.mid(pos + 1);
}

quint8 FrameProtocolParser::byteAt(int index) const
{
    return (index >= 0 && index < size) ? quint8(buffer.at(index)) : 0;
}

void FrameProtocolParser::decode()
{
    const int start = input.indexOf(char(0x7E));
    if (start < 0) {
        pos = -1;
        code = HeadError;
        return;
    }
    // Bytes before the first 7E are dropped here and appear in neither frameBytes() nor
    // remaining().
    buffer = input.mid(start);
    size = buffer.size();
    if (size <= 2) {
        pos = 1;
        code = IncompleteError;
        return;
    }

    fp.commType = byteAt(1);
    // Read as signed: 0x80 and above turn negative, and the address loop does not run.
    const int depth = qint8(byteAt(2));
    pos = 3;
    for (int i = 0; i < depth; ++i) {
        const int length = byteAt(pos);
        ++pos;
        if (size < pos + length) {
            code = IncompleteError;
            return;
        }
        fp.addresses.append(buffer.mid(pos, length));
        pos += length;
        if (i + 1 < depth && pos > size) {
            code = IncompleteError;
            return;
        }
    }

    if (pos + 1 >= size) {
        code = IncompleteError;
        return;
    }
    const int n = fromBigEndian16(buffer.mid(pos, 2));
    pos += 2;

    // The info flag sits at pos + n, so that index must exist too, not just the payload.
    if (n + pos >= size) {
        code = IncompleteError;
        return;
    }
    fp.seq = byteAt(pos);
    fp.frameType = byteAt(pos + 1);
    fp.cmd = byteAt(pos + 2);
    // A length below 3 has no room for data; the fields above then overlap the flag,
    // which is read again below, and the data stays empty.
    if (n > 3)
        fp.data = buffer.mid(pos + 3, n - 3);

    fp.infoFlag = byteAt(pos + n);
    pos = pos + n + 1;
    const int k = bitCount(fp.infoFlag);
    // The checksum follows the k info bytes, so index pos + k must be inside the buffer.
    if (pos + k >= size) {
        code = IncompleteError;
        return;
    }
    fp.info = buffer.mid(pos, k);
    pos += k;

    // Sums all bytes before the checksum: 7E 00 00 00 03 05 00 0F 00 adds up to 0x95, which must
    // be the next byte. On a mismatch the decoded fields stay filled.
    const quint8 sum = quint8(byteSum(buffer.left(pos)) & 0xFF);
    code = (sum == byteAt(pos)) ? NoError : ChecknumError;
}
