#pragma once

#include <QString>

// Where the program reads its model data and where it writes what belongs to the user.
// Model data (read-only) is taken from the first of: AIRLINKPANEL_CONFIGURE, configure/ beside
// the executable (the build tree, a portable copy), the installed data folder. What the program
// writes (settings.ini, the user's command table, logs) lives in the user's folders, so an
// installed copy under /usr never needs to write beside itself.
class AppPaths
{
public:
    // The model data folder ("configure"): never created, never written.
    static QString configureDir();
    // The simulator's per-model data ("simdata"), found like the model data.
    static QString simDataDir();
    // The user's configuration folder (created on demand).
    static QString userDir();
    // A file of the user's folder by name; the first time it is asked for, a copy that a
    // portable configure folder already holds is taken over.
    static QString userFile(const QString &name);
    // Where traffic logs are offered by default (created on demand).
    static QString logDir();

    // The program's version, set once in the build.
    static QString version();

private:
    static QString installedDataDir(const QString &name);
};
