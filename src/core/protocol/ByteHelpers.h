#pragma once

#include <QByteArray>
#include <QString>

class QLineEdit;

QByteArray toBigEndian16(int value);
QByteArray toBigEndian32(int value);
quint16 fromBigEndian16(const QByteArray &bytes);
int fromBigEndian32(const QByteArray &bytes);
int byteSum(const QByteArray &bytes);
int bitCount(int value);
// CRC-16/XMODEM (polynomial 0x1021, start 0): the checksum of a firmware image.
quint16 crc16Xmodem(const QByteArray &bytes);

// Hex text as blank-separated pairs ("1a-2B 3" -> "1a 2B 3"); digit case is kept.
QString formatHexText(const QString &text);
QByteArray hexTextToBytes(const QString &text);
// Lower-case hex pairs separated by single blanks, as every window shows bytes.
QString bytesToHexText(const QByteArray &bytes);
