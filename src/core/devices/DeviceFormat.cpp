/*
 * Turns raw property bytes into display text with stateless functions that accept empty or short
 * input, since slices are clamped and a failed name lookup gives an empty string.
 */
#include "DeviceFormat.h"

#include "ByteHelpers.h"

#include <QCoreApplication>

namespace DeviceFormat {

QString localRemote(const QByteArray &bytes)
{
    if (!bytes.isEmpty() && bytes.at(0) == 0)
        return QCoreApplication::translate("DeviceFormat", "本地");
    return QCoreApplication::translate("DeviceFormat", "远程");
}

QString text(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

QString hex(const QByteArray &bytes)
{
    return bytesToHexText(bytes);
}

QString shortAddress(const QByteArray &bytes)
{
    return hex(bytes.mid(1, 2));
}

QString longAddress(const QByteArray &bytes)
{
    return hex(bytes.mid(4, 8));
}

QString deviceType(const QStringList &names, const QByteArray &bytes)
{
    // Without the quint8 cast, byte 0xFF could become index -1 instead of 255.
    const int index = bytes.isEmpty() ? 0 : quint8(bytes.at(0));
    return names.value(index);
}

}
