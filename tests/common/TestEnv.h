#pragma once

#include <QString>

class QTemporaryDir;

// Where the tests find the built programs and the source tree (set by CTest), and the waits
// and time-outs every test derives its own from. A wait only bounds a failure: a test that
// passes never waits it out, so it is generous enough for a machine with every core busy.
namespace TestEnv {
// Anything the program or a played module should do soon.
constexpr int WaitMs = 20000;
// The time-out of a port whose module is expected to answer; a test that wants a time-out to
// happen keeps its own short one.
constexpr int ReplyTimeoutMs = 2000;
// How long to listen for something that must not happen.
constexpr int QuietMs = 300;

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
