#pragma once

#include "SerialSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// The line the serial worker reads and writes: a local serial device, or a module behind a
// network (tcp://HOST:PORT, rfc2217://HOST:PORT). Lives in the worker's thread.
class SerialLink : public QObject
{
    Q_OBJECT
public:
    // The link for a port name: a network one for a URL, else the local device.
    static std::unique_ptr<SerialLink> forPort(const QString &portName);
    static bool isNetworkName(const QString &portName);

    // False when the line cannot be opened; failureCode() and errorString() then say why.
    virtual bool open(const SerialSettings &settings) = 0;
    virtual void close() = 0;
    // Queues bytes for the line; false when it refuses them.
    virtual bool write(const QByteArray &bytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 bytesAvailable() const = 0;
    // A QSerialPort::SerialPortError for the reports.
    virtual int failureCode() const = 0;
    virtual QString errorString() const = 0;
    // The name the open is reported under.
    virtual QString name() const = 0;

signals:
    // The line has gone (device unplugged, connection dropped); emitted once, directly.
    void lost();
};
