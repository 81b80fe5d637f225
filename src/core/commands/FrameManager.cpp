/*
 * Turns command values into frames and reply bytes into strings by calling functions of a model's
 * script. A conversion goes through begin(), which arms the watchdog and looks the function up,
 * then readArray(), which copies the result out, then complete(), which disarms the watchdog and
 * records the outcome. lastResult and callErrorText are shared state that begin() resets, so they
 * describe the latest call alone. writeFrame() and readFrame() add a check that the built frame is
 * of the command asked for.
 */
#include "FrameManager.h"

#include "AppCore.h"
#include "ScriptWatchdog.h"

#include <QFile>
#include <QJSEngine>

FrameManager::FrameManager(const QVariant &product, QObject *parent)
    : QObject(parent), engine(new QJSEngine(this)), model(product.toString())
{
    watchdog = new ScriptWatchdog(engine, ScriptWatchdog::DefaultDeadlineMs);
    // A model without a script still gets a bridge; its conversions simply come back empty.
    load(QStringLiteral("%1/%2/%3").arg(AppCore::configureDir(), model, QStringLiteral("frame.js")));
}

FrameManager::FrameManager(const QVariant &product, const QString &fileName, const QByteArray &source,
                           const QString &missingError, QObject *parent)
    : QObject(parent), engine(new QJSEngine(this)), model(product.toString())
{
    watchdog = new ScriptWatchdog(engine, ScriptWatchdog::DefaultDeadlineMs);
    // loadSource() does not store the name, and fail() needs it for its texts even when there is
    // no script.
    scriptFile = fileName;
    if (missingError.isEmpty())
        loadSource(fileName, source);
    else
        errorText = missingError;
}

FrameManager::~FrameManager()
{
    // The watchdog holds the engine; it goes first.
    delete watchdog;
}

int FrameManager::deadlineMs() const
{
    return watchdog->deadline();
}

int FrameManager::load(const QString &fileName)
{
    // Named in every later failure, a script that could not be read included.
    scriptFile = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = tr("打开%1失败:\n%2").arg(fileName, file.errorString());
        return -1;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return loadSource(fileName, bytes);
}

int FrameManager::loadSource(const QString &fileName, QByteArray bytes)
{
    // The script ends at its first zero byte; whatever follows is not evaluated.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);

    // New source may define the functions anew, so names barred by an earlier overrun may be
    // called again.
    ranOver.clear();
    watchdog->arm();
    const QJSValue result = engine->evaluate(QString::fromUtf8(bytes), fileName, 1);
    // The error's text may be script of its own (a toString of the thrower's), so it is
    // read before the deadline is lifted.
    QString thrown;
    if (result.isError())
        thrown = result.toString() + QStringLiteral("\nstack:") + result.property(QStringLiteral("stack")).toString();
    if (watchdog->disarm()) {
        errorText = tr("执行%1失败！\n%2").arg(fileName, watchdog->reasonText());
        return -1;
    }
    if (result.isError()) {
        errorText = tr("执行%1失败！\n%2").arg(fileName, thrown);
        return -1;
    }
    return 0;
}

QJSValue FrameManager::scriptFunction(const QString &name)
{
    // The name is evaluated as an expression, so "m.read_f" looks up a property of the global
    // object m. An undefined m yields an error value, which begin() then finds not callable. A
    // getter can run here, hence the watchdog must be armed already.
    return engine->evaluate(name, QString(), 1);
}

bool FrameManager::hasFunction(const QString &name)
{
    QJSValue function;
    // After a successful begin() the watchdog is still armed, so finish() has to follow even
    // though nothing is called.
    if (!begin(name, function))
        return false;
    return finish(name);
}

