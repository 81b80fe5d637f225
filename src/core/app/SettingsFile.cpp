#include "SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

bool SettingsFile::store(const QString &file, const QString &key, const QVariant &value)
{
    {
        QFile existing(file);
        QTemporaryFile probe(QFileInfo(file).absolutePath() + QStringLiteral("/settings-XXXXXX"));
        if (!probe.open() || !existing.open(QIODevice::ReadWrite))
            return false;
    }
    QSettings writer(file, QSettings::IniFormat);
    writer.setValue(key, value);
    writer.sync();
    return writer.status() == QSettings::NoError;
}
