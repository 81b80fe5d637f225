#pragma once

#include "PropertyModel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// One model's data from configure/<MODEL>/, loaded and checked once by the ModelCatalog and
// shared read-only between windows, device lists, searches and command-line sessions on any
// thread: the properties, the command names, the device types and the frame.js source.
class ModelData
{
public:
    QVariant product() const { return productValue; }
    QString key() const { return modelKey; }
    QString propertyFile() const { return propertyPath; }
    QString scriptFile() const { return scriptPath; }

    const PropertyModel &properties() const { return model; }
    QStringList deviceTypeNames() const { return model.deviceTypeNames(); }

    // frame.js as read; empty with scriptError() when the model has none.
    QByteArray scriptSource() const { return script; }
    QString scriptError() const { return scriptFailure; }

    // The name alone from commandString.json, in the interface language; empty when none.
    QString commandName(int cmd) const;
    // "0x0f（name）", or "0x0f" without a name.
    QString commandString(int cmd) const;

    // Items scripts that failed: command code and reason, in file order. The window shows
    // them and goes on without those items.
    QList<QPair<int, QString>> itemScriptErrors() const { return itemFailures; }
    // The same as one message naming the file and the entries, empty when all scripts ran.
    QString itemScriptMessage() const { return itemMessage; }

private:
    friend class ModelCatalog;

    QVariant productValue;
    QString modelKey;
    QString propertyPath;
    QString scriptPath;
    PropertyModel model;
    QByteArray script;
    QString scriptFailure;
    QJsonObject names;
    QList<QPair<int, QString>> itemFailures;
    QString itemMessage;
};
