// The JSON layer of airlink-frame: what encode accepts decodes to the same frame, and every
// decoded line is valid JSON that encode takes back.
#include "ByteHelpers.h"
#include "FrameJson.h"
#include "FrameProtocolParser.h"
#include "FuzzCheck.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void checkEncode(const QByteArray &input)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(input, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return;
    FrameProtocol frame;
    QString errorText;
    if (!FrameJson::frameFromJson(doc.object(), frame, errorText)) {
        FUZZ_CHECK(!errorText.isEmpty());
        return;
    }
    // Whatever encode writes, decode reads back whole.
    const QByteArray bytes = frame.toByteArray();
    const FrameProtocolParser parser(bytes);
    FUZZ_CHECK(parser.error() == FrameProtocolParser::NoError);
    FUZZ_CHECK(parser.remaining().isEmpty());
    FUZZ_CHECK(parser.frame() == frame);
}

void checkDecode(const QByteArray &input)
{
    const FrameProtocolParser parser(input);
    const QString line = FrameJson::decodeLine(parser);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toUtf8(), &parseError);
    FUZZ_CHECK(parseError.error == QJsonParseError::NoError && doc.isObject());
    if (parser.error() != FrameProtocolParser::NoError)
        return;
    FrameProtocol frame;
    QString errorText;
    FUZZ_CHECK(FrameJson::frameFromJson(doc.object(), frame, errorText));
    FUZZ_CHECK(frame == parser.frame());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    checkEncode(input);
    checkDecode(input);
    // Hex input as the decode command takes it.
    const QString text = QString::fromUtf8(input);
    if (FrameJson::isHexText(text))
        checkDecode(hexTextToBytes(text));
    return 0;
}
