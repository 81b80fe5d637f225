#include "PortLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

// The name other programs derive from the path they were given: without "/dev/", '/' as '_'.
QString plainName(const QString &path)
{
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name;
}

struct Candidate
{
    QString name;
    // The name may stand for another device as well: its holder counts only when it has this
    // device open, where the system lets us see that.
    bool ambiguous = false;
};

QList<Candidate> candidates(const QString &given, const QString &device)
{
    QList<Candidate> list{{PortLock::lockName(device), false}};
    auto add = [&](const QString &name) {
        for (const Candidate &c : qAsConst(list)) {
            if (c.name == name)
                return;
        }
        if (!name.isEmpty())
            list.append({name, true});
    };
    add(plainName(device));
    add(QFileInfo(device).fileName());
    add(plainName(given));
    return list;
}

#ifdef Q_OS_UNIX
bool alive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The pid of a lock file: ASCII (right-aligned in ten characters, or a line of Qt's lock file),
// or the four binary bytes of old programs. 0 when the file is not a lock.
qint64 lockPid(const QString &file)
{
    QFile lock(file);
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = lock.read(128);
    const QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n')).trimmed();
    bool ok = false;
    const qint64 pid = line.toLongLong(&ok);
    if (ok)
        return pid > 0 ? pid : 0;
    if (bytes.size() == 4) {
        qint32 binary = 0;
        memcpy(&binary, bytes.constData(), 4);
        return binary > 0 ? binary : 0;
    }
    return 0;
}

// Whether the process has the device open; true when the system does not let us look.
bool hasOpen(qint64 pid, const QString &device)
{
    QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    if (!fds.isReadable())
        return true;
    const QStringList entries = fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    if (entries.isEmpty() && !fds.exists())
        return true;
    for (const QString &entry : entries) {
        if (QFile::symLinkTarget(fds.filePath(entry)) == device)
            return true;
    }
    return false;
}

// A process other than this one that has the device open, 0 when none is seen.
qint64 openedBy(const QString &device)
{
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : processes) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == self)
            continue;
        QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        if (!fds.isReadable())
            continue;
        for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) == device)
                return pid;
        }
    }
    return 0;
}

// The process holding a flock on the device, from the kernel's list of locks.
qint64 flockHolder(const QString &device)
{
    struct stat info;
    if (::stat(QFile::encodeName(device).constData(), &info) != 0)
        return 0;
    const QByteArray id = QStringLiteral("%1:%2:%3")
                              .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(quint64(info.st_ino))
                              .toLatin1();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // "1: FLOCK  ADVISORY  WRITE 1234 00:19:6 0 EOF"; a waiting lock is marked "->".
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK" || fields.at(5) != id)
            continue;
        // The kernel lists the process that took the lock; when it has gone, the lock lives
        // on in a process that inherited it, one that has the device open.
        const qint64 pid = fields.at(4).toLongLong();
        if (alive(pid))
            return pid;
        return openedBy(device);
    }
    return 0;
}

// The live holder of a lock file, 0 when none; removeStale removes a lock whose process has
// gone (never one that cannot be read as a lock).
qint64 fileHolder(const QString &file, const Candidate &candidate, const QString &device, bool removeStale)
{
    if (!QFileInfo::exists(file))
        return 0;
    const qint64 pid = lockPid(file);
    if (pid == 0)
        return 0;
    if (!alive(pid)) {
        if (removeStale)
            QFile::remove(file);
        return 0;
    }
    if (candidate.ambiguous && !hasOpen(pid, device))
        return 0;
    return pid;
}

qint64 holderOf(const QString &given, const QString &device, bool removeStale)
{
    const QList<Candidate> names = candidates(given, device);
    for (const QString &directory : PortLock::lockDirectories()) {
        for (const Candidate &candidate : names) {
            const qint64 pid = fileHolder(directory + QStringLiteral("/LCK..") + candidate.name, candidate, device, removeStale);
            if (pid > 0)
                return pid;
        }
    }
    return flockHolder(device);
}

// Where our own lock goes: the first folder serial programs use that exists and is writable,
// in the order the serial port library looks, so its lock and ours are one file.
QString lockFolder()
{
    for (const QString &directory : PortLock::lockDirectories()) {
        const QFileInfo info(directory);
        if (info.isDir() && info.isWritable())
            return directory;
    }
    return QString();
}
#endif
}

PortLock::~PortLock()
{
    release();
}

QStringList PortLock::lockDirectories()
{
    return {QStringLiteral("/var/lock"),       QStringLiteral("/etc/locks"),  QStringLiteral("/var/spool/locks"),
            QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"),        QStringLiteral("/var/tmp"),
            QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock")};
}

QString PortLock::lockName(const QString &devicePath)
{
    const bool inDev = devicePath.startsWith(QLatin1String("/dev/"));
    QString name;
    for (const QChar c : devicePath.mid(inDev ? 5 : 0)) {
        if (c == QLatin1Char('%'))
            name += QLatin1String("%25");
        else if (c == QLatin1Char('_'))
            name += QLatin1String("%5F");
        else if (c == QLatin1Char('/'))
            name += QLatin1Char('_');
        else
            name += c;
    }
    return name;
}

qint64 PortLock::owner(const QString &path)
{
#ifdef Q_OS_UNIX
    const QString device = QFileInfo(path).canonicalFilePath();
    if (device.isEmpty())
        return 0;
    return holderOf(path, device, false);
#else
    Q_UNUSED(path)
    return 0;
#endif
}

bool PortLock::acquire(const QString &path)
{
    release();
#ifdef Q_OS_UNIX
    const QString device = QFileInfo(path).canonicalFilePath();
    if (device.isEmpty())
        return true;
    heldBy = holderOf(path, device, true);
    if (heldBy > 0)
        return false;
    const QString folder = lockFolder();
    if (folder.isEmpty())
        return true;
    const QString target = folder + QStringLiteral("/LCK..") + lockName(device);
    const qint64 self = QCoreApplication::applicationPid();
    const QByteArray text = QByteArray::number(self).rightJustified(10, ' ') + '\n';
    // Written whole under a name of our own, then linked into place: the link fails when the
    // lock exists, so two programs can never both take it, and no reader sees half a lock.
    QTemporaryFile temporary(folder + QStringLiteral("/LTMP.XXXXXX"));
    if (!temporary.open())
        return true;
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                             | QFileDevice::ReadOther);
    const bool written = temporary.write(text) == text.size() && temporary.flush();
    const QByteArray from = QFile::encodeName(temporary.fileName());
    bool taken = false;
    for (int attempt = 0; written && attempt < 2 && !taken; ++attempt) {
        taken = ::link(from.constData(), QFile::encodeName(target).constData()) == 0;
        if (!taken && errno == EEXIST) {
            heldBy = fileHolder(target, Candidate{lockName(device), false}, device, true);
            if (heldBy > 0)
                break;
        } else if (!taken) {
            break;
        }
    }
    if (heldBy > 0)
        return false;
    if (taken)
        held = target;
    return true;
#else
    Q_UNUSED(path)
    return true;
#endif
}

void PortLock::release()
{
#ifdef Q_OS_UNIX
    // Only a lock that still names this process is ours to remove.
    if (!held.isEmpty() && lockPid(held) == QCoreApplication::applicationPid())
        QFile::remove(held);
#endif
    held.clear();
    heldBy = 0;
}
