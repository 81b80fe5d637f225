#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// The per-model defaults of the simulated modules (simdata/<MODEL>.json).
struct SimModelData
{
    QString model;
    QString family;                     // "HR17" or "TQV30S"
    QList<quint8> deviceTypes;
    QList<quint8> base;                 // tags of the 0x0F reply, in order
    QMap<quint8, QByteArray> properties;
    QSet<quint8> writeOnly;

    bool hasLogin() const { return family == QLatin1String("TQV30S"); }
    // Device-type byte of device n (0 = local module).
    quint8 deviceType(int n) const;

    // Reads and checks one file; on failure returns false with the reason in error.
    bool load(const QString &path, QString *error);
    bool loadJson(const QByteArray &json, QString *error);
};
