/*
 * Tests the way of a frame to bytes and back: FrameProtocol builds the wire form, and
 * FrameProtocolParser takes one frame off the front of a buffer and leaves the rest in
 * remaining(). Frames written out in hex pin the layout, while seeded random frames and damaged
 * strings cover what the tables miss. Further tests split the data of a reply to command 0x0F into
 * tagged values. The expected bytes mostly go through hex(), so the results depend on
 * hexTextToBytes being right.
 */
#include "ByteHelpers.h"
#include "FrameProtocol.h"
#include "FrameProtocolParser.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// Spaces are free in the text, but an odd digit count does not fail: the last digit becomes a byte
// with a zero high half.
QByteArray hex(const char *text)
{
    return hexTextToBytes(QString::fromLatin1(text));
}

// Leaves commType and seq at their defaults, which the wire strings show as 00. data and info are
// hex text, and info needs one byte for each bit set in infoFlag.
FrameProtocol frameOf(quint8 frameType, quint8 cmd, const char *data, const QList<QByteArray> &addresses,
                      quint8 infoFlag = 0, const char *info = "")
{
    FrameProtocol f;
    f.frameType = frameType;
    f.cmd = cmd;
    f.data = hex(data);
    f.addresses = addresses;
    f.infoFlag = infoFlag;
    f.info = hex(info);
    return f;
}
}

class TestFrameProtocol : public QObject
{
    Q_OBJECT
private slots:
    void encodesWorkedFrames_data();
    void encodesWorkedFrames();
    void requestConstructors();
    void signalQualityAccessors_data();
    void signalQualityAccessors();
    void payloadRoundTrip();
    void decoderCases_data();
    void decoderCases();
    void decodesBackToBackFrames();
    void randomFramesRoundTrip();
    void damagedInputNeverReadsOutOfBounds();
    void basicPropertyMapCases_data();
    void basicPropertyMapCases();
    void basicPropertyRepliesPerTag();
};

void TestFrameProtocol::encodesWorkedFrames_data()
{
    QTest::addColumn<FrameProtocol>("frame");
    QTest::addColumn<QByteArray>("wire");
    const QByteArray shortAddress = hex("12 34");
    // Without addresses the layout is header 7E, commType 00, depth 00, payload length 00 03, seq
    // 00, frameType 00, cmd 0F, infoFlag 00 and checksum. The length covers seq, frameType, cmd
    // and data, but not the info part. The checksum is the low byte of the sum of all bytes before
    // it: 7E + 03 + 0F = 90.
    QTest::newRow("read 0x0f local") << frameOf(0x00, 0x0F, "", {})
                                     << hex("7E 00 00 00 03 00 00 0F 00 90");
    // Depth 01 is followed by the address length 02 and the address. One data byte raises the
    // payload length to 4, and frameType 03 is the write bit 0x01 plus the save bit 0x02.
    QTest::newRow("write save 0x11 to 1234") << frameOf(0x03, 0x11, "01", {shortAddress})
                                             << hex("7E 00 01 02 12 34 00 04 00 03 11 01 00 E0");
    // Flag 07 has three bits set, so three info bytes follow it. The payload length stays 3, and
    // the sum 0x26D is cut to 6D.
    QTest::newRow("normal reply with info") << frameOf(0x04, 0x11, "", {shortAddress}, 0x07, "0A C8 B5")
                                            << hex("7E 00 01 02 12 34 00 03 00 04 11 07 0A C8 B5 6D");
    QTest::newRow("abnormal reply 0x0f") << frameOf(0x08, 0x0F, "05", {})
                                         << hex("7E 00 00 00 04 00 08 0F 05 00 9E");
}

void TestFrameProtocol::encodesWorkedFrames()
{
    QFETCH(FrameProtocol, frame);
    QFETCH(QByteArray, wire);
    QCOMPARE(frame.toByteArray(), wire);
    QCOMPARE(frame.rawBytes(), wire.left(wire.size() - 1));
    // checksum() can exceed one byte, so it is masked. The cast through quint8 keeps E0 at 224
    // where char is signed.
    QCOMPARE(frame.checksum() & 0xFF, int(quint8(wire.back())));

    // Decoding starts from the fixed wire bytes, not from the encoder's output, so a mistake
    // shared by both sides cannot cancel out.
    const FrameProtocolParser parser(wire);
    QCOMPARE(parser.error(), FrameProtocolParser::NoError);
    QCOMPARE(parser.frame(), frame);
    QCOMPARE(parser.frameBytes(), wire);
    QVERIFY(parser.remaining().isEmpty());
}

