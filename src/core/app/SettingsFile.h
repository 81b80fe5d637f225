#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Saving one value into an INI settings file, with an honest answer, and the check that comes
// before QSettings reads such a file at all.
class SettingsFile
{
    Q_DECLARE_TR_FUNCTIONS(SettingsFile)
public:
    // A settings file is a few hundred bytes; far more is not one.
    static constexpr qint64 MaxBytes = 1024 * 1024;

    // 0 when QSettings may read and write file: nothing there yet, or a regular file of at most
    // MaxBytes. Otherwise -1 with the reason: QSettings would block for good on a FIFO without
    // a writer, read a device without end, and replace either with a file of its own.
    static int check(const QString &file, QString *errorText);

    // True when the value is in the file. The file system is asked first (the file opened for
    // writing, and a new file made beside it for the save's replacement): the process keeps
    // one copy of each settings file, and a value the file then refused would stay in it, read
    // back as stored and written out with the next save that succeeds. The value is written
    // through a QSettings of its own, since QSettings keeps its first error for good and one
    // failed save (a full disk, say) must not make every later one look failed. QSettings
    // saves through a temporary file renamed over the old one, so a file is never left half
    // written.
    static bool store(const QString &file, const QString &key, const QVariant &value);
    // The same for several keys at once; the keys in removed go from the file in that save.
    static bool store(const QString &file, const QMap<QString, QVariant> &values,
                      const QStringList &removed = QStringList());
};
