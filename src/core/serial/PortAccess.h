#pragma once

#include <QCoreApplication>
#include <QSerialPort>
#include <QString>

// Why a port could not be opened, told so that the user knows what to do: a device file the
// user may not open (name its group, how to join it, or the package's udev rule), a port that
// another program holds (name the process from its lock file), a device that is gone.
class PortAccess
{
    Q_DECLARE_TR_FUNCTIONS(PortAccess)

public:
    // The process that holds the port's lock file (LCK..<name>) or a flock on the device, 0
    // when none does. A lock left by a process that has ended does not count.
    static qint64 lockOwner(const QString &path);
    // The command name of a running process, empty when it cannot be read.
    static QString processName(qint64 pid);
    // The group owning the device file (following links), empty when it cannot be read.
    static QString deviceGroup(const QString &path);

    // The message for a failed open of path: the system's reason, then what to do.
    static QString openFailure(const QString &path, QSerialPort::SerialPortError error, const QString &systemText);

    // Where the package installs its rule for USB serial adapters.
    static QString udevRuleName();

private:
    static QString permissionAdvice(const QString &path);
    static QString busyText(const QString &path);
};
