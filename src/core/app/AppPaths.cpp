/*
 * Finds folders by testing candidates in a fixed order on each call. Nothing is cached, so a
 * folder that appears while the program runs is picked up by the next call. The two data folders
 * share installedDataDir as their last resort, while the user's folders are built from
 * QStandardPaths and created as they are asked for. userFile joins both sides, looking into the
 * data folder to seed a file the user does not have yet.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef AIRLINK_VERSION
#error "AIRLINK_VERSION comes from the build"
#endif
#ifndef AIRLINK_DATA_FROM_BIN
#error "AIRLINK_DATA_FROM_BIN comes from the build"
#endif

namespace {
const char FolderName[] = "airlinkpanel";
}

QString AppPaths::installedDataDir(const QString &name)
{
    // Relative to the executable first, so an unpacked or relocated install finds its own data.
    const QString relative = QCoreApplication::applicationDirPath() + QLatin1Char('/')
        + QStringLiteral(AIRLINK_DATA_FROM_BIN) + QLatin1Char('/') + name;
    if (QFileInfo(relative).isDir())
        return QDir::cleanPath(relative);
    // Empty when no data location holds the folder; both callers test for that and fall back to
    // the path beside the executable.
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                 QStringLiteral("%1/%2").arg(QLatin1String(FolderName), name),
                                                 QStandardPaths::LocateDirectory);
    return found;
}

QString AppPaths::configureDir()
{
    const QString overridden = qEnvironmentVariable("AIRLINKPANEL_CONFIGURE");
    // An override wins without an existence check: a mistyped folder is returned as it is, not
    // replaced by the next candidate.
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/configure");
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = installedDataDir(QStringLiteral("configure"));
    // With nothing found, messages name the folder a portable copy would use.
    return installed.isEmpty() ? beside : installed;
}

QString AppPaths::simDataDir()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/simdata");
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = installedDataDir(QStringLiteral("simdata"));
    return installed.isEmpty() ? beside : installed;
}

QString AppPaths::userDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + QLatin1String(FolderName);
    // mkpath makes missing parents too and accepts a folder that already exists, so repeating it
    // on each call does no harm.
    QDir().mkpath(dir);
    return dir;
}

QString AppPaths::userFile(const QString &name)
{
    const QString path = userDir() + QLatin1Char('/') + name;
    if (!QFileInfo::exists(path)) {
        // A portable copy kept its files beside the data; carry them over once.
        const QString portable = configureDir() + QLatin1Char('/') + name;
        // The copy takes over the source's permissions. From a read-only 0444 file the user would
        // get settings that cannot be saved; adding the owner bits makes it 0644.
        if (QFileInfo(portable).isFile() && QFile::copy(portable, path))
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
    }
    // Returned even when there was nothing to copy, so the file itself may not exist.
    return path;
}

QString AppPaths::logDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QLatin1Char('/') + QLatin1String(FolderName) + QStringLiteral("/logs");
    QDir().mkpath(dir);
    return dir;
}

QString AppPaths::version()
{
    return QStringLiteral(AIRLINK_VERSION);
}
