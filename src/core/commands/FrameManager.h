#pragma once

#include "FrameProtocol.h"

#include <QByteArray>
#include <QJSValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QJSEngine;
class ScriptWatchdog;

// Bridge to a model's frame.js: the script, not the program, knows how each command lays out
// its data. The script defines a global object named after the model with functions
// write_<code>, read_<code> and readNR_<code> (code in lower-case hex without leading zeros).
// Every failure ends in an empty result; errorString() keeps the last load failure and
// callError() tells why the last conversion failed.
//
// Script is untrusted data: every load and conversion runs under a deadline, and results are
// bounded by what a frame can carry (or by the caller's count of values), so a script that
// loops or returns a huge array cannot take the program down. A function that ran over once
// is not called again by this bridge.
class FrameManager : public QObject
{
    Q_OBJECT
public:
    enum CallResult {
        CallOk,
        CallMissing,   // no such function
        CallThrew,
        CallNotArray,
        CallTooLong,   // more elements than allowed
        CallTooShort,  // a write payload that cannot make a write frame
        CallRanOver,   // stopped at the deadline
        CallWrongFrame // built a frame of another command, or a write without the write bit
    };
    Q_ENUM(CallResult)

    // Payload bytes a frame can carry: sequence number, frame type, command code, 65,532 data bytes.
    static constexpr int MaxPayload = 0xFFFF;
    static constexpr int MaxValues = MaxPayload;

    explicit FrameManager(const QVariant &product, QObject *parent = nullptr);
    // A bridge over a script already read (the model catalog's copy of fileName); without a
    // script, missingError says why and the conversions come back empty.
    FrameManager(const QVariant &product, const QString &fileName, const QByteArray &source,
                 const QString &missingError, QObject *parent = nullptr);
    ~FrameManager() override;

    int load(const QString &fileName);
    int loadSource(const QString &fileName, QByteArray source);
    QString errorString() const { return errorText; }

    // Whether the script defines a function of that name; the look-up runs under the deadline
    // too, since a script may hang it behind a getter.
    bool hasFunction(const QString &name);
    QByteArray callForBytes(const QString &name, const QStringList &values);
    QStringList callForStrings(const QString &name, const QByteArray &bytes, int maxValues = MaxValues);

    QByteArray writeData(int cmd, const QStringList &values);
    QByteArray readData(int cmd, const QStringList &values);
    FrameProtocol writeFrame(int cmd, const QStringList &values);
    FrameProtocol readFrame(int cmd, const QStringList &values);
    // maxValues: the most values the caller can use; a longer result is refused.
    QStringList readNR(const FrameProtocol &reply, int maxValues = MaxValues);

    // The outcome of the last conversion and, unless it succeeded, a text naming the file
    // and the function.
    CallResult lastCall() const { return lastResult; }
    QString callError() const { return callErrorText; }

    QString modelName() const { return model; }
    int deadlineMs() const;

private:
    QJSValue scriptFunction(const QString &name);
    // A built frame must be the command asked for (and a write when a write was asked for).
    void checkFrame(const FrameProtocol &frame, int cmd, bool write);
    QString functionName(const char *prefix, int cmd) const;
    // Looks the function up under the deadline; false (with the call's outcome) when there
    // is nothing to call.
    bool begin(const QString &name, QJSValue &function);
    void fail(const QString &name, CallResult result, const QString &reason);
    // Ends a conversion; false when the deadline hit.
    bool finish(const QString &name);
    // The elements of a script's result, at most limit of them, handed to take one by one.
    static CallResult readArray(const QJSValue &result, quint32 limit, const QString &tooLong,
                                const std::function<void(const QJSValue &)> &take, QString &reason);
    // finish, then the outcome recorded; true only when the call gave a usable result.
    bool complete(const QString &name, CallResult outcome, const QString &reason);

    QJSEngine *engine;
    ScriptWatchdog *watchdog;
    QString model;
    QString scriptFile;
    QString errorText;
    CallResult lastResult = CallOk;
    QString callErrorText;
    QSet<QString> ranOver;
};
