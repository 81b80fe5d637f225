#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Runs untrusted model scripts once, in the helper program airlink-script, so that neither a
// loop nor a built-in function that allocates without end can hold or swell this process: the
// helper has the script deadline per script, a memory limit the system enforces, and is ended
// when it runs over the time of all scripts together.
class ScriptSandbox
{
public:
    // Items a combo box may have; a longer list is refused.
    static constexpr int MaxItems = 0xFFFF;
    // Besides the deadlines of the scripts, for starting the helper on a busy machine.
    static constexpr int StartBoundMs = 10000;

    enum Kind { Items, Load };
    struct Script {
        Kind kind = Items;
        QString source;
        QString file;   // named in the script's own error texts
    };
    struct Result {
        bool ok = false;
        QStringList items;   // of an items script that succeeded
        QString error;       // why it failed, as a message
    };

    explicit ScriptSandbox(int deadlineMs, qint64 memoryBytes);

    // One result per script, in order. False (with errorString) when the helper cannot be run
    // at all; a script that ended the helper fails with the reason, the ones after it with a
    // note that they did not run.
    bool run(const QList<Script> &scripts, QList<Result> &results);
    QString errorString() const { return errorText; }

    // airlink-script beside this program (or in the programs' folder of the build tree, or the
    // package's own lib/airlinkpanel folder when installed).
    static QString helperPath();

private:
    QString failureText(const QString &code, const QString &detail) const;

    int deadline;
    qint64 memory;
    QString errorText;
};
