#pragma once

#include <QDataStream>
#include <QMetaType>
#include <QSerialPort>
#include <QString>
#include <QVariant>

// Port settings as stored under key "0" of settings.ini and handed to the serial worker.
struct SerialSettings
{
    QString portName;
    int baudRate = 115200;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    int timeout = 2000;

    bool operator==(const SerialSettings &other) const;

    // False for values no port takes (a hand-edited or damaged settings.ini): baud rate or
    // time-out not positive, data bits, parity or stop bits outside their enumerations.
    bool isValid() const;
    // The record stored in settings.ini: a value that is not a record gives the defaults, a
    // damaged one the defaults with its port name kept (rather than a baud rate of 0, say).
    static SerialSettings fromStored(const QVariant &stored);
    bool operator!=(const SerialSettings &other) const { return !(*this == other); }

    // Registers the meta-type and its stream operators under "SerialSettings".
    static void registerMetaType();
};

Q_DECLARE_METATYPE(SerialSettings)

QDataStream &operator<<(QDataStream &out, const SerialSettings &settings);
QDataStream &operator>>(QDataStream &in, SerialSettings &settings);