void FrameManager::checkFrame(const FrameProtocol &frame, int cmd, bool write)
{
    // An earlier failure keeps its own reason; it says more than a mismatch that may only follow
    // from it.
    if (lastResult != CallOk)
        return;
    const QString name = functionName(write ? "write_" : "read_", cmd);
    // Only the low byte counts, as a frame holds no more: a cmd of 0x119 would match a frame of
    // 0x19.
    if (frame.cmd != quint8(cmd & 0xFF)) {
        fail(name, CallWrongFrame,
             tr("生成的是命令0x%1的帧，不是0x%2，未发送")
                 .arg(frame.cmd, 2, 16, QLatin1Char('0'))
                 .arg(cmd & 0xFF, 2, 16, QLatin1Char('0')));
    } else if (write && !(frame.frameType & 0x01)) {
        fail(name, CallWrongFrame, tr("生成的不是写命令，未发送"));
    }
}

void FrameManager::fail(const QString &name, CallResult result, const QString &reason)
{
    lastResult = result;
    callErrorText = tr("执行%1中的%2失败！\n%3").arg(scriptFile, name, reason);
}

bool FrameManager::begin(const QString &name, QJSValue &function)
{
    lastResult = CallOk;
    callErrorText.clear();
    // Refused before arming. Whenever begin() returns false the watchdog is disarmed, so callers
    // return at once without finish().
    if (ranOver.contains(name)) {
        fail(name, CallRanOver, tr("运行超过%1毫秒，已中止").arg(deadlineMs()));
        return false;
    }
    watchdog->arm();
    function = scriptFunction(name);
    if (!function.isCallable()) {
        // If the look-up itself hit the deadline, finish() has recorded that, and "missing" must
        // not overwrite it.
        if (finish(name))
            fail(name, CallMissing, tr("没有这个函数"));
        return false;
    }
    return true;
}

bool FrameManager::finish(const QString &name)
{
    if (!watchdog->disarm())
        return true;
    // Barred by its full name until the next loadSource(), which saves waiting out the deadline on
    // each further call.
    ranOver.insert(name);
    fail(name, CallRanOver, watchdog->reasonText());
    // What the stopped call piled up is garbage now; give it back before the next call.
    if (watchdog->stoppedForMemoryBound())
        engine->collectGarbage();
    return false;
}

FrameManager::CallResult FrameManager::readArray(const QJSValue &result, quint32 limit, const QString &tooLong,
                                                 const std::function<void(const QJSValue &)> &take, QString &reason)
{
    if (result.isError()) {
        reason = result.toString() + QStringLiteral("\nstack:") + result.property(QStringLiteral("stack")).toString();
        return CallThrew;
    }
    if (!result.isArray()) {
        reason = tr("结果不是数组");
        return CallNotArray;
    }
    // The length is read again on every step: the script owns the array and may be odd.
    // Elements may be objects whose conversion runs script, so this stays under the deadline.
    for (quint32 i = 0; i < result.property(QStringLiteral("length")).toUInt(); ++i) {
        // Tested before the element is taken, so reaching limit proves there is one too many. With
        // limit 2, an array of two ends the loop normally, while an array of three hands over two
        // elements and fails at i = 2.
        if (i == limit) {
            reason = tooLong;
            return CallTooLong;
        }
        take(result.property(i));
    }
    return CallOk;
}

bool FrameManager::complete(const QString &name, CallResult outcome, const QString &reason)
{
    // An overrun takes precedence over outcome: an interrupted call can also look like a thrown
    // error or a short array.
    if (!finish(name))
        return false;
    if (outcome == CallOk)
        return true;
    fail(name, outcome, reason);
    return false;
}

