/*
 * Checks the conversions between numbers, hex text and bytes, and the wording of device error
 * codes. The text and error tests come in pairs: a _data slot fills a table, and the slot it is
 * named after runs once for each row. The message tests fill in a FrameProtocol by hand and pass
 * it to abnormalResponseText, which names the command through a function that setCommandNamer can
 * replace. The last test replaces that function and then puts the default back.
 */
#include "ByteHelpers.h"
#include "DeviceErrors.h"
#include "FrameProtocol.h"

#include <QtTest>

class TestByteHelpers : public QObject
{
    Q_OBJECT
private slots:
    void bigEndian();
    void sumsAndBits();
    void formatHexText_data();
    void formatHexText();
    void hexTextToBytes_data();
    void hexTextToBytes();
    void deviceErrorTexts_data();
    void deviceErrorTexts();
    void abnormalResponseMessages_data();
    void abnormalResponseMessages();
    void installedCommandNamerIsUsed();
};

void TestByteHelpers::bigEndian()
{
    QCOMPARE(toBigEndian16(0x1234), QByteArray("\x12\x34", 2));
    // Higher bits are dropped, not clamped: 0x12345 keeps its low 16 bits, 0x2345.
    QCOMPARE(toBigEndian16(0x12345), QByteArray("\x23\x45", 2));
    QCOMPARE(toBigEndian32(0x01020304), QByteArray("\x01\x02\x03\x04", 4));
    QCOMPARE(toBigEndian32(-1), QByteArray("\xff\xff\xff\xff", 4));
    QCOMPARE(fromBigEndian16(QByteArray("\xff\xfe", 2)), quint16(0xFFFE));
    // The input must be exactly two bytes long. One byte or three gives 0, which a caller cannot
    // tell from a real zero.
    QCOMPARE(fromBigEndian16(QByteArray("\x01", 1)), quint16(0));
    QCOMPARE(fromBigEndian16(QByteArray("\x01\x02\x03", 3)), quint16(0));
    // The explicit length is needed because QByteArray would otherwise stop at the first zero
    // byte.
    QCOMPARE(fromBigEndian32(QByteArray("\x00\x00\x27\x10", 4)), 10000);
    QCOMPARE(fromBigEndian32(QByteArray("\xff\xff\xff\xff", 4)), -1);
    QCOMPARE(fromBigEndian32(QByteArray("\x00\x00\x27", 3)), 0);
}

void TestByteHelpers::sumsAndBits()
{
    QCOMPARE(byteSum(QByteArray()), 0);
    // Bytes count as unsigned: 255 + 255 + 2 = 512, where signed chars would add up to 0.
    QCOMPARE(byteSum(QByteArray("\xff\xff\x02", 3)), 512);
    QCOMPARE(bitCount(0), 0);
    QCOMPARE(bitCount(0x07), 3);
    QCOMPARE(bitCount(0xFF), 8);
    QCOMPARE(bitCount(-1), 32);
}

void TestByteHelpers::formatHexText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mixed separators") << "1a-2B 3" << "1a 2B 3";
    QTest::newRow("single digit") << "7" << "7";
    QTest::newRow("one pair") << "ab" << "ab";
    QTest::newRow("two pairs") << "abcd" << "ab cd";
    QTest::newRow("only junk") << "xyz-" << "";
    // The x and the comma go before the digits are paired, so the prefix zeros shift everything:
    // 07e000 remains and reads 07 e0 00.
    QTest::newRow("prefix letters dropped") << "0x7e,0x00" << "07 e0 00";
    QTest::newRow("chinese removed") << "数据7e" << "7e";
}

void TestByteHelpers::formatHexText()
{
    QFETCH(QString, text);
    // The :: is needed because the slot has the same name and would hide the free function.
    QTEST(::formatHexText(text), "expected");
}

void TestByteHelpers::hexTextToBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // A digit left over at the end becomes the low half of its own byte.
    QTest::newRow("odd trailing digit") << "abc" << QByteArray("\xab\x0c", 2);
    QTest::newRow("spaced") << "7E 00 ff" << QByteArray("\x7e\x00\xff", 3);
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("no digits") << "zz" << QByteArray();
}

void TestByteHelpers::hexTextToBytes()
{
    QFETCH(QString, text);
    QTEST(::hexTextToBytes(text), "expected");
}

void TestByteHelpers::deviceErrorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "";
    QTest::newRow("2") << 2 << "命令不支持";
    QTest::newRow("24") << 24 << "密码错误";
    QTest::newRow("25") << 25 << "空间满";
    QTest::newRow("26") << 26 << "";
    QTest::newRow("254") << 254 << "";
    QTest::newRow("255") << 255 << "其它错误";
    // The code is cut to its low byte, so 0x105 gives the text of error 5.
    QTest::newRow("low byte of 0x105") << 0x105 << "设备不存在";
}

void TestByteHelpers::deviceErrorTexts()
{
    QFETCH(int, code);
    QTEST(deviceErrorText(code), "text");
}

void TestByteHelpers::abnormalResponseMessages_data()
{
    QTest::addColumn<int>("frameType");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    QTest::newRow("device missing") << 0x08 << QByteArray("\x05", 1) << "命令0x0f异常应答：0x05（设备不存在）。";
    // 0x0B is 0x08 with the two low bits set. Those do not affect the reply kind, so the message
    // is the same.
    QTest::newRow("write bits kept") << 0x0B << QByteArray("\x05", 1) << "命令0x0f异常应答：0x05（设备不存在）。";
    QTest::newRow("no data") << 0x08 << QByteArray() << "命令0x0f异常应答：0xff（其它错误）。";
    QTest::newRow("unknown code") << 0x08 << QByteArray("\x30", 1) << "命令0x0f异常应答：0x30（）。";
    QTest::newRow("normal response") << 0x04 << QByteArray("\x05", 1) << "";
    QTest::newRow("command") << 0x00 << QByteArray("\x05", 1) << "";
}

void TestByteHelpers::abnormalResponseMessages()
{
    QFETCH(int, frameType);
    QFETCH(QByteArray, data);
    FrameProtocol frame;
    frame.cmd = 0x0F;
    frame.frameType = quint8(frameType);
    frame.data = data;
    QTEST(abnormalResponseText(frame), "message");
}

void TestByteHelpers::installedCommandNamerIsUsed()
{
    setCommandNamer([](int cmd) { return commandCodeText(cmd) + QStringLiteral("（读基本属性）"); });
    FrameProtocol frame;
    frame.cmd = 0x0F;
    frame.frameType = 0x08;
    frame.data = QByteArray("\x02", 1);
    QCOMPARE(abnormalResponseText(frame), QStringLiteral("命令0x0f（读基本属性）异常应答：0x02（命令不支持）。"));
    // The namer outlives the frame it was used for, so it is reset before the default name is
    // checked.
    setCommandNamer(nullptr);
    QCOMPARE(commandName(0x100), QStringLiteral("0x100"));
}

QTEST_GUILESS_MAIN(TestByteHelpers)
#include "tst_bytehelpers.moc"
