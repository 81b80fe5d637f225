// Pasted hex keeps its byte boundaries, or is refused whole.
#include "HexPaste.h"

#include <QtTest>

class TestHexPaste : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void apply_data();
    void apply();
};

void TestHexPaste::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("bytes");
    QTest::newRow("0x prefixes and commas") << "0x7E,0x00,0x03" << true << "7e0003";
    QTest::newRow("upper-case prefix") << "0X7e 0XfF" << true << "7eff";
    // A single digit is a whole byte here, so 0 3 gives 00 03. Dropping the separators before
    // pairing would merge digits of different bytes.
    QTest::newRow("one-digit tokens are bytes") << "7e 0 0 0 3 0 0 6 0" << true << "7e0000000300000600";
    QTest::newRow("dashes and colons") << "7e-00:01" << true << "7e0001";
    QTest::newRow("a run of pairs") << "7e0001ff" << true << "7e0001ff";
    QTest::newRow("lines and tabs") << "7e 00\n01\t02\r\n" << true << "7e000102";
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("words refused") << "hello zz 7e 00 01 ff" << false << "";
    // The run 7e0 could mean 7e 0 or 7 e0, so the text is refused instead of guessed at.
    QTest::newRow("odd run refused") << "7e0 01" << false << "";
    QTest::newRow("bare prefix refused") << "0x 7e" << false << "";
    QTest::newRow("semicolon refused") << "7e;00" << false << "";
    // Unicode classes the full-width zero as a digit, so a check with QChar::isDigit would let it
    // through.
    QTest::newRow("full-width digit refused") << QStringLiteral("7e ０1") << false << "";
}

void TestHexPaste::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, bytes);
    // No row yields this value, so finding it again after a refusal proves that the output was
    // left alone.
    QByteArray parsed = "unchanged";
    QString error;
    QCOMPARE(HexPaste::parse(text, &parsed, &error), ok);
    if (ok) {
        QCOMPARE(parsed, QByteArray::fromHex(bytes.toLatin1()));
        QVERIFY(error.isEmpty());
    } else {
        QCOMPARE(parsed, QByteArray("unchanged"));
        QVERIFY(!error.isEmpty());
    }
}

void TestHexPaste::apply_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::newRow("into an empty field") << "" << 0 << 0 << "0x7E,0x00,0x01" << true << "7e 00 01" << 8;
    QTest::newRow("over the whole text") << "11 22" << 0 << 5 << "7e 0 3" << true << "7e 00 03" << 8;
    // The 3 before the cursor is completed to 03 and does not pair with the pasted 0, which would
    // give 30 1.
    QTest::newRow("after a half-typed byte") << "7e 3" << 4 << 4 << "01" << true << "7e 03 01" << 8;
    // The cursor lands behind the last pasted byte: 7e 00 01 02 is 11 characters long, and the old
    // ff follows.
    QTest::newRow("in the middle") << "7e 00 ff" << 5 << 5 << "1:2" << true << "7e 00 01 02 ff" << 11;
    // For a refused paste the last two columns are not compared.
    QTest::newRow("refused leaves nothing") << "7e 00" << 5 << 5 << "zz" << false << "" << 0;
}

void TestHexPaste::apply()
{
    QFETCH(QString, current);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, clip);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    const HexPaste::Result result = HexPaste::apply(current, start, end, clip);
    QCOMPARE(result.ok, ok);
    // An error text must be present exactly when the paste is refused, so one comparison covers
    // both outcomes.
    QCOMPARE(result.errorText.isEmpty(), ok);
    if (ok) {
        QCOMPARE(result.text, text);
        QCOMPARE(result.cursor, cursor);
    }
}

QTEST_GUILESS_MAIN(TestHexPaste)
#include "tst_hexpaste.moc"
