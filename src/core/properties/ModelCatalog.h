#pragma once

#include "ModelData.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

// The one owner of the models' data: each model's folder under configure/ is read, checked and
// its scripts run once, and every window, device list, search and command-line session (one
// per port in a run over many) gets the same read-only ModelData. Safe to ask from any thread.
// A model is read again only when one of its files changed since.
//
// The checks: property.json is an object whose sections are arrays of entries; every editor
// names a property command (a code of one byte that the module reads or writes as a property,
// never an action such as reset, factory restore, search, scan, upgrade or link test); frame.js
// loads without throwing, looping or swelling; items scripts run in bounded time and memory.
class ModelCatalog
{
    Q_DECLARE_TR_FUNCTIONS(ModelCatalog)
public:
    static constexpr qint64 ScriptMemoryBytes = 256 * 1024 * 1024;

    ModelCatalog() = default;
    ModelCatalog(const ModelCatalog &) = delete;
    ModelCatalog &operator=(const ModelCatalog &) = delete;

    // The model's data, or null with errorText naming the file, the entry and why it was refused.
    QSharedPointer<const ModelData> model(const QVariant &product, QString *errorText = nullptr);

    // The device-type names of a model from the program's catalog (the core's, or read once
    // without one); empty when the model was refused.
    static QStringList deviceTypeNamesOf(const QVariant &product);

    // Why a command code cannot be a property: its fixed meaning, or empty when it can be one.
    static QString actionName(int cmd);

private:
    struct Entry {
        QByteArray stamp;
        QSharedPointer<const ModelData> data;
        QString error;
    };

    static QByteArray stampOf(const QString &folder);
    static QSharedPointer<ModelData> load(const QVariant &product, const QString &folder, QString &errorText);
    // Checks property.json's entries; the first fault as "file：entry：why".
    static QString checkEntries(const QString &file, const QJsonValue &entries, const QString &where);
    static QString checkEdit(const QJsonObject &edit);

    QMutex lock;
    QHash<QString, Entry> entries;
};
