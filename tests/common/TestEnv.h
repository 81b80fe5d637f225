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
// (AIRLINKPANEL_CONFIGURE), so a test never touches the settings of the build tree.
QString useConfigureCopy(const QTemporaryDir &dir);
// Points the program at an empty configure folder inside dir.
QString useEmptyConfigure(const QTemporaryDir &dir);
}
