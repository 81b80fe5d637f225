#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Saving one value into an INI settings file, with an honest answer.
class SettingsFile
{
public:
    // True when the value is in the file. The file system is asked first (the file opened for
    // writing, and a new file made beside it for the save's replacement): the process keeps
    // one copy of each settings file, and a value the file then refused would stay in it, read
    // back as stored and written out with the next save that succeeds. The value is written
    // through a QSettings of its own, since QSettings keeps its first error for good and one
    // failed save (a full disk, say) must not make every later one look failed.
    static bool store(const QString &file, const QString &key, const QVariant &value);
    // The same for several keys at once; the keys in removed go from the file in that save.
    static bool store(const QString &file, const QMap<QString, QVariant> &values,
                      const QStringList &removed = QStringList());
};
