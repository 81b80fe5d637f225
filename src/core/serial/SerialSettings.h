#pragma once

#include <QDataStream>
#include <QMap>
#include <QMetaType>
#include <QSerialPort>
#include <QString>
#include <QVariant>

class QSettings;

// Port settings as stored in settings.ini and handed to the serial worker.
struct SerialSettings
{
    QString portName;
    int baudRate = 115200;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    int timeout = 2000;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
    // The adapter's USB identity ("0403:6001 A50285BI") when the port has one: written for
    // whoever reads the file, and a way to find the adapter again under another name.
    QString usbIdentity;

    bool operator==(const SerialSettings &other) const;

    // False for values no port takes (a hand-edited or damaged settings.ini): baud rate or
    // time-out not positive, data bits, parity or stop bits outside their enumerations.
    bool isValid() const;
    // The record stored in settings.ini: a value that is not a record gives the defaults, a
    // damaged one the defaults with its port name kept (rather than a baud rate of 0, say).
    static SerialSettings fromStored(const QVariant &stored);
    bool operator!=(const SerialSettings &other) const { return !(*this == other); }

    // The record as plain keys of settings.ini under "port/" (path, baudRate, dataBits,
    // parity, stopBits, flowControl, usbIdentity, timeout), readable and editable by hand.
    QMap<QString, QVariant> toKeys() const;
    // The record read back from those keys; an invalid variant when the file has none. A value
    // that is not understood makes the record invalid (see fromStored).
    static QVariant fromKeys(const QSettings &settings);
    static bool hasKeys(const QSettings &settings);

    // Registers the meta-type and its stream operators under "SerialSettings".
    static void registerMetaType();
};

Q_DECLARE_METATYPE(SerialSettings)

// The stream form of the port, path and line settings without flow control and USB identity:
// the form older versions stored in settings.ini as one binary value.
QDataStream &operator<<(QDataStream &out, const SerialSettings &settings);
QDataStream &operator>>(QDataStream &in, SerialSettings &settings);
