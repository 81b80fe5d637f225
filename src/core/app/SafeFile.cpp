#include "SafeFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
}

QString SafeFile::otherKind(unsigned mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return tr("文件夹");
    if (S_ISFIFO(mode))
        return tr("命名管道");
    if (S_ISSOCK(mode))
        return tr("套接字");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("设备");
    return tr("特殊文件");
}

QString SafeFile::tooLarge(qint64 maxBytes)
{
    return maxBytes >= 1024 * 1024 ? tr("文件过大（最多%1 MB）").arg(maxBytes / (1024 * 1024))
                                   : tr("文件过大（最多%1字节）").arg(maxBytes);
}

int SafeFile::checkTarget(const QString &path, QString *reason)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;   // nothing there (or a dangling link): the save makes the file
    const QString kind = otherKind(status.st_mode);
    if (kind.isEmpty())
        return 0;
    *reason = tr("是%1，不是普通文件，保持原样").arg(kind);
    return -1;
}

int SafeFile::write(const QString &path, const QByteArray &bytes, QString *reason)
{
    if (checkTarget(path, reason) != 0)
        return -1;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *reason = file.errorString();
        return -1;
    }
    return 0;
}

int SafeFile::checkSource(const QString &path, qint64 maxBytes, QString *reason)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        *reason = systemError(errno);
        return -1;
    }
    const QString kind = otherKind(status.st_mode);
    if (!kind.isEmpty()) {
        *reason = tr("是%1，不是普通文件").arg(kind);
        return -1;
    }
    if (status.st_size > maxBytes) {
        *reason = tooLarge(maxBytes);
        return -1;
    }
    return 0;
}

int SafeFile::read(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    // Looked at before it is opened: opening a device may already do something.
    if (checkSource(path, maxBytes, reason) != 0)
        return -1;
    // Without blocking, and looked at again through the descriptor: the path may have been
    // swapped for a FIFO in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *reason = systemError(errno);
        return -1;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *reason = tr("是%1，不是普通文件").arg(otherKind(status.st_mode));
        ::close(fd);
        return -1;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *reason = file.errorString();
        ::close(fd);
        return -1;
    }
    // Read in pieces, so memory follows what the file holds, not the bound; one byte past the
    // bound tells a file that grew since it was looked at.
    QByteArray content;
    content.reserve(int(qMin<qint64>(status.st_size, maxBytes)));
    char piece[64 * 1024];
    while (content.size() <= maxBytes) {
        const qint64 got = file.read(piece, qMin<qint64>(qint64(sizeof piece), maxBytes + 1 - content.size()));
        if (got < 0) {
            *reason = file.errorString();
            return -1;
        }
        if (got == 0)
            break;
        content.append(piece, int(got));
    }
    if (content.size() > maxBytes) {
        *reason = tooLarge(maxBytes);
        return -1;
    }
    *bytes = content;
    return 0;
}
