#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The serial ports of the system with what identifies them: the USB identity where the system
// gives one, and the stable link udev makes under /dev/serial/by-id. A port chosen by that link
// is found again when its adapter comes back under another name (ttyUSB0 → ttyUSB1).
class SerialPortList
{
public:
    struct Port
    {
        QString name;          // as the system lists it ("ttyUSB0"), or the path of an extra port
        QString path;          // the device file
        QString description;
        QString manufacturer;
        int vendorId = -1;     // -1 when the port is not a USB one
        int productId = -1;
        QString serialNumber;
        QString byId;          // the /dev/serial/by-id link to the device, empty when none
        bool busy = false;     // another program holds the port's lock

        // The name to remember the port by: its by-id link when it has one.
        QString stableName() const { return byId.isEmpty() ? name : byId; }
        // "0403:6001 A50285BI", empty for a port without USB identity.
        QString usbIdentity() const;
    };

    // The system's ports, then the extra paths (pseudo-terminals the system does not list)
    // that exist and are not listed already.
    static QList<Port> available(const QStringList &extraPaths = QStringList(),
                                 const QString &byIdDir = defaultByIdDir());

    // The device a remembered name stands for: a link under byIdDir resolves to its device
    // file; any other name is returned as it is (an adapter that is gone keeps its link name,
    // so opening it fails as "not found").
    static QString resolve(const QString &name, const QString &byIdDir = defaultByIdDir());
    // The by-id link that points at the device file, empty when none does.
    static QString byIdLink(const QString &devicePath, const QString &byIdDir = defaultByIdDir());
    // True when stored (a by-id link, a name or a path) and port are the same device.
    static bool matches(const QString &stored, const Port &port, const QString &byIdDir = defaultByIdDir());

    static QString defaultByIdDir();
};
