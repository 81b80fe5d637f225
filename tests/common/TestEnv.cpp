/*
 * Finds programs and sources through environment variables and prepares private folders for a
 * test. The use... functions change the environment of the whole test process, which child
 * processes started afterwards inherit, so they belong before the code that reads those variables.
 */
#include "TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace TestEnv {

QString binDir()
{
    return qEnvironmentVariable("AIRLINK_BIN_DIR");
}

QString sourceDir()
{
    return qEnvironmentVariable("AIRLINK_SOURCE_DIR");
}

QString simPath()
{
    return binDir() + QStringLiteral("/airlink-sim");
}

QString framePath()
{
    return binDir() + QStringLiteral("/airlink-frame");
}

static void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Keeps the path below from: with from "/s/configure", the file "/s/configure/a/b.ini"
        // lands in to + "/a/b.ini".
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        // copy() does not overwrite, so a file already present in the target stays as it is.
        QFile::copy(file, target);
    }
}

QString useConfigureCopy(const QTemporaryDir &dir)
{
    const QString target = dir.path() + QStringLiteral("/configure");
    copyTree(sourceDir() + QStringLiteral("/configure"), target);
    qputenv("AIRLINKPANEL_CONFIGURE", target.toLocal8Bit());
    useUserFolder(dir);
    return target;
}

QString useEmptyConfigure(const QTemporaryDir &dir)
{
    const QString target = dir.path() + QStringLiteral("/configure");
    QDir().mkpath(target);
    qputenv("AIRLINKPANEL_CONFIGURE", target.toLocal8Bit());
    useUserFolder(dir);
    return target;
}

QString useUserFolder(const QTemporaryDir &dir)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")));
    // Only the path is returned; the folder itself is not created here.
    return dir.path() + QStringLiteral("/config/airlinkpanel");
}

}
