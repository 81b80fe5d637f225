/*
 * Puts checks in front of QSettings: store runs check, then tries out the file system, and only
 * then writes and reports the outcome of the sync.
 */
#include "SettingsFile.h"

#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

int SettingsFile::check(const QString &file, QString *errorText)
{
    QString reason;
    if (SafeFile::checkTarget(file, &reason) != 0) {
        *errorText = tr("设置文件%1不可用：%2").arg(file, reason);
        return -1;
    }
    // checkSource reports a missing file as an error, but here a missing file is fine.
    if (QFileInfo::exists(file) && SafeFile::checkSource(file, MaxBytes, &reason) != 0) {
        *errorText = tr("设置文件%1不可用：%2").arg(file, reason);
        return -1;
    }
    return 0;
}

bool SettingsFile::store(const QString &file, const QString &key, const QVariant &value)
{
    return store(file, QMap<QString, QVariant>{{key, value}});
}

bool SettingsFile::store(const QString &file, const QMap<QString, QVariant> &values, const QStringList &removed)
{
    QString problem;
    if (check(file, &problem) != 0)
        return false;
    {
        // ReadWrite creates a missing file and keeps existing content. The block closes both files
        // and deletes the probe before QSettings starts.
        QFile existing(file);
        QTemporaryFile probe(QFileInfo(file).absolutePath() + QStringLiteral("/settings-XXXXXX"));
        if (!probe.open() || !existing.open(QIODevice::ReadWrite))
            return false;
    }
    QSettings writer(file, QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        writer.setValue(it.key(), it.value());
    // Removal follows the writes, so a key given in both ends up removed.
    for (const QString &key : removed)
        writer.remove(key);
    writer.sync();
    return writer.status() == QSettings::NoError;
}
