/*
 * Hands a batch of scripts to a helper process and turns its output into one result per script.
 * The request is one JSON object on the helper's standard input, and each output line belongs to
 * the script with the same index. run() returns false only when the helper is not found or does
 * not start; failures of single scripts go into their results, where failureText() turns short
 * codes into messages.
 */
#include "ScriptSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

ScriptSandbox::ScriptSandbox(int deadlineMs, qint64 memoryBytes)
    : deadline(deadlineMs), memory(memoryBytes)
{
}

QString ScriptSandbox::helperPath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    // Installed, it is a private helper of the package's own folder, not a program of the PATH.
    for (const QString &candidate : {dir + QStringLiteral("/airlink-script"), dir + QStringLiteral("/../bin/airlink-script"),
                                     dir + QStringLiteral("/../lib/airlinkpanel/airlink-script")}) {
        // The first candidate that is an executable file wins, so a helper beside the program is
        // preferred to the other two folders.
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QString();
}

QString ScriptSandbox::failureText(const QString &code, const QString &detail) const
{
    if (code == QLatin1String("threw"))
        return detail;
    if (code == QLatin1String("notArray"))
        return QCoreApplication::translate("ScriptSandbox", "结果不是数组");
    if (code == QLatin1String("tooLong"))
        return QCoreApplication::translate("ScriptSandbox", "结果超过%1项").arg(MaxItems);
    if (code == QLatin1String("memory"))
        return QCoreApplication::translate("ScriptSandbox", "占用内存超过%1 MB，已中止").arg(memory / (1024 * 1024));
    // Reached for "ranOver" and for any code not named above.
    return QCoreApplication::translate("ScriptSandbox", "运行超过%1毫秒，已中止").arg(deadline);
}

bool ScriptSandbox::run(const QList<Script> &scripts, QList<Result> &results)
{
    results.clear();
    errorText.clear();
    // No scripts means nothing to run, so this succeeds even where the helper is not installed.
    if (scripts.isEmpty())
        return true;
    const QString helper = helperPath();
    if (helper.isEmpty()) {
        errorText = QCoreApplication::translate("ScriptSandbox", "找不到脚本检查程序airlink-script（应在%1）")
                        .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
        return false;
    }
    QJsonArray list;
    for (const Script &script : scripts) {
        list.append(QJsonObject{{QStringLiteral("kind"), script.kind == Items ? QStringLiteral("items") : QStringLiteral("load")},
                                {QStringLiteral("source"), script.source},
                                {QStringLiteral("file"), script.file}});
    }
    // JSON numbers are doubles in Qt, which hold whole byte counts exactly up to 2^53.
    const QJsonObject request{{QStringLiteral("deadlineMs"), deadline},
                              {QStringLiteral("memoryBytes"), double(memory)},
                              {QStringLiteral("scripts"), list}};

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Error output is kept out of standard output, where a stray line would shift the answers to
    // the wrong scripts.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(helper, QStringList());
    if (!process.waitForStarted(StartBoundMs)) {
        errorText = QCoreApplication::translate("ScriptSandbox", "无法运行%1：%2").arg(helper, process.errorString());
        return false;
    }
    process.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // Gives the helper its end of input once the request has been written.
    process.closeWriteChannel();
    // The helper stops each script at its deadline; only a built-in function it cannot stop
    // keeps it past this bound, and then it is ended.
    const int bound = StartBoundMs + deadline * 2 * scripts.size();
    const bool ended = process.waitForFinished(bound);
    if (!ended) {
        process.kill();
        // Lets the killed process be collected; the answers it wrote before that are still read
        // below.
        process.waitForFinished(StartBoundMs);
    }
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    bool stopped = false;
    for (int i = 0; i < scripts.size(); ++i) {
        Result result;
        // value() gives an empty line when the helper wrote fewer answers than there are scripts.
        const QByteArray line = lines.value(i);
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        // The raw text is compared because a missing line also parses to an empty object; only a
        // literal "{}" means success without items.
        if (line == "{}") {
            result.ok = true;
        } else if (answer.contains(QStringLiteral("error"))) {
            result.error = failureText(answer.value(QStringLiteral("error")).toString(),
                                       answer.value(QStringLiteral("detail")).toString());
        } else if (answer.contains(QStringLiteral("items"))) {
            result.ok = true;
            for (const QJsonValue &item : answer.value(QStringLiteral("items")).toArray())
                result.items << item.toString();
        } else if (!stopped) {
            // The first script without an answer is the one that ended the helper: killed at
            // the bound, or refused memory by the system.
            stopped = true;
            // With three scripts and a single answer line, script 0 keeps its result, script 1
            // gets this reason and script 2 is reported as not run.
            result.error = failureText(ended ? QStringLiteral("memory") : QStringLiteral("ranOver"), QString());
        } else {
            result.error = QCoreApplication::translate("ScriptSandbox", "未运行：前面的脚本已中止");
        }
        results.append(result);
    }
    return true;
}
