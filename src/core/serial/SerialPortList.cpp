/*
 * Lists the serial ports the system reports plus extra paths from the caller, and ties each to its
 * stable link in the by-id folder. byIdLink() goes from device to link and resolve() from link to
 * device; matches() uses the latter to recognise a stored name after the device has come back
 * under another path.
 */
#include "SerialPortList.h"

#include "PortAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSet>

QString SerialPortList::Port::usbIdentity() const
{
    if (vendorId < 0 || productId < 0)
        return QString();
    // Four hex digits each, padded with zeros: vendor 1027 and product 24577 give "0403:6001".
    QString text = QStringLiteral("%1:%2").arg(vendorId, 4, 16, QLatin1Char('0')).arg(productId, 4, 16, QLatin1Char('0'));
    if (!serialNumber.isEmpty())
        text += QLatin1Char(' ') + serialNumber;
    return text;
}

QString SerialPortList::defaultByIdDir()
{
    return QStringLiteral("/dev/serial/by-id");
}

QString SerialPortList::byIdLink(const QString &devicePath, const QString &byIdDir)
{
    const QString device = QFileInfo(devicePath).canonicalFilePath();
    if (device.isEmpty())
        return QString();
    // The System filter is needed because the links lead to device files, which QDir otherwise
    // leaves out. Sorting by name makes the choice steady when several links lead to one device.
    const QFileInfoList links = QDir(byIdDir).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == device)
            return link.absoluteFilePath();
    }
    return QString();
}

QString SerialPortList::resolve(const QString &name, const QString &byIdDir)
{
    const QFileInfo file(name);
    // Only links directly under the by-id folder's path are followed; any other name, even another
    // symlink, comes back as given.
    if (!name.startsWith(QDir(byIdDir).absolutePath() + QLatin1Char('/')) || !file.isSymLink())
        return name;
    const QString device = file.canonicalFilePath();
    // A link whose device is unplugged has no canonical path, so the name itself is kept.
    return device.isEmpty() ? name : device;
}

bool SerialPortList::matches(const QString &stored, const Port &port, const QString &byIdDir)
{
    if (stored.isEmpty())
        return false;
    if (stored == port.name || stored == port.path || (!port.byId.isEmpty() && stored == port.byId))
        return true;
    const QString resolved = resolve(stored, byIdDir);
    // An unchanged name means there was no link to follow, and the plain comparisons above have
    // already failed for it.
    return resolved != stored && resolved == QFileInfo(port.path).canonicalFilePath();
}

QList<SerialPortList::Port> SerialPortList::available(const QStringList &extraPaths, const QString &byIdDir)
{
    QList<Port> ports;
    QSet<QString> seen;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        Port port;
        port.name = info.portName();
        port.path = info.systemLocation();
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        // Both ids or neither: otherwise the fields keep their defaults.
        if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
            port.vendorId = info.vendorIdentifier();
            port.productId = info.productIdentifier();
        }
        port.serialNumber = info.serialNumber();
        port.byId = byIdLink(port.path, byIdDir);
        port.busy = PortAccess::lockOwner(port.path) > 0;
        seen << port.name << port.path;
        ports.append(port);
    }
    for (const QString &path : extraPaths) {
        // Compared as text, so a symlink to a port already listed still gets its own entry;
        // repeated and nonexistent paths are dropped.
        if (seen.contains(path) || !QFileInfo::exists(path))
            continue;
        seen << path;
        Port port;
        port.name = path;
        port.path = path;
        port.byId = byIdLink(path, byIdDir);
        port.busy = PortAccess::lockOwner(path) > 0;
        ports.append(port);
    }
    return ports;
}
