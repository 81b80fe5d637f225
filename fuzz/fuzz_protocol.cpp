// The frame decoder, the basic-property tag map and the byte and hex helpers on arbitrary bytes.
#include "ByteHelpers.h"
#include "FrameProtocol.h"
#include "FrameProtocolParser.h"
#include "FuzzCheck.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Decodes frame after frame, as the serial worker does with what it has received.
void checkDecoder(const QByteArray &input)
{
    QByteArray rest = input;
    while (!rest.isEmpty()) {
        const FrameProtocolParser parser(rest);
        const QByteArray frameBytes = parser.frameBytes();
        const QByteArray remaining = parser.remaining();
        const int start = rest.indexOf('\x7e');
        if (parser.error() == FrameProtocolParser::HeadError) {
            FUZZ_CHECK(start < 0);
            FUZZ_CHECK(frameBytes.isEmpty() && remaining.isEmpty());
            return;
        }
        FUZZ_CHECK(start >= 0);
        // Nothing is lost or made up: the frame and what follows it are the input from its
        // first header byte on.
        FUZZ_CHECK(frameBytes + remaining == rest.mid(start));
        FUZZ_CHECK(frameBytes.startsWith('\x7e'));
        // Every step consumes something.
        FUZZ_CHECK(remaining.size() < rest.size());

        if (parser.error() == FrameProtocolParser::NoError) {
            const FrameProtocol frame = parser.frame();
            FUZZ_CHECK(frame.info.size() == bitCount(frame.infoFlag));
            // The decoder normalises a depth byte of 0x80 or more (no addresses) and cannot
            // keep a length field below 3; every other frame encodes to the bytes it came from.
            const bool normalised = quint8(frameBytes.at(2)) >= 0x80;
            const int lengthAt = 3 + [&] {
                int offset = 0;
                for (const QByteArray &address : frame.addresses)
                    offset += 1 + address.size();
                return offset;
            }();
            const bool shortLength = fromBigEndian16(frameBytes.mid(lengthAt, 2)) < 3;
            if (!normalised && !shortLength)
                FUZZ_CHECK(frame.toByteArray() == frameBytes);

            // Tag map: every value is a slice of the data.
            const QMap<int, QByteArray> tags = basicPropertyMap(frame);
            for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
                FUZZ_CHECK(it.key() >= 0 && it.key() <= 255);
                FUZZ_CHECK(frame.data.contains(it.value()));
            }
            frame.rssi();
            frame.lqi();
            frame.snr();
        }
        rest = remaining;
    }
}

void checkHex(const QByteArray &input)
{
    // The bytes as text, in every way the windows hand text to the helpers.
    for (const QString &text : {QString::fromLatin1(input), QString::fromUtf8(input)}) {
        const QString formatted = formatHexText(text);
        FUZZ_CHECK(formatHexText(formatted) == formatted);
        const QByteArray bytes = hexTextToBytes(text);
        FUZZ_CHECK(hexTextToBytes(formatted) == bytes);
        int digits = 0;
        for (const QChar c : text)
            digits += QByteArray("0123456789abcdefABCDEF").contains(char(c.unicode() < 0x80 ? c.unicode() : 0)) ? 1 : 0;
        FUZZ_CHECK(bytes.size() == (digits + 1) / 2);
    }
    FUZZ_CHECK(hexTextToBytes(bytesToHexText(input)) == input);

    int sum = 0;
    for (const char c : input)
        sum += quint8(c);
    FUZZ_CHECK(byteSum(input) == sum);
    if (input.size() >= 4) {
        const QByteArray word = input.left(4);
        FUZZ_CHECK(toBigEndian32(fromBigEndian32(word)) == word);
        FUZZ_CHECK(toBigEndian16(fromBigEndian16(word.left(2))) == word.left(2));
        const int value = fromBigEndian32(word);
        FUZZ_CHECK(bitCount(value) == __builtin_popcount(unsigned(value)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    checkDecoder(input);
    checkHex(input);
    return 0;
}
