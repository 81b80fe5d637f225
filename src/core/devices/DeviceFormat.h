#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the device list turns a record's raw bytes into column text.
namespace DeviceFormat {
// "本地" for a flag byte 0, "远程" for anything else (empty bytes included).
QString localRemote(const QByteArray &bytes);
// UTF-8 up to the first NUL byte.
QString text(const QByteArray &bytes);
// Lower-case hex pairs separated by single blanks.
QString hex(const QByteArray &bytes);
// Bytes 1-2 and 4-11 of the address block.
QString shortAddress(const QByteArray &bytes);
QString longAddress(const QByteArray &bytes);
// The name at index byte 0 (unsigned; 0 for empty bytes); empty past the end of names.
QString deviceType(const QStringList &names, const QByteArray &bytes);
}
