/*
 * Converts between integers, bytes and hex text, and computes sums, bit counts and a CRC. The
 * functions keep no state between calls, and bytes are widened through quint8 so that values above
 * 0x7F do not turn negative. hexTextToBytes() relies on formatHexText() for its grouping.
 */
#include "ByteHelpers.h"

#include <QRegularExpression>
#include <QStringList>

QByteArray toBigEndian16(int value)
{
    QByteArray bytes(2, 0);
    bytes[0] = char((value >> 8) & 0xFF);
    bytes[1] = char(value & 0xFF);
    return bytes;
}

QByteArray toBigEndian32(int value)
{
    const quint32 v = quint32(value);
    QByteArray bytes(4, 0);
    bytes[0] = char((v >> 24) & 0xFF);
    bytes[1] = char((v >> 16) & 0xFF);
    bytes[2] = char((v >> 8) & 0xFF);
    bytes[3] = char(v & 0xFF);
    return bytes;
}

quint16 fromBigEndian16(const QByteArray &bytes)
{
    // A wrong length gives 0, which the caller cannot tell from a real zero.
    if (bytes.size() != 2)
        return 0;
    return quint16((quint8(bytes.at(0)) << 8) | quint8(bytes.at(1)));
}

int fromBigEndian32(const QByteArray &bytes)
{
    if (bytes.size() != 4)
        return 0;
    const quint32 v = (quint32(quint8(bytes.at(0))) << 24) | (quint32(quint8(bytes.at(1))) << 16)
        | (quint32(quint8(bytes.at(2))) << 8) | quint32(quint8(bytes.at(3)));
    return int(v);
}

int byteSum(const QByteArray &bytes)
{
    int sum = 0;
    for (const char b : bytes)
        sum += quint8(b);
    return sum;
}

int bitCount(int value)
{
    int count = 0;
    // v &= v - 1 clears the lowest set bit, so the loop runs once per set bit: 12 (1100) goes to
    // 8, then 0, giving 2. The unsigned copy lets negative values end too.
    for (quint32 v = quint32(value); v; v &= v - 1)
        ++count;
    return count;
}

QString formatHexText(const QString &text)
{
    static const QRegularExpression notHex(QStringLiteral("[^0-9a-fA-F]"));
    QString clean = text;
    clean.remove(notHex);
    if (clean.size() <= 2)
        return clean;
    QStringList groups;
    groups.reserve((clean.size() + 1) / 2);
    for (int i = 0; i < clean.size(); i += 2)
        groups.append(clean.mid(i, 2));
    return groups.join(QLatin1Char(' '));
}

QByteArray hexTextToBytes(const QString &text)
{
    const QString formatted = formatHexText(text);
    QByteArray bytes;
    if (formatted.isEmpty())
        return bytes;
    const QStringList groups = formatted.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bytes.reserve(groups.size());
    // An odd last digit forms a byte of its own: "1a2" becomes 1a 02.
    for (const QString &group : groups)
        bytes.append(char(group.toUInt(nullptr, 16)));
    return bytes;
}

QString bytesToHexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

quint16 crc16Xmodem(const QByteArray &bytes)
{
    quint16 value = 0;
    for (const char byte : bytes) {
        // Each byte enters at the top of the register and is shifted out from its highest bit.
        value ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000) ? quint16((value << 1) ^ 0x1021) : quint16(value << 1);
    }
    return value;
}
