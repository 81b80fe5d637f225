/*
 * Unpacks one scan report and formats its network number.
 */
#include "ScanResult.h"

#include "ByteHelpers.h"

int ScanResult::decode(const QByteArray &data, ScanResult &result)
{
    if (data.size() != Size)
        return -1;
    result.networkNumber = fromBigEndian16(data.left(2));
    result.channel = quint8(data.at(2));
    result.permitJoin = quint8(data.at(3));
    // The byte is signed: 0xC4 is -60 dBm.
    result.rssi = qint8(data.at(4));
    return 0;
}

QString ScanResult::networkText() const
{
    // Zero-padded to four digits: 0x1A gives "0x001a".
    return QStringLiteral("0x%1").arg(networkNumber, 4, 16, QLatin1Char('0'));
}