QByteArray FrameManager::callForBytes(const QString &name, const QStringList &values)
{
    QJSValue function;
    if (!begin(name, function))
        return QByteArray();

    QJSValue argument = engine->newArray(uint(values.size()));
    for (int i = 0; i < values.size(); ++i)
        argument.setProperty(quint32(i), values.at(i));

    QByteArray bytes;
    QString reason;
    // The call and the reading of its result both happen before complete() disarms the watchdog.
    // Each element is cut to its low byte, so 300 becomes 44 and -1 becomes 255.
    const CallResult outcome =
        readArray(function.call({argument}), quint32(MaxPayload),
                  tr("结果超过一帧可携带的%1个字节").arg(MaxPayload),
                  [&bytes](const QJSValue &value) { bytes.append(char(value.toInt() & 0xFF)); }, reason);
    // Bytes gathered before a failure are dropped, so a caller never sees half a result.
    return complete(name, outcome, reason) ? bytes : QByteArray();
}

QStringList FrameManager::callForStrings(const QString &name, const QByteArray &bytes, int maxValues)
{
    QJSValue function;
    if (!begin(name, function))
        return QStringList();

    QJSValue argument = engine->newArray(uint(bytes.size()));
    // Through quint8, so that byte 0xF0 reaches the script as 240 and not as -16 where char is
    // signed.
    for (int i = 0; i < bytes.size(); ++i)
        argument.setProperty(quint32(i), int(quint8(bytes.at(i))));

    QStringList strings;
    QString reason;
    // A negative maxValues becomes a limit of 0: an empty array still succeeds, and any element is
    // refused.
    const CallResult outcome =
        readArray(function.call({argument}), quint32(qMax(0, maxValues)), tr("结果超过%1项").arg(maxValues),
                  [&strings](const QJSValue &value) { strings.append(value.toString()); }, reason);
    return complete(name, outcome, reason) ? strings : QStringList();
}

QString FrameManager::functionName(const char *prefix, int cmd) const
{
    // For model "m", prefix "read_" and cmd 0x0F this gives "m.read_f".
    return QStringLiteral("%1.%2%3").arg(model, QLatin1String(prefix), QString::number(cmd, 16));
}

QByteArray FrameManager::writeData(int cmd, const QStringList &values)
{
    const QString name = functionName("write_", cmd);
    // A payload of one or two bytes is still returned after being marked CallTooShort, so callers
    // must look at lastCall() and not only at whether it is empty.
    const QByteArray payload = callForBytes(name, values);
    // Without sequence number, frame type and command code the frame would stay a read request.
    if (lastResult == CallOk && payload.size() < 3)
        fail(name, CallTooShort, tr("结果只有%1个字节，构不成写命令").arg(payload.size()));
    return payload;
}

QByteArray FrameManager::readData(int cmd, const QStringList &values)
{
    return callForBytes(functionName("read_", cmd), values);
}

FrameProtocol FrameManager::writeFrame(int cmd, const QStringList &values)
{
    FrameProtocol frame;
    // Set before the payload and compared after it in checkFrame(), so script bytes that name
    // another command are noticed.
    frame.cmd = quint8(cmd & 0xFF);
    frame.setPayload(writeData(cmd, values));
    checkFrame(frame, cmd, true);
    if (lastResult == CallWrongFrame) {
        FrameProtocol bare;
        bare.cmd = quint8(cmd & 0xFF);
        return bare;
    }
    return frame;
}

FrameProtocol FrameManager::readFrame(int cmd, const QStringList &values)
{
    FrameProtocol frame;
    frame.cmd = quint8(cmd & 0xFF);
    const QByteArray payload = readData(cmd, values);
    // Without script bytes the frame stays a plain request for cmd, while lastCall() still tells
    // why there were none, such as CallMissing.
    if (!payload.isEmpty())
        frame.setPayload(payload);
    checkFrame(frame, cmd, false);
    if (lastResult == CallWrongFrame) {
        // Never the other command: the caller gets a bare request of the one it asked for,
        // and lastCall() says why.
        FrameProtocol bare;
        bare.cmd = quint8(cmd & 0xFF);
        return bare;
    }
    return frame;
}

QStringList FrameManager::readNR(const FrameProtocol &reply, int maxValues)
{
    return callForStrings(functionName("readNR_", reply.cmd), reply.payload(), maxValues);
}
