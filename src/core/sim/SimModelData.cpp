/*
 * Loads a model's defaults from JSON and checks them before devices are built from them. load()
 * reads the file and hands its bytes to loadJson(), which validates each section in turn and stops
 * at the first error. Fields are filled in while checking proceeds, so after a false return the
 * object may be partly changed and should not be used.
 */
#include "SimModelData.h"

#include "ByteHelpers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Accepts two hex digits in either case: "0F" gives 15, while "F" and "0x0F" are refused. The
// output is written only on success.
bool commandKey(const QString &text, quint8 *out)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{2}$"));
    if (!pattern.match(text).hasMatch())
        return false;
    *out = quint8(text.toUInt(nullptr, 16));
    return true;
}

// Digits must come in pairs, with optional white space between pairs: "01 02" and "0102" pass,
// "010" and "0 1" do not. Empty text passes too.
bool hexValue(const QString &text, QByteArray *out)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9a-fA-F]{2}\\s*)*$"));
    if (!pattern.match(text).hasMatch())
        return false;
    *out = hexTextToBytes(text);
    return true;
}

}

// The first entry belongs to the local module and the remotes cycle through the rest. With three
// entries, devices 1, 2, 3 use entries 1, 2, 1. A single entry serves every device, which also
// avoids a modulo by zero.
quint8 SimModelData::deviceType(int n) const
{
    if (deviceTypes.isEmpty())
        return 0;
    if (n == 0 || deviceTypes.size() == 1)
        return deviceTypes.first();
    return deviceTypes.at(1 + (n - 1) % (deviceTypes.size() - 1));
}

bool SimModelData::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // loadJson() does not know the file name, so it is put in front of the reason here.
    if (!loadJson(file.readAll(), error)) {
        *error = path + QStringLiteral(": ") + *error;
        return false;
    }
    return true;
}

bool SimModelData::loadJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("not a JSON object (%1)").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    model = root.value(QLatin1String("model")).toString();
    family = root.value(QLatin1String("family")).toString();
    if (model.isEmpty()) {
        *error = QStringLiteral("\"model\" missing");
        return false;
    }
    if (family != QLatin1String("HR17") && family != QLatin1String("TQV30S")) {
        *error = QStringLiteral("\"family\" must be \"HR17\" or \"TQV30S\"");
        return false;
    }

    deviceTypes.clear();
    const QJsonArray types = root.value(QLatin1String("deviceTypes")).toArray();
    for (const QJsonValue &v : types) {
        // toInt() falls back to -1 for text and for fractions such as 3.5, so the range check
        // rejects those as well.
        const int t = v.toInt(-1);
        if (!v.isDouble() || t < 0 || t > 255) {
            *error = QStringLiteral("\"deviceTypes\" must hold bytes");
            return false;
        }
        deviceTypes.append(quint8(t));
    }
    if (deviceTypes.isEmpty()) {
        *error = QStringLiteral("\"deviceTypes\" is empty");
        return false;
    }

    base.clear();
    // A missing "base", "properties" or "writeOnly" reads as empty and is accepted, unlike
    // "deviceTypes". File order is kept, because basicProperties() emits its records in it.
    for (const QJsonValue &v : root.value(QLatin1String("base")).toArray()) {
        quint8 tag = 0;
        if (!commandKey(v.toString(), &tag)) {
            *error = QStringLiteral("bad tag \"%1\" in \"base\"").arg(v.toString());
            return false;
        }
        base.append(tag);
    }

    properties.clear();
    const QJsonObject props = root.value(QLatin1String("properties")).toObject();
    for (auto it = props.begin(); it != props.end(); ++it) {
        quint8 cmd = 0;
        QByteArray value;
        if (!commandKey(it.key(), &cmd)) {
            *error = QStringLiteral("bad command \"%1\" in \"properties\"").arg(it.key());
            return false;
        }
        if (!it.value().isString() || !hexValue(it.value().toString(), &value)) {
            *error = QStringLiteral("property %1 is not hex byte text").arg(it.key());
            return false;
        }
        // Keys differing only in case, such as "0a" and "0A", name the same command; the one
        // visited later replaces the other.
        properties.insert(cmd, value);
    }

    writeOnly.clear();
    for (const QJsonValue &v : root.value(QLatin1String("writeOnly")).toArray()) {
        quint8 cmd = 0;
        if (!commandKey(v.toString(), &cmd)) {
            *error = QStringLiteral("bad command \"%1\" in \"writeOnly\"").arg(v.toString());
            return false;
        }
        writeOnly.insert(cmd);
    }
    return true;
}
