/*
 * Writes a decoded frame as one line of JSON and reads a JSON object back into a frame. The line
 * is put together by hand, so its keys keep a fixed order, and frameFromJson() accepts the same
 * set of keys. The readers share one convention: they return false with errorText set on bad
 * input, and the first failure ends the reading. The frame may be partly filled by then, so
 * callers should use it only when the result is true.
 */
#include "FrameJson.h"

#include "ByteHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QStringList>

namespace FrameJson {

namespace {
QString jsonString(const QString &text)
{
    // The serialiser takes a whole document, so the text is wrapped in an array for escaping and
    // the two brackets are cut off again. Compact form matters here: indented output would leave
    // line breaks and blanks around the string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool readByte(const QJsonObject &object, const char *key, quint8 &target, QString &errorText)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key keeps the default already in target. An explicit null is not undefined, so it
    // goes on to the checks and is refused.
    if (value.isUndefined())
        return true;
    const double number = value.toDouble(-1);
    // The range is tested before the conversion to int, so a huge number never reaches it. The
    // last test refuses fractions such as 1.5.
    if (!value.isDouble() || number < 0 || number > 255 || number != int(number)) {
        errorText = QStringLiteral("\"%1\" must be a whole number from 0 to 255").arg(QLatin1String(key));
        return false;
    }
    target = quint8(number);
    return true;
}

// A command code: "0x" and hex digits, as every output writes it, or a whole number.
bool readCommand(const QJsonObject &object, quint8 &target, QString &errorText)
{
    const QJsonValue value = object.value(QLatin1String("cmd"));
    // A number and a missing key both go this way, so leaving out "cmd" keeps the default.
    if (!value.isString())
        return readByte(object, "cmd", target, errorText);
    const QString text = value.toString();
    bool ok = false;
    // "0x0F" leaves "0F", which is 15. toUInt() accepts a leading plus sign by itself, which is
    // why signs are looked for separately below.
    const uint code = text.mid(2).toUInt(&ok, 16);
    if (!text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || text.size() < 3 || !ok || code > 255
        || text.mid(2).contains(QLatin1Char('+')) || text.mid(2).contains(QLatin1Char('-'))) {
        errorText = QStringLiteral("\"cmd\" must be \"0x\" and one hex byte, or a whole number from 0 to 255");
        return false;
    }
    target = quint8(code);
    return true;
}

bool readHex(const QJsonValue &value, const QString &what, QByteArray &target, QString &errorText)
{
    // An empty string passes, because isHexText() finds no character to object to.
    if (!value.isString() || !isHexText(value.toString())) {
        errorText = QStringLiteral("%1 must be a string of hex bytes").arg(what);
        return false;
    }
    target = hexTextToBytes(value.toString());
    return true;
}
}

bool isHexText(const QString &text)
{
    for (const QChar c : text) {
        // Only letters and digits have to be hex; other ASCII characters count as separators, so
        // "7e-01" passes and "7g" does not.
        if (c.isLetterOrNumber() && !isxdigit(c.toLatin1()))
            return false;
        // Refuses punctuation outside ASCII, such as a full-width comma, which the letter and
        // digit test lets through.
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

QString decodeLine(const FrameProtocolParser &parser)
{
    const FrameProtocol f = parser.frame();
    // The error is written by its enumerator's name, so renaming an enumerator changes the output.
    const char *errorKey = QMetaEnum::fromType<FrameProtocolParser::ErrorCode>().valueToKey(parser.error());
    QStringList addresses;
    for (const QByteArray &address : f.addresses)
        addresses.append(jsonString(bytesToHexText(address)));
    QStringList fields;
    // Every field has its own arg() call, so a "%1" inside an error text is not taken for a
    // placeholder. The command is written as "0x0f" for 15, a form readCommand() takes back.
    fields << QStringLiteral("\"error\":%1").arg(jsonString(QString::fromLatin1(errorKey)))
           << QStringLiteral("\"errorString\":%1").arg(jsonString(parser.errorString()))
           << QStringLiteral("\"commType\":%1").arg(f.commType)
           << QStringLiteral("\"seq\":%1").arg(f.seq)
           << QStringLiteral("\"frameType\":%1").arg(f.frameType)
           << QStringLiteral("\"cmd\":\"0x%1\"").arg(f.cmd, 2, 16, QLatin1Char('0'))
           << QStringLiteral("\"infoFlag\":%1").arg(f.infoFlag)
           << QStringLiteral("\"data\":%1").arg(jsonString(bytesToHexText(f.data)))
           << QStringLiteral("\"info\":%1").arg(jsonString(bytesToHexText(f.info)))
           << QStringLiteral("\"frameBytes\":%1").arg(jsonString(bytesToHexText(parser.frameBytes())))
           << QStringLiteral("\"remaining\":%1").arg(jsonString(bytesToHexText(parser.remaining())))
           << QStringLiteral("\"addresses\":[%1]").arg(addresses.join(QLatin1Char(',')));
    return QLatin1Char('{') + fields.join(QLatin1Char(',')) + QLatin1Char('}');
}

bool frameFromJson(const QJsonObject &object, FrameProtocol &frame, QString &errorText)
{
    // Starts from the defaults, so nothing of an earlier frame survives in the caller's object.
    frame = FrameProtocol();
    // The fields of a frame, and those a decoded line adds (so that decode output encodes
    // again). A misspelt key would otherwise quietly leave its field at the default.
    static const QStringList known{
        QStringLiteral("commType"), QStringLiteral("seq"), QStringLiteral("frameType"), QStringLiteral("cmd"),
        QStringLiteral("infoFlag"), QStringLiteral("data"), QStringLiteral("info"), QStringLiteral("addresses"),
        QStringLiteral("error"), QStringLiteral("errorString"), QStringLiteral("frameBytes"), QStringLiteral("remaining")};
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key())) {
            errorText = QStringLiteral("unknown key \"%1\"").arg(it.key());
            return false;
        }
    }
    // The chain stops at the first reader that fails, so errorText names the first bad field in
    // this order.
    if (!readByte(object, "commType", frame.commType, errorText)
        || !readByte(object, "seq", frame.seq, errorText)
        || !readByte(object, "frameType", frame.frameType, errorText)
        || !readCommand(object, frame.cmd, errorText)
        || !readByte(object, "infoFlag", frame.infoFlag, errorText))
        return false;
    if (object.contains(QLatin1String("data"))
        && !readHex(object.value(QLatin1String("data")), QStringLiteral("\"data\""), frame.data, errorText))
        return false;
    // The largest size accepted is 65535 - 3 = 65532 bytes.
    if (frame.data.size() > 0xFFFF - 3) {
        errorText = QStringLiteral("\"data\" is longer than a frame can carry");
        return false;
    }
    if (object.contains(QLatin1String("info"))
        && !readHex(object.value(QLatin1String("info")), QStringLiteral("\"info\""), frame.info, errorText))
        return false;
    // The decoder reads one info byte per set flag bit and the checksum right after them.
    if (frame.info.size() != bitCount(frame.infoFlag)) {
        // For example, infoFlag 5 is binary 101 and calls for two info bytes.
        errorText = QStringLiteral("\"infoFlag\" %1 announces %2 info bytes but \"info\" holds %3")
                        .arg(frame.infoFlag).arg(bitCount(frame.infoFlag)).arg(frame.info.size());
        return false;
    }
    const QJsonValue addresses = object.value(QLatin1String("addresses"));
    if (addresses.isUndefined())
        return true;
    if (!addresses.isArray()) {
        errorText = QStringLiteral("\"addresses\" must be an array of hex strings");
        return false;
    }
    const QJsonArray list = addresses.toArray();
    if (list.size() > 127) {
        errorText = QStringLiteral("\"addresses\" holds more entries than a frame can carry");
        return false;
    }
    // Order is kept and duplicates are not removed. A bad entry ends the loop with the earlier
    // ones already appended.
    for (const QJsonValue &entry : list) {
        QByteArray address;
        if (!readHex(entry, QStringLiteral("each address"), address, errorText))
            return false;
        if (address.size() > 255) {
            errorText = QStringLiteral("an address is longer than 255 bytes");
            return false;
        }
        frame.addresses.append(address);
    }
    return true;
}

}
