#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One network heard by a channel scan, as the module reports it in 5 bytes: network number
// (BE16), channel, permit-join flag, RSSI in dBm (signed).
struct ScanResult
{
    quint16 networkNumber = 0;
    quint8 channel = 0;
    quint8 permitJoin = 0;
    qint8 rssi = 0;

    static constexpr int Size = 5;

    // 0 with result filled, or -1 when data is not exactly one report.
    static int decode(const QByteArray &data, ScanResult &result);
    // "0x" and four lower-case hex digits, as the table and the legend name a network.
    QString networkText() const;
};

Q_DECLARE_METATYPE(ScanResult)