void TestFrameProtocol::requestConstructors()
{
    const FrameProtocol read = FrameProtocol::readRequest(0x0F, QByteArray());
    QCOMPARE(read.toByteArray(), hex("7E 00 00 00 03 00 00 0F 00 90"));
    QCOMPARE(read.addressDepth(), 0);
    QVERIFY(read.firstAddress().isEmpty());

    FrameProtocol write = FrameProtocol::writeRequest(0x11, hex("12 34"));
    write.setSaveEnabled(true);
    write.data = hex("01");
    QCOMPARE(write.toByteArray(), hex("7E 00 01 02 12 34 00 04 00 03 11 01 00 E0"));
    // Write and save are independent bits: clearing write turns 03 into 02, and clearing save then
    // gives 00.
    write.setWrite(false);
    QCOMPARE(write.frameType, quint8(0x02));
    write.setSaveEnabled(false);
    QCOMPARE(write.frameType, quint8(0x00));

    // An empty address removes the entry instead of storing one of length zero.
    write.setAddress(QByteArray());
    QCOMPARE(write.addressDepth(), 0);
    write.setAddress(hex("ab cd"));
    QCOMPARE(write.firstAddress(), hex("ab cd"));
}

void TestFrameProtocol::signalQualityAccessors_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<int>("rssi");
    QTest::addColumn<int>("lqi");
    QTest::addColumn<int>("snr");
    // Info bytes run from the highest flag bit to the lowest, so snr comes first, then lqi, and
    // rssi is last.
    QTest::newRow("all three") << 0x07 << hex("0A C8 B5") << 0xB5 << 0xC8 << 0x0A;
    QTest::newRow("rssi only") << 0x01 << hex("B5") << 0xB5 << 0 << 0;
    QTest::newRow("lqi only") << 0x02 << hex("C8") << 0 << 0xC8 << 0;
    QTest::newRow("lqi and rssi") << 0x03 << hex("C8 B5") << 0xB5 << 0xC8 << 0;
    // Flag 03 calls for two bytes but one is there. It counts as rssi, and lqi reads 0.
    QTest::newRow("lqi flagged, info too short") << 0x03 << hex("B5") << 0xB5 << 0 << 0;
    QTest::newRow("snr only") << 0x04 << hex("0A") << 0 << 0 << 0x0A;
    QTest::newRow("snr with undefined bit") << 0x0C << hex("0A 0B") << 0 << 0 << 0;
    QTest::newRow("no info") << 0x00 << QByteArray() << 0 << 0 << 0;
}

void TestFrameProtocol::signalQualityAccessors()
{
    QFETCH(int, flag);
    QFETCH(QByteArray, info);
    FrameProtocol f;
    f.infoFlag = quint8(flag);
    f.info = info;
    // QTEST compares with the type of the column, so the results are converted to int.
    QTEST(int(f.rssi()), "rssi");
    QTEST(int(f.lqi()), "lqi");
    QTEST(int(f.snr()), "snr");
}

void TestFrameProtocol::payloadRoundTrip()
{
    FrameProtocol f;
    // The first three bytes fill seq, frameType and cmd, and what follows becomes data.
    f.setPayload(hex("05 01 20 aa bb"));
    QCOMPARE(f.seq, quint8(5));
    QCOMPARE(f.frameType, quint8(1));
    QCOMPARE(f.cmd, quint8(0x20));
    QCOMPARE(f.data, hex("aa bb"));
    QCOMPARE(f.payload(), hex("05 01 20 aa bb"));
    QCOMPARE(f.payloadLength(), 5);

    f.setPayload(hex("09 09"));
    QCOMPARE(f.seq, quint8(5)); // two bytes or fewer change nothing
}

void TestFrameProtocol::decoderCases_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("frameBytes");
    QTest::addColumn<QByteArray>("remaining");

    const QByteArray first = hex("7E 00 00 00 03 00 00 0F 00 90");
    QByteArray badSum = first;
    badSum[9] = char(0x91);

    QTest::newRow("no header") << hex("01 02 03") << int(FrameProtocolParser::HeadError) << QByteArray() << QByteArray();
    QTest::newRow("empty") << QByteArray() << int(FrameProtocolParser::HeadError) << QByteArray() << QByteArray();
    // Bytes before the first 7E are dropped and show up in neither frameBytes() nor remaining().
    QTest::newRow("leading garbage") << hex("00 11") + first << int(FrameProtocolParser::NoError) << first << QByteArray();
    // A frame with a wrong checksum is still taken off whole, so decoding can go on with the aa
    // behind it.
    QTest::newRow("bad checksum") << badSum + hex("aa") << int(FrameProtocolParser::ChecknumError) << badSum << hex("aa");
    QTest::newRow("missing checksum") << first.left(9) << int(FrameProtocolParser::IncompleteError)
                                      << first.left(9) << QByteArray();
    QTest::newRow("header alone") << hex("7E") << int(FrameProtocolParser::IncompleteError) << hex("7E") << QByteArray();
    QTest::newRow("header and type") << hex("7E 00") << int(FrameProtocolParser::IncompleteError) << hex("7E 00") << QByteArray();
    QTest::newRow("address cut") << hex("7E 00 01 08 11 22") << int(FrameProtocolParser::IncompleteError)
                                 << hex("7E 00 01 08 11") << hex("22");
    // With depth 00 the payload length comes next, but one of its two bytes is missing.
    QTest::newRow("length cut") << hex("7E 00 00 00") << int(FrameProtocolParser::IncompleteError)
                                << hex("7E 00 00 00") << QByteArray();
    // Depth is read as signed: 81 is -127, so no address is read and 00 03 is the payload length.
    // The sum 7E + 81 + 03 + 0F is 0x111, hence checksum 11.
    QTest::newRow("negative depth") << hex("7E 00 81 00 03 00 00 0F 00 11")
                                    << int(FrameProtocolParser::NoError)
                                    << hex("7E 00 81 00 03 00 00 0F 00 11") << QByteArray();
}

