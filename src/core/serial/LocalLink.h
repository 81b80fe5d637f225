#pragma once

#include "PortLock.h"
#include "SerialLink.h"

#include <QSerialPort>

// A serial device of this machine, shared as other serial programs share one: their locks are
// honoured, ours is taken before the port library opens the device by its real path (its own
// lock file is then the same file), and the open device is held with TIOCEXCL and a flock.
class LocalLink : public SerialLink
{
    Q_OBJECT
public:
    bool open(const SerialSettings &settings) override;
    void close() override;
    bool write(const QByteArray &bytes) override;
    QByteArray readAll() override;
    qint64 bytesAvailable() const override;
    int failureCode() const override { return code; }
    QString errorString() const override { return text; }
    QString name() const override { return shownName; }

private:
    void onError(QSerialPort::SerialPortError error);
    bool lineGone() const;

    QSerialPort port;
    PortLock portLock;
    QString shownName;
    int code = QSerialPort::NoError;
    QString text;
    bool gone = false;
};
