#include "TelnetCodec.h"

#include <QtTest>

// The Telnet layer of an RFC 2217 port: the line's bytes come through whole whatever the
// server interleaves and however the network cuts the stream.
class TestTelnetCodec : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void escapeDoublesOnlyTheEscapeByte();
    void settingsAreSentEscaped();
};

void TestTelnetCodec::decode_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("replies");
    const QByteArray iac(1, char(0xFF));
    QTest::newRow("plain") << QByteArray("\x7E\x01\x02", 3) << QByteArray("\x7E\x01\x02", 3) << QByteArray();
    QTest::newRow("escaped 0xFF") << QByteArray("\x01\xFF\xFF\x02", 4) << QByteArray("\x01\xFF\x02", 3) << QByteArray();
    // The server's settings confirmations and line state, with an escaped 0xFF inside.
    QTest::newRow("subnegotiation skipped") << QByteArray("\x01\xFF\xFA\x2C\x65\x00\x01\xFF\xFF\x00\xFF\xF0\x02", 13)
                                            << QByteArray("\x01\x02", 2) << QByteArray();
    // Options we use are agreed once; others refused.
    QTest::newRow("requests answered") << QByteArray("\xFF\xFD\x2C\xFF\xFD\x18\xFF\xFB\x01\x05", 10) << QByteArray("\x05", 1)
                                       << QByteArray("\xFF\xFB\x2C\xFF\xFC\x18\xFF\xFE\x01", 9);
}

void TestTelnetCodec::decode()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, replies);
    // Whole, and cut after every byte: the state carries over between reads.
    TelnetCodec whole;
    QByteArray answered;
    QCOMPARE(whole.decode(stream, &answered), line);
    QCOMPARE(answered, replies);
    TelnetCodec cut;
    QByteArray pieces;
    QByteArray cutAnswered;
    for (const char c : stream)
        pieces += cut.decode(QByteArray(1, c), &cutAnswered);
    QCOMPARE(pieces, line);
    QCOMPARE(cutAnswered, replies);
}

void TestTelnetCodec::escapeDoublesOnlyTheEscapeByte()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QByteArray escaped = TelnetCodec::escape(all);
    QCOMPARE(escaped.size(), 257);
    QCOMPARE(escaped.right(2), QByteArray("\xFF\xFF", 2));
    TelnetCodec codec;
    QByteArray replies;
    QCOMPARE(codec.decode(escaped, &replies), all);
}

void TestTelnetCodec::settingsAreSentEscaped()
{
    // 65535 baud has 0xFF bytes in its value: they are doubled inside the subnegotiation.
    SerialSettings settings;
    settings.baudRate = 65535;
    settings.parity = QSerialPort::EvenParity;
    settings.stopBits = QSerialPort::TwoStop;
    const QByteArray bytes = TelnetCodec::portSettings(settings);
    QVERIFY(bytes.startsWith(QByteArray("\xFF\xFA\x2C\x01\x00\x00\xFF\xFF\xFF\xFF\xFF\xF0", 12)));
    QVERIFY(bytes.contains(QByteArray("\xFF\xFA\x2C\x02\x08\xFF\xF0", 7)));
    QVERIFY(bytes.contains(QByteArray("\xFF\xFA\x2C\x03\x03\xFF\xF0", 7)));
    QVERIFY(bytes.contains(QByteArray("\xFF\xFA\x2C\x04\x02\xFF\xF0", 7)));
    QVERIFY(bytes.contains(QByteArray("\xFF\xFA\x2C\x05\x01\xFF\xF0", 7)));
}

QTEST_GUILESS_MAIN(TestTelnetCodec)

#include "tst_TelnetCodec.moc"
