#pragma once

#include <QString>

class QTemporaryDir;

// Where the tests find the built programs and the source tree (set by CTest).
namespace TestEnv {
// Bounds a wait that ends early unless something is wrong; generous for a busy machine.
constexpr int FailureWaitMs = 15000;
QString binDir();
QString sourceDir();
QString simPath();
QString framePath();
// Copies the shipped configure/ folder into dir and points the program at it
// (AIRLINKPANEL_CONFIGURE), with a user folder of its own in dir (XDG_CONFIG_HOME), so a test
// never touches the build tree's data or anyone's settings.
QString useConfigureCopy(const QTemporaryDir &dir);
// Points the program at an empty configure folder inside dir.
QString useEmptyConfigure(const QTemporaryDir &dir);
// Gives the program a user folder of its own inside dir (both calls above do it too); returns
// the folder where settings.ini and the user's command table go.
QString useUserFolder(const QTemporaryDir &dir);
}
