/*
 * Converts a settings record to plain INI keys and back, and decides whether a record is usable.
 * toKeys() writes words from three tables and fromKeys() looks the same words up in reverse.
 * Whatever cannot be read becomes a value that isValid() refuses, so fromKeys() may hand on a
 * damaged record, and fromStored() is the step that replaces it with defaults. The stream
 * operators carry the binary form, which QVariant can load and save once registerMetaType() has
 * run.
 */
#include "SerialSettings.h"

#include <QSettings>

namespace {

// Words rather than enumeration values, as serial terminals write them.
const QMap<QSerialPort::Parity, QString> &parityWords()
{
    static const QMap<QSerialPort::Parity, QString> words{
        {QSerialPort::NoParity, QStringLiteral("none")}, {QSerialPort::EvenParity, QStringLiteral("even")},
        {QSerialPort::OddParity, QStringLiteral("odd")}, {QSerialPort::SpaceParity, QStringLiteral("space")},
        {QSerialPort::MarkParity, QStringLiteral("mark")}};
    return words;
}

const QMap<QSerialPort::StopBits, QString> &stopBitsWords()
{
    static const QMap<QSerialPort::StopBits, QString> words{
        {QSerialPort::OneStop, QStringLiteral("1")}, {QSerialPort::OneAndHalfStop, QStringLiteral("1.5")},
        {QSerialPort::TwoStop, QStringLiteral("2")}};
    return words;
}

const QMap<QSerialPort::FlowControl, QString> &flowControlWords()
{
    static const QMap<QSerialPort::FlowControl, QString> words{
        {QSerialPort::NoFlowControl, QStringLiteral("none")},
        {QSerialPort::HardwareControl, QStringLiteral("hardware")},
        {QSerialPort::SoftwareControl, QStringLiteral("software")}};
    return words;
}

// A word that is not in the table gives invalid, which isValid() then refuses.
template<typename Enum>
Enum fromWord(const QMap<Enum, QString> &words, const QVariant &value, Enum invalid)
{
    // Reverse lookup by value, so the words within a table must stay distinct. Case and outer
    // blanks do not matter: " Even " finds EvenParity.
    return words.key(value.toString().trimmed().toLower(), invalid);
}

// Gives 0 for text that is not a whole decimal number or does not fit an int: "9600 baud" becomes
// 0. Baud rate, data bits and time-out all count as invalid at 0, so the failure shows up in
// isValid().
int toNumber(const QVariant &value)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

const QString Group = QStringLiteral("port/");

}

// Compares every field, so a new field has to be added here too, or a change to it alone goes
// unnoticed.
bool SerialSettings::operator==(const SerialSettings &other) const
{
    return portName == other.portName && baudRate == other.baudRate && dataBits == other.dataBits
        && parity == other.parity && stopBits == other.stopBits && timeout == other.timeout
        && flowControl == other.flowControl && usbIdentity == other.usbIdentity;
}

bool SerialSettings::isValid() const
{
    const bool dataOk = dataBits >= QSerialPort::Data5 && dataBits <= QSerialPort::Data8;
    // The parity values have a gap: NoParity is 0 and EvenParity 2, so one range test from
    // NoParity up would let 1 through.
    const bool parityOk = parity == QSerialPort::NoParity || (parity >= QSerialPort::EvenParity
                                                              && parity <= QSerialPort::MarkParity);
    const bool stopOk = stopBits == QSerialPort::OneStop || stopBits == QSerialPort::TwoStop
        || stopBits == QSerialPort::OneAndHalfStop;
    const bool flowOk = flowControl == QSerialPort::NoFlowControl || flowControl == QSerialPort::HardwareControl
        || flowControl == QSerialPort::SoftwareControl;
    return baudRate > 0 && timeout > 0 && dataOk && parityOk && stopOk && flowOk;
}

QMap<QString, QVariant> SerialSettings::toKeys() const
{
    // An enumeration value without a word is written as its number. Parity 1 becomes "1", which
    // the parity table does not hold, so it reads back as -1 and stays invalid instead of turning
    // into a default.
    return {{Group + QStringLiteral("path"), portName},
            {Group + QStringLiteral("baudRate"), baudRate},
            {Group + QStringLiteral("dataBits"), int(dataBits)},
            {Group + QStringLiteral("parity"), parityWords().value(parity, QString::number(parity))},
            {Group + QStringLiteral("stopBits"), stopBitsWords().value(stopBits, QString::number(stopBits))},
            {Group + QStringLiteral("flowControl"), flowControlWords().value(flowControl, QString::number(flowControl))},
            {Group + QStringLiteral("usbIdentity"), usbIdentity},
            {Group + QStringLiteral("timeout"), timeout}};
}

bool SerialSettings::hasKeys(const QSettings &settings)
{
    // The path key alone marks a stored record; without it the other keys are ignored, while an
    // empty path still counts.
    return settings.contains(Group + QStringLiteral("path"));
}

QVariant SerialSettings::fromKeys(const QSettings &settings)
{
    if (!hasKeys(settings))
        return QVariant();
    // The fallback applies only to an absent key. A missing baudRate gives 115200, but one that
    // reads "fast" gives 0 and makes the record invalid.
    const auto value = [&settings](const char *key, const QVariant &fallback = QVariant()) {
        return settings.value(Group + QLatin1String(key), fallback);
    };
    SerialSettings result;
    result.portName = value("path").toString();
    result.baudRate = toNumber(value("baudRate", result.baudRate));
    result.dataBits = QSerialPort::DataBits(toNumber(value("dataBits", int(result.dataBits))));
    result.parity = fromWord(parityWords(), value("parity", QStringLiteral("none")), QSerialPort::Parity(-1));
    result.stopBits = fromWord(stopBitsWords(), value("stopBits", QStringLiteral("1")), QSerialPort::StopBits(-1));
    result.flowControl = fromWord(flowControlWords(), value("flowControl", QStringLiteral("none")),
                                  QSerialPort::FlowControl(-1));
    result.usbIdentity = value("usbIdentity").toString();
    result.timeout = toNumber(value("timeout", result.timeout));
    return QVariant::fromValue(result);
}

SerialSettings SerialSettings::fromStored(const QVariant &stored)
{
    // Starts out as the defaults, which pass isValid(), so a variant of another type simply
    // returns them below.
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
    // The name is saved with each custom type in a streamed QVariant and looked up on loading, so
    // it must stay the same and be registered before such a value is read.
    qRegisterMetaType<SerialSettings>("SerialSettings");
    qRegisterMetaTypeStreamOperators<SerialSettings>("SerialSettings");
}

QDataStream &operator<<(QDataStream &out, const SerialSettings &settings)
{
    // Field order and the qint32 widths are the stored format; operator>> has to read exactly the
    // same sequence.
    out << settings.portName << qint32(settings.baudRate) << qint32(settings.dataBits)
        << qint32(settings.parity) << qint32(settings.stopBits) << qint32(settings.timeout);
    return out;
}

QDataStream &operator>>(QDataStream &in, SerialSettings &settings)
{
    qint32 baudRate = 0, dataBits = 0, parity = 0, stopBits = 0, timeout = 0;
    in >> settings.portName >> baudRate >> dataBits >> parity >> stopBits >> timeout;
    // The numbers are cast unchecked, so a loaded record has to pass isValid() before use. Flow
    // control and USB identity are not in the stream and keep what the target already held.
    settings.baudRate = baudRate;
    settings.dataBits = QSerialPort::DataBits(dataBits);
    settings.parity = QSerialPort::Parity(parity);
    settings.stopBits = QSerialPort::StopBits(stopBits);
    settings.timeout = timeout;
    return in;
}