void TestFrameProtocol::decoderCases()
{
    QFETCH(QByteArray, input);
    const FrameProtocolParser parser(input);
    QTEST(int(parser.error()), "error");
    QTEST(parser.frameBytes(), "frameBytes");
    QTEST(parser.remaining(), "remaining");
    if (parser.error() == FrameProtocolParser::NoError)
        QCOMPARE(parser.errorString(), QString());
    else
        QVERIFY(!parser.errorString().isEmpty());
}

void TestFrameProtocol::decodesBackToBackFrames()
{
    const QByteArray a = hex("7E 00 00 00 03 00 00 0F 00 90");
    const QByteArray b = hex("7E 00 00 00 04 00 08 0F 05 00 9E");
    const FrameProtocolParser first(a + b);
    QCOMPARE(first.error(), FrameProtocolParser::NoError);
    QCOMPARE(first.remaining(), b);
    // One parser decodes one frame, so a buffer with several is walked by giving remaining() to a
    // new parser.
    const FrameProtocolParser second(first.remaining());
    QCOMPARE(second.error(), FrameProtocolParser::NoError);
    QCOMPARE(second.frame().data, hex("05"));
    QCOMPARE(second.frame().kind(), quint8(FrameProtocol::KindAbnormalResponse));
}

void TestFrameProtocol::randomFramesRoundTrip()
{
    // The fixed seed produces the same frames on each run, so a failure can be repeated.
    QRandomGenerator random(20261217);
    for (int i = 0; i < 2000; ++i) {
        FrameProtocol f;
        f.commType = quint8(random.bounded(3));
        f.seq = quint8(random.bounded(256));
        f.frameType = quint8(random.bounded(256));
        f.cmd = quint8(random.bounded(256));
        const int depth = random.bounded(4);
        for (int a = 0; a < depth; ++a) {
            // The upper bound is exclusive: addresses are 1 to 9 bytes long, never empty.
            QByteArray address(random.bounded(1, 10), 0);
            for (char &c : address)
                c = char(random.bounded(256));
            f.addresses.append(address);
        }
        f.data.resize(random.bounded(40));
        for (char &c : f.data)
            c = char(random.bounded(256));
        f.infoFlag = quint8(random.bounded(256));
        // The wire carries no info length, just the flag, so a size other than its bit count would
        // not read back. Flag 0xFF needs 8 bytes.
        f.info.resize(bitCount(f.infoFlag));
        for (char &c : f.info)
            c = char(random.bounded(256));

        // The tail begins with a header byte of its own, yet must come back untouched after the
        // first frame.
        const QByteArray tail = hex("7e 01");
        const FrameProtocolParser parser(f.toByteArray() + tail);
        QCOMPARE(parser.error(), FrameProtocolParser::NoError);
        QCOMPARE(parser.frame(), f);
        QCOMPARE(parser.remaining(), tail);
    }
}

