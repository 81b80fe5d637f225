#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

struct SimModelData;

// One simulated module: its identity, its property values and its login state.
class SimDevice
{
public:
    // index 0 is the local module, 1..N the remote ones.
    SimDevice(const SimModelData &data, int index, const QString &password);

    int index() const { return number; }
    QByteArray shortAddress() const { return shortAddr; }
    QByteArray longAddress() const { return longAddr; }
    QByteArray addressBlock() const;
    quint8 deviceType() const;

    bool isReadable(quint8 cmd) const;
    bool isWritable(quint8 cmd) const;
    bool isWriteOnly(quint8 cmd) const { return writeOnly.contains(cmd); }
    QByteArray value(quint8 cmd) const { return values.value(cmd); }
    void setValue(quint8 cmd, const QByteArray &bytes) { values.insert(cmd, bytes); }
    // The 0x0F records: tag, length (BE16), value for every base tag that has a value.
    QByteArray basicProperties() const;

    void factoryRestore() { values = defaults; }
    void reset() { loggedIn = false; }

    bool hasPassword() const { return !password.isEmpty(); }
    bool accessGranted() const { return password.isEmpty() || loggedIn; }
    bool login(const QByteArray &attempt);
    void setPassword(const QByteArray &bytes) { password = bytes; loggedIn = !bytes.isEmpty(); }

private:
    int number;
    QByteArray shortAddr;
    QByteArray longAddr;
    QList<quint8> base;
    QMap<quint8, QByteArray> defaults;
    QMap<quint8, QByteArray> values;
    QSet<quint8> writable;
    QSet<quint8> writeOnly;
    QByteArray password;
    bool loggedIn = false;
};
