#include "PortAccess.h"

#include "PortLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The reentrant look-ups: ports of a bench fail at once, each in a thread of its own, and the
// plain ones share one static record. lookup fills record from buffer, which grows on ERANGE.
template <typename Record, typename Lookup>
bool lookUp(Record &record, QByteArray &buffer, Lookup lookup)
{
    buffer.resize(4096);
    for (;;) {
        Record *found = nullptr;
        const int error = lookup(&record, buffer.data(), size_t(buffer.size()), &found);
        if (error != ERANGE || buffer.size() >= 1 << 20)
            return error == 0 && found;
        buffer.resize(buffer.size() * 2);
    }
}

// True when this process runs without the group, though the system lists the user in it:
// the user was added but has not logged in again.
bool memberNotYetActive(const QString &group)
{
    const QByteArray name = group.toLocal8Bit();
    struct group groupRecord = {};
    struct passwd userRecord = {};
    QByteArray groupBuffer;
    QByteArray userBuffer;
    const bool haveGroup = lookUp(groupRecord, groupBuffer, [&](struct group *r, char *b, size_t n, struct group **f) {
        return ::getgrnam_r(name.constData(), r, b, n, f);
    });
    const bool haveUser = lookUp(userRecord, userBuffer, [](struct passwd *r, char *b, size_t n, struct passwd **f) {
        return ::getpwuid_r(::geteuid(), r, b, n, f);
    });
    if (!haveGroup || !haveUser)
        return false;
    const struct group *entry = &groupRecord;
    const struct passwd *user = &userRecord;
    const gid_t gid = entry->gr_gid;
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] == gid)
            return false;
    }
    if (::getegid() == gid)
        return false;
    for (char **member = entry->gr_mem; member && *member; ++member) {
        if (qstrcmp(*member, user->pw_name) == 0)
            return true;
    }
    return false;
}
#endif

}

qint64 PortAccess::lockOwner(const QString &path)
{
    return PortLock::owner(path);
}

QString PortAccess::processName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

QString PortAccess::deviceGroup(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    struct group record = {};
    QByteArray buffer;
    const bool found = lookUp(record, buffer, [&](struct group *r, char *b, size_t n, struct group **f) {
        return ::getgrgid_r(info.st_gid, r, b, n, f);
    });
    return found ? QString::fromLocal8Bit(record.gr_name) : QString::number(info.st_gid);
#else
    Q_UNUSED(path)
    return QString();
#endif
}

QString PortAccess::udevRuleName()
{
    return QStringLiteral("70-airlinkpanel.rules");
}

QString PortAccess::busyText(const QString &path)
{
    const qint64 pid = lockOwner(path);
    if (pid <= 0)
        return tr("串口%1正被其他程序使用。关闭那个程序后再连接。").arg(path);
    const QString name = processName(pid);
    const QString holder = name.isEmpty() ? tr("进程 %1").arg(pid) : tr("%1（进程 %2）").arg(name).arg(pid);
    return tr("串口%1正被%2使用。关闭它后再连接。").arg(path, holder);
}

QString PortAccess::permissionAdvice(const QString &path)
{
    const QString group = deviceGroup(path);
    // Joining root's group is no advice to give: such a device is for the system only.
    const bool joinable = !group.isEmpty() && group != QLatin1String("root");
    QString text = group.isEmpty()
        ? tr("没有权限打开串口%1。").arg(path)
        : tr("没有权限打开串口%1：设备文件属于用户组“%2”，当前用户不在该组。").arg(path, group);
#ifdef Q_OS_UNIX
    if (joinable && memberNotYetActive(group))
        return tr("没有权限打开串口%1：当前用户已加入用户组“%2”，但本次登录还没有生效。注销并重新登录后再试。")
            .arg(path, group);
#endif
    if (joinable)
        text += QLatin1Char('\n') + tr("加入该组：sudo usermod -aG %1 $USER，然后注销并重新登录。").arg(group);
    const bool ruleInstalled = QFileInfo::exists(QStringLiteral("/usr/lib/udev/rules.d/") + udevRuleName())
        || QFileInfo::exists(QStringLiteral("/lib/udev/rules.d/") + udevRuleName())
        || QFileInfo::exists(QStringLiteral("/etc/udev/rules.d/") + udevRuleName());
    if (ruleInstalled)
        text += QLatin1Char('\n') + tr("USB 串口适配器：本程序的 udev 规则（%1）已安装，拔下适配器再插上即可。").arg(udevRuleName());
    else
        text += QLatin1Char('\n')
            + tr("USB 串口适配器：也可以安装本程序的软件包（带 udev 规则 %1，让登录的用户直接使用适配器），"
                 "然后拔下适配器再插上。")
                  .arg(udevRuleName());
    return text;
}

QString PortAccess::openFailure(const QString &name, QSerialPort::SerialPortError error, const QString &systemText)
{
    // A bare name ("ttyUSB0") is a device of /dev, as the serial port library takes it.
    const QString path = name.contains(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
    switch (error) {
    case QSerialPort::PermissionError:
        // The library reports a port that another program holds as a permission error too.
#ifdef Q_OS_UNIX
        if (lockOwner(path) > 0 || ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0)
            return busyText(path);
#endif
        return permissionAdvice(path);
    case QSerialPort::DeviceNotFoundError:
        return tr("串口%1不存在（%2）。适配器拔下了吗？").arg(path, systemText);
    default:
        return tr("打开串口%1失败：%2").arg(path, systemText);
    }
}
