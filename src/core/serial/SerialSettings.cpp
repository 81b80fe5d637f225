#include "SerialSettings.h"

bool SerialSettings::operator==(const SerialSettings &other) const
{
    return portName == other.portName && baudRate == other.baudRate && dataBits == other.dataBits
        && parity == other.parity && stopBits == other.stopBits && timeout == other.timeout;
}

bool SerialSettings::isValid() const
{
    const bool dataOk = dataBits >= QSerialPort::Data5 && dataBits <= QSerialPort::Data8;
    const bool parityOk = parity == QSerialPort::NoParity || (parity >= QSerialPort::EvenParity
                                                              && parity <= QSerialPort::MarkParity);
    const bool stopOk = stopBits == QSerialPort::OneStop || stopBits == QSerialPort::TwoStop
        || stopBits == QSerialPort::OneAndHalfStop;
    return baudRate > 0 && timeout > 0 && dataOk && parityOk && stopOk;
}

SerialSettings SerialSettings::fromStored(const QVariant &stored)
{
    SerialSettings settings;
    if (stored.userType() == qMetaTypeId<SerialSettings>())
        settings = stored.value<SerialSettings>();
    if (settings.isValid())
        return settings;
    SerialSettings defaults;
    defaults.portName = settings.portName;
    return defaults;
}

void SerialSettings::registerMetaType()
{
    qRegisterMetaType<SerialSettings>("SerialSettings");
    qRegisterMetaTypeStreamOperators<SerialSettings>("SerialSettings");
}

QDataStream &operator<<(QDataStream &out, const SerialSettings &settings)
{
    out << settings.portName << qint32(settings.baudRate) << qint32(settings.dataBits)
        << qint32(settings.parity) << qint32(settings.stopBits) << qint32(settings.timeout);
    return out;
}

QDataStream &operator>>(QDataStream &in, SerialSettings &settings)
{
    qint32 baudRate = 0, dataBits = 0, parity = 0, stopBits = 0, timeout = 0;
    in >> settings.portName >> baudRate >> dataBits >> parity >> stopBits >> timeout;
    settings.baudRate = baudRate;
    settings.dataBits = QSerialPort::DataBits(dataBits);
    settings.parity = QSerialPort::Parity(parity);
    settings.stopBits = QSerialPort::StopBits(stopBits);
    settings.timeout = timeout;
    return in;
}
