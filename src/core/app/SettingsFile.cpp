#include "SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

bool SettingsFile::store(const QString &file, const QString &key, const QVariant &value)
{
    return store(file, QMap<QString, QVariant>{{key, value}});
}

bool SettingsFile::store(const QString &file, const QMap<QString, QVariant> &values, const QStringList &removed)
{
    {
        QFile existing(file);
        QTemporaryFile probe(QFileInfo(file).absolutePath() + QStringLiteral("/settings-XXXXXX"));
        if (!probe.open() || !existing.open(QIODevice::ReadWrite))
            return false;
    }
    QSettings writer(file, QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        writer.setValue(it.key(), it.value());
    for (const QString &key : removed)
        writer.remove(key);
    writer.sync();
    return writer.status() == QSettings::NoError;
}
