#pragma once

#include "FrameProtocal.h"

#include <QByteArray>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QJSEngine;

// Bridge to a model's frame.js: the script, not the program, knows how each command lays out
// its data. The script defines a global object named after the model with functions
// write_<code>, read_<code> and readNR_<code> (code in lower-case hex without leading zeros).
// Every failure ends in an empty result; errorString() keeps the last load failure.
class FrameManager : public QObject
{
    Q_OBJECT
public:
    explicit FrameManager(const QVariant &product, QObject *parent = nullptr);

    int load(const QString &fileName);
    QString errorString() const { return errorText; }

    QJSValue scriptFunction(const QString &name);
    QByteArray callForBytes(const QString &name, const QStringList &values);
    QStringList callForStrings(const QString &name, const QByteArray &bytes);

    QByteArray writeData(int cmd, const QStringList &values);
    QByteArray readData(int cmd, const QStringList &values);
    FrameProtocal writeFrame(int cmd, const QStringList &values);
    FrameProtocal readFrame(int cmd, const QStringList &values);
    QStringList readNR(const FrameProtocal &reply);

    QString modelName() const { return model; }

private:
    QString functionName(const char *prefix, int cmd) const;

    QJSEngine *engine;
    QString model;
    QString errorText;
};