void TestFrameProtocol::damagedInputNeverReadsOutOfBounds()
{
    // Truncated, corrupted and random strings: the decoder must stay inside its buffer
    // (run under AddressSanitizer in CI) and account for every byte.
    QRandomGenerator random(7);
    const QByteArray good = hex("7E 00 01 02 12 34 00 03 00 04 11 07 0A C8 B5 6D");
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes;
        switch (i % 3) {
        case 0:
            // The + 1 lets the cut reach 16, the whole frame, as well as 0.
            bytes = good.left(random.bounded(good.size() + 1));
            break;
        case 1:
            bytes = good;
            // The new value can equal the old one, so an intact frame may turn up here too.
            bytes[random.bounded(good.size())] = char(random.bounded(256));
            break;
        default:
            bytes.resize(random.bounded(64));
            for (char &c : bytes)
                c = char(random.bounded(256));
            // Random bytes seldom start with 7E. Forcing it in about half of the cases takes the
            // decoder past the header search more often.
            if (!bytes.isEmpty() && random.bounded(2))
                bytes[0] = char(0x7E);
        }
        const FrameProtocolParser parser(bytes);
        const int start = bytes.indexOf(char(0x7E));
        if (start < 0) {
            QCOMPARE(parser.error(), FrameProtocolParser::HeadError);
            continue;
        }
        const QByteArray buffer = bytes.mid(start);
        QVERIFY(buffer.startsWith(parser.frameBytes()));
        // The rest must be shorter than the input, or a loop that keeps decoding the rest would
        // never end.
        QVERIFY(parser.remaining().size() < buffer.size());
        if (parser.error() == FrameProtocolParser::NoError)
            QCOMPARE(parser.frameBytes() + parser.remaining(), buffer);
    }
}

void TestFrameProtocol::basicPropertyRepliesPerTag()
{
    FrameProtocol reply;
    reply.frameType = 0x04;
    reply.cmd = 0x0F;
    // A record is a tag byte, a two-byte big-endian length and the value: 0D 00 02 41 42 is tag 13
    // with the value 41 42.
    reply.data = hex("0D 00 02 41 42 04 00 01 7a");
    reply.addresses = {hex("2c 21")};
    const QMap<int, FrameProtocol> replies = basicPropertyReplies(reply);
    // QMap sorts by key, so tag 4 comes first although it arrived second.
    QCOMPARE(replies.keys(), (QList<int>{4, 13}));
    // Each tag reads as the reply to its own command, from the same device.
    QCOMPARE(replies.value(4).cmd, quint8(4));
    QCOMPARE(replies.value(4).data, hex("7a"));
    QCOMPARE(replies.value(13).data, hex("41 42"));
    QCOMPARE(replies.value(13).kind(), quint8(FrameProtocol::KindNormalResponse));
    QCOMPARE(replies.value(13).firstAddress(), hex("2c 21"));
    reply.frameType = 0x08;
    QVERIFY(basicPropertyReplies(reply).isEmpty());
}

void TestFrameProtocol::basicPropertyMapCases_data()
{
    QTest::addColumn<int>("frameType");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one record") << 0x04 << 0x0F << hex("0D 00 02 41 42") << "13=41 42";
    QTest::newRow("two records") << 0x04 << 0x0F << hex("0D 00 02 41 42 04 00 01 7a") << "4=7a;13=41 42";
    QTest::newRow("repeated tag replaces") << 0x04 << 0x0F << hex("04 00 01 01 04 00 01 02") << "4=02";
    QTest::newRow("tag 255") << 0x04 << 0x0F << hex("FF 00 01 09") << "255=09";
    QTest::newRow("empty value") << 0x04 << 0x0F << hex("0E 00 00") << "14=";
    // The record claims 5 bytes and has 2, so it is dropped, not shortened. Records read before
    // such a one are kept, as the next row shows.
    QTest::newRow("record overruns") << 0x04 << 0x0F << hex("0D 00 05 41 42") << "";
    QTest::newRow("second record overruns") << 0x04 << 0x0F << hex("04 00 01 7a 0D 00 09 41") << "4=7a";
    QTest::newRow("short tail ignored") << 0x04 << 0x0F << hex("04 00 01 7a 0D 00") << "4=7a";
    QTest::newRow("too short") << 0x04 << 0x0F << hex("0D 00") << "";
    // 05 is the normal reply 04 with the write bit set, and the map ignores that bit.
    QTest::newRow("write reply kind kept") << 0x05 << 0x0F << hex("0D 00 01 41") << "13=41";
    QTest::newRow("abnormal reply") << 0x08 << 0x0F << hex("0D 00 01 41") << "";
    QTest::newRow("other command") << 0x04 << 0x10 << hex("0D 00 01 41") << "";
}

void TestFrameProtocol::basicPropertyMapCases()
{
    QFETCH(int, frameType);
    QFETCH(int, cmd);
    QFETCH(QByteArray, data);
    FrameProtocol reply;
    reply.frameType = quint8(frameType);
    reply.cmd = quint8(cmd);
    reply.data = data;
    QStringList parts;
    const QMap<int, QByteArray> map = basicPropertyMap(reply);
    // Joining the map into one string checks keys, values and count at once, and the key order
    // keeps the text stable.
    for (auto it = map.begin(); it != map.end(); ++it)
        parts << QStringLiteral("%1=%2").arg(it.key()).arg(bytesToHexText(it.value()));
    QTEST(parts.join(QLatin1Char(';')), "expected");
}

QTEST_GUILESS_MAIN(TestFrameProtocol)
#include "tst_frameprotocol.moc"
