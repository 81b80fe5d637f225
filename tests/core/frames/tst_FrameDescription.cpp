// The rows the frame parser lists for a decoded frame: names, order and value formats.
#include "ByteHelpers.h"
#include "DeviceErrors.h"
#include "FrameDescription.h"
#include "FrameProtocolParser.h"

#include <QtTest>

class TestFrameDescription : public QObject
{
    Q_OBJECT
private:
    // "name=value" per row, from the frame written in hex.
    static QStringList describe(const char *hex)
    {
        const FrameProtocolParser parser(hexTextToBytes(QString::fromLatin1(hex)));
        if (parser.error() != FrameProtocolParser::NoError)
            return {parser.errorString()};
        QStringList lines;
        for (const FrameDescription::Row &row : FrameDescription::rows(parser.frame()))
            lines << row.name + QLatin1Char('=') + row.text();
        return lines;
    }

private slots:
    void cleanup() { setCommandNamer(nullptr); }

    void rows_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("three addresses of 2, 8 and 2 bytes")
            << "7e 00 03 02 12 34 08 00 11 22 33 44 55 66 77 02 ab cd 00 05 05 04 0f 01 02 00 47"
            << QStringList{"帧头=7e", "通信类型=00（单播）", "地址深度=03（3）", "短地址=12 34",
                           "长地址=00 11 22 33 44 55 66 77", "短地址=ab cd", "帧数据长度=00 05（5）",
                           "帧序号=05（5）", "帧类型=01（正常应答）", "保存使能=00（关闭）",
                           "读写位=00（读数据）", "命令码=0f", "数据=01 02", "附加信息标识=00", "校验=47"};
        // Only the error code of an exception reply is shown, with its text.
        QTest::newRow("exception reply ff")
            << "7e 00 00 00 05 00 08 11 ff 07 00 a2"
            << QStringList{"帧头=7e", "通信类型=00（单播）", "地址深度=00（0）", "帧数据长度=00 05（5）",
                           "帧序号=00（0）", "帧类型=02（异常应答）", "保存使能=00（关闭）",
                           "读写位=00（读数据）", "命令码=11", "数据=ff（其它错误）", "附加信息标识=00",
                           "校验=a2"};
        QTest::newRow("additional info 7: SNR, LQI, RSSI in dBm")
            << "7e 00 01 02 12 34 00 03 00 04 14 07 0a 50 c4 07"
            << QStringList{"帧头=7e", "通信类型=00（单播）", "地址深度=01（1）", "短地址=12 34",
                           "帧数据长度=00 03（3）", "帧序号=00（0）", "帧类型=01（正常应答）",
                           "保存使能=00（关闭）", "读写位=00（读数据）", "命令码=14", "附加信息标识=07",
                           "上行信噪比（SNR）=0a", "链路质量（LQI）=50", "上行信号强度（RSSI）=c4（-60dBm）",
                           "校验=07"};
        QTest::newRow("broadcast active report without data, save and write set")
            << "7e 02 00 00 03 ff 0f 0f 00 a0"
            << QStringList{"帧头=7e", "通信类型=02（广播）", "地址深度=00（0）", "帧数据长度=00 03（3）",
                           "帧序号=ff（255）", "帧类型=03（主动上报）", "保存使能=01（使能）",
                           "读写位=01（写数据）", "命令码=0f", "附加信息标识=00", "校验=a0"};
        // Values outside the defined ones stay empty; flag bit 3 hides the SNR but keeps its byte.
        QTest::newRow("undefined comm type, kind and flag bits")
            << "7e 05 00 00 03 00 13 aa 0b 01 02 03 54"
            << QStringList{"帧头=7e", "通信类型=", "地址深度=00（0）", "帧数据长度=00 03（3）",
                           "帧序号=00（0）", "帧类型=", "保存使能=01（使能）", "读写位=01（写数据）",
                           "命令码=aa", "附加信息标识=0b", "链路质量（LQI）=02",
                           "上行信号强度（RSSI）=03（3dBm）", "校验=54"};
    }
    void rows()
    {
        QFETCH(QString, hex);
        QFETCH(QStringList, rows);
        QCOMPARE(describe(hex.toLatin1().constData()), rows);
    }

    // Command data is handed on as bytes (the parser shows it in a multi-line view), every
    // other value as text.
    void dataRowCarriesBytes()
    {
        const FrameProtocolParser parser(
            QByteArray::fromHex("7e0000000600000001020300" "8a"));
        QCOMPARE(parser.error(), FrameProtocolParser::NoError);
        for (const FrameDescription::Row &row : FrameDescription::rows(parser.frame())) {
            const int expected = row.name == QStringLiteral("数据") ? QMetaType::QByteArray : QMetaType::QString;
            QCOMPARE(row.value.userType(), expected);
        }
    }

    // The command is named as the application names it, without the "0x".
    void commandNamedByModel()
    {
        setCommandNamer([](int cmd) {
            return cmd == 0x0F ? QStringLiteral("0x0f（读取基本属性）") : commandCodeText(cmd);
        });
        QVERIFY(describe("7e 00 00 00 03 00 04 0f 00 94").contains(QStringLiteral("命令码=0f（读取基本属性）")));
        QVERIFY(describe("7e 00 00 00 03 00 04 10 00 95").contains(QStringLiteral("命令码=10")));
    }
};

QTEST_GUILESS_MAIN(TestFrameDescription)
#include "tst_FrameDescription.moc"
