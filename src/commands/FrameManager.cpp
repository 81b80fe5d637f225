/*
 * Calls a model's script functions to turn values into frame data and replies into strings. The
 * constructor loads the script into one engine, whose globals stay for all later calls. The frame
 * methods build a function name from model, prefix and command, and callForBytes() or
 * callForStrings() looks it up, passes one array and converts the array that comes back.
 */
#include "FrameManager.h"

#include "AppCore.h"

#include <QFile>
#include <QJSEngine>

FrameManager::FrameManager(const QVariant &product, QObject *parent)
    : QObject(parent), engine(new QJSEngine(this)), model(product.toString())
{
    // A model without a script still gets a bridge; its conversions simply come back empty.
    load(QStringLiteral("%1/%2/%3").arg(AppCore::configureDir(), model, QStringLiteral("frame.js")));
}

int FrameManager::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = QStringLiteral("打开%1失败:\n").arg(fileName) + file.errorString();
        return -1;
    }
    QByteArray bytes = file.readAll();
    file.close();
    // The script text ends at the first NUL byte; anything after it is not evaluated.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);

    const QJSValue result = engine->evaluate(QString::fromUtf8(bytes), fileName, 1);
    if (result.isError()) {
        errorText = QStringLiteral("执行") + fileName + QStringLiteral("失败！\n") + result.toString()
                    + QStringLiteral("\nstack:") + result.property(QStringLiteral("stack")).toString();
        return -1;
    }
    return 0;
}

QJSValue FrameManager::scriptFunction(const QString &name)
{
    // The name is evaluated as an expression, so a dotted name reaches a member of the model's
    // object. If the object or function is missing, the result is not callable, which the callers
    // test for.
    return engine->evaluate(name, QString(), 1);
}

QByteArray FrameManager::callForBytes(const QString &name, const QStringList &values)
{
    QJSValue function = scriptFunction(name);
    if (!function.isCallable())
        return QByteArray();

    QJSValue argument = engine->newArray(uint(values.size()));
    for (int i = 0; i < values.size(); ++i)
        argument.setProperty(quint32(i), values.at(i));

    const QJSValue result = function.call({argument});
    if (result.isError() || !result.isArray())
        return QByteArray();

    // The length is read again on every step: the script owns the array and may be odd.
    QByteArray bytes;
    // Each element is cut to its low eight bits: 256 becomes 0 and -1 becomes 255.
    for (int i = 0; i < result.property(QStringLiteral("length")).toInt(); ++i)
        bytes.append(char(result.property(quint32(i)).toInt() & 0xFF));
    return bytes;
}

QStringList FrameManager::callForStrings(const QString &name, const QByteArray &bytes)
{
    QJSValue function = scriptFunction(name);
    if (!function.isCallable())
        return QStringList();

    QJSValue argument = engine->newArray(uint(bytes.size()));
    // Through quint8 the script sees 0 to 255; a plain char could hand it byte 0xFF as -1.
    for (int i = 0; i < bytes.size(); ++i)
        argument.setProperty(quint32(i), int(quint8(bytes.at(i))));

    const QJSValue result = function.call({argument});
    if (result.isError() || !result.isArray())
        return QStringList();

    QStringList strings;
    for (int i = 0; i < result.property(QStringLiteral("length")).toInt(); ++i)
        strings.append(result.property(quint32(i)).toString());
    return strings;
}

QString FrameManager::functionName(const char *prefix, int cmd) const
{
    // Command 25 with prefix "write_" gives "write_19" after the model name and dot, and command 5
    // gives "write_5".
    return QStringLiteral("%1.%2%3").arg(model, QLatin1String(prefix), QString::number(cmd, 16));
}

QByteArray FrameManager::writeData(int cmd, const QStringList &values)
{
    return callForBytes(functionName("write_", cmd), values);
}

QByteArray FrameManager::readData(int cmd, const QStringList &values)
{
    return callForBytes(functionName("read_", cmd), values);
}

FrameProtocal FrameManager::writeFrame(int cmd, const QStringList &values)
{
    FrameProtocal frame;
    frame.cmd = quint8(cmd & 0xFF);
    frame.setPayload(writeData(cmd, values));
    return frame;
}

FrameProtocal FrameManager::readFrame(int cmd, const QStringList &values)
{
    FrameProtocal frame;
    frame.cmd = quint8(cmd & 0xFF);
    const QByteArray payload = readData(cmd, values);
    // An empty result leaves the new frame's payload untouched, so a read without parameters needs
    // no script function.
    if (!payload.isEmpty())
        frame.setPayload(payload);
    return frame;
}

QStringList FrameManager::readNR(const FrameProtocal &reply)
{
    return callForStrings(functionName("readNR_", reply.cmd), reply.payload());
}
