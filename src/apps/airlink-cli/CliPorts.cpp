/*
 * Prints one JSON object per serial port, with null for identifying details that are absent,
 * through the CliOutput it was given; that object must outlive this one, since only a reference is
 * kept.
 */
#include "CliPorts.h"

#include "CliOutput.h"
#include "SerialPortList.h"

#include <QJsonObject>
#include <QJsonValue>

CliPorts::CliPorts(const CliOutput &out)
    : output(out)
{
}

int CliPorts::list(const QStringList &extraPaths) const
{
    // Absent values are null rather than left out, so every line has the same keys.
    auto text = [](const QString &value) { return value.isEmpty() ? QJsonValue() : QJsonValue(value); };
    // A negative id means there is none and becomes null; others become at least four hex digits
    // with leading zeros, so 1027 gives "0403".
    auto hex = [](int id) {
        return id < 0 ? QJsonValue() : QJsonValue(QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')));
    };
    for (const SerialPortList::Port &port : SerialPortList::available(extraPaths)) {
        output.print(QJsonObject{
            {QStringLiteral("path"), port.path},
            {QStringLiteral("name"), port.name},
            {QStringLiteral("description"), text(port.description)},
            {QStringLiteral("manufacturer"), text(port.manufacturer)},
            {QStringLiteral("vendorId"), hex(port.vendorId)},
            {QStringLiteral("productId"), hex(port.productId)},
            {QStringLiteral("serialNumber"), text(port.serialNumber)},
            {QStringLiteral("byId"), text(port.byId)},
            {QStringLiteral("busy"), port.busy},
        });
    }
    return 0;
}
