#pragma once

#include <QString>
#include <QStringList>

// The port's lock as serial programs share it: a UUCP lock file (LCK..<name>, the owner's pid
// in ASCII) in the system's lock folder, plus whatever other programs take that the system
// shows (a flock on the device). A lock whose process is alive is honoured, whoever wrote it;
// only one whose process has gone is removed.
class PortLock
{
public:
    PortLock() = default;
    ~PortLock();
    PortLock(const PortLock &) = delete;
    PortLock &operator=(const PortLock &) = delete;

    // Takes the lock of the device path points at. False when a live process holds it
    // (holder() then names it, 0 when only the system says the port is taken) or the lock
    // cannot be written; a device that does not exist is left to the open to report.
    bool acquire(const QString &path);
    void release();
    qint64 holder() const { return heldBy; }

    // The process holding the device's lock file or a flock on it, 0 when none does.
    static qint64 owner(const QString &path);
    // The lock file name of a device: its real path under /dev with '/' as '_' ("ttyUSB0",
    // "pts_3"); any other path starts with '_'. '_' and '%' in the path are escaped, so that
    // no two devices share a name (/a_b/m1 and /a/b_m1).
    static QString lockName(const QString &devicePath);
    // The folders where serial programs keep their lock files.
    static QStringList lockDirectories();

private:
    QString held;
    qint64 heldBy = 0;
};
