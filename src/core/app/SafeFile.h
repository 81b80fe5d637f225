#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The one way the programs read and write whole files. A file is written whole or not at all
// (a temporary file beside it, renamed over it), and only over a regular file: a device, FIFO,
// socket or folder at the path is refused and left as it is. A file is read without ever
// waiting on it (a FIFO without a writer would block for good) and only up to a bound.
// Links are followed: the file they name is the one checked, read and replaced.
// The reasons given are short ("是命名管道，不是普通文件"); callers put them after their own
// "打开…失败：" or "写…失败：".
class SafeFile
{
    Q_DECLARE_TR_FUNCTIONS(SafeFile)
public:
    // 0 when path may be replaced (missing, or a regular file); -1 with the reason otherwise.
    static int checkTarget(const QString &path, QString *reason);
    // Replaces path with bytes, or leaves it untouched: 0, or -1 with the reason.
    static int write(const QString &path, const QByteArray &bytes, QString *reason);

    // 0 when path is a regular file of at most maxBytes; -1 with the reason otherwise (a
    // missing file too). For files another reader opens itself (QSettings).
    static int checkSource(const QString &path, qint64 maxBytes, QString *reason);
    // The whole content of a regular file of at most maxBytes: 0, or -1 with the reason.
    static int read(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason);

private:
    // What is at a path of this mode, for the reasons ("命名管道"); empty for a regular file.
    static QString otherKind(unsigned mode);
    static QString tooLarge(qint64 maxBytes);
};
