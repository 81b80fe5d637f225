// airlink-script: evaluates a model's scripts for the model catalog, in a process the system
// bounds. The script engine cannot stop some built-in functions (an array filled with a hundred
// million elements, a string repeated a billion times) until they finish, so the limit on
// memory is the kernel's and the catalog ends the process when it runs over its time.
//
// Input (standard input): {"deadlineMs": N, "memoryBytes": N, "scripts": [{"kind": "items" or
// "load", "source": TEXT, "file": NAME}, ...]}. Output: one JSON line per script, in order, as
// soon as it ran: {"items": [...]} for an items script, {} for a load, or {"error": TEXT}.
#include "ScriptSandbox.h"
#include "ScriptWatchdog.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <sys/resource.h>

namespace {

void limit(int resource, rlim_t value)
{
    struct rlimit bound;
    bound.rlim_cur = value;
    bound.rlim_max = value;
    setrlimit(resource, &bound);
}

#ifndef __SANITIZE_ADDRESS__
// Private writable memory of this process so far (VmData), in bytes.
qint64 dataBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}
#endif

void print(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    fflush(stdout);
}


}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    const QJsonObject request = QJsonDocument::fromJson(in.readAll()).object();
    const int deadline = request.value(QStringLiteral("deadlineMs")).toInt(ScriptWatchdog::DefaultDeadlineMs);
    const qint64 memory = qint64(request.value(QStringLiteral("memoryBytes")).toDouble(double(ScriptWatchdog::DefaultMemoryBound)));

    QJSEngine engine;
    ScriptWatchdog watchdog(&engine, deadline);
    watchdog.setMemoryBound(memory);
    // From here on an allocation beyond the bound fails and ends this process, whatever runs.
    // AddressSanitizer maps its shadow and quarantine as data and cannot run under the limit:
    // a sanitizer build keeps only the watchdog's bound.
#ifndef __SANITIZE_ADDRESS__
    limit(RLIMIT_DATA, rlim_t(dataBytes() + memory));
#endif
    limit(RLIMIT_CORE, 0);

    const QJsonArray scripts = request.value(QStringLiteral("scripts")).toArray();
    for (const QJsonValue &value : scripts) {
        const QJsonObject script = value.toObject();
        const bool items = script.value(QStringLiteral("kind")).toString() == QLatin1String("items");
        // Every items script in an engine of its own: it must not see or leave anything behind.
        QJSEngine itemEngine;
        QJSEngine *runner = items ? &itemEngine : &engine;
        ScriptWatchdog itemWatchdog(&itemEngine, deadline);
        itemWatchdog.setMemoryBound(memory);
        ScriptWatchdog &guard = items ? itemWatchdog : watchdog;

        guard.arm();
        const QJSValue result = runner->evaluate(script.value(QStringLiteral("source")).toString(),
                                                 script.value(QStringLiteral("file")).toString(), 1);
        // Outcomes go back as codes: the catalog words them in its own language.
        QJsonObject answer;
        QString failure;
        QString detail;
        if (result.isError()) {
            failure = QStringLiteral("threw");
            detail = result.toString() + QStringLiteral("\nstack:") + result.property(QStringLiteral("stack")).toString();
        } else if (items) {
            if (!result.isArray()) {
                failure = QStringLiteral("notArray");
            } else {
                QJsonArray list;
                for (quint32 i = 0; i < result.property(QStringLiteral("length")).toUInt(); ++i) {
                    if (i == quint32(ScriptSandbox::MaxItems)) {
                        failure = QStringLiteral("tooLong");
                        break;
                    }
                    list.append(result.property(i).toString());
                }
                answer.insert(QStringLiteral("items"), list);
            }
        }
        if (guard.disarm())
            failure = guard.stoppedForMemoryBound() ? QStringLiteral("memory") : QStringLiteral("ranOver");
        if (!failure.isEmpty())
            answer = QJsonObject{{QStringLiteral("error"), failure}, {QStringLiteral("detail"), detail}};
        print(answer);
    }
    return 0;
}
