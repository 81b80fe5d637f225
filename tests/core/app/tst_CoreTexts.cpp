// The core's texts that reach a person (module error codes, decoder errors, the frame
// description, time-outs, a lost line, port access, upgrade and property messages) come out
// in English under the English interface, and unchanged in Chinese under the Chinese one.
#include "ChineseTextFinder.h"
#include "CommandRequest.h"
#include "DeviceErrors.h"
#include "FirmwareUpgrade.h"
#include "FrameDescription.h"
#include "FrameProtocol.h"
#include "FrameProtocolParser.h"
#include "PortAccess.h"
#include "PropertyModel.h"
#include "SerialLineLoss.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {


using Texts = std::function<QStringList()>;

// Turns a read request for command 0x0f into a refusal by overwriting its type, data and info. The
// error code becomes the single data byte, so abnormal(0x18) is the frame whose texts name command
// 0x0f and code 0x18.
FrameProtocol abnormal(int code)
{
    FrameProtocol fp = FrameProtocol::readRequest(0x0f, QByteArray::fromHex("1234"));
    fp.frameType = FrameProtocol::KindAbnormalResponse | 0x03;
    fp.data = QByteArray(1, char(code));
    fp.infoFlag = 0x07;
    // The last byte, 0xc4, is 196 unsigned and 196 - 256 = -60 as a signed byte;
    // chineseUnchanged() expects it as -60dBm.
    fp.info = QByteArray::fromHex("0a20c4");
    return fp;
}

// The text must be a JSON object: Qt turns anything else into an empty object, and the field would
// then be built from no keys at all.
PropertyModel::Field fieldOf(const char *edit)
{
    return PropertyModel::fieldFrom(QJsonDocument::fromJson(edit).object());
}

}

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, which has to know this
// type. The macro specialises a Qt template, so it stands outside the unnamed namespace and before
// the first use.
Q_DECLARE_METATYPE(Texts)

class TestCoreTexts : public QObject
{
    Q_OBJECT
private slots:
    // The translation belongs to the application and not to a test, and chineseUnchanged() ends
    // with English installed.
    void cleanupTestCase() { Translation::install(qApp, QStringLiteral("zh")); }

    // A row holds a function instead of finished strings, because a text takes its language at the
    // moment it is made. english() calls the same function once under each language.
    void english_data()
    {
        QTest::addColumn<Texts>("texts");
        QTest::newRow("module error codes") << Texts([] {
            QStringList texts;
            // Codes 1 to 25 each have a text. chineseUnchanged() shows that 0 and 26 give an empty
            // string, which english() would count as a failure, so the loop must not run past
            // either end.
            for (int code = 1; code <= 25; ++code)
                texts << deviceErrorText(code);
            texts << deviceErrorText(0xFF) << abnormalResponseText(abnormal(0x18));
            return texts;
        });
        QTest::newRow("decoder errors") << Texts([] {
            return QStringList{FrameProtocolParser::errorString(FrameProtocolParser::HeadError),
                               FrameProtocolParser::errorString(FrameProtocolParser::IncompleteError),
                               FrameProtocolParser::errorString(FrameProtocolParser::ChecknumError),
                               FrameProtocolParser::errorString(FrameProtocolParser::UnknownError)};
        });
        QTest::newRow("frame description") << Texts([] {
            QStringList texts;
            // The second frame differs from the abnormal response in its command, its type and the
            // length of its address argument (eight bytes against two), so rows() describes two
            // unlike frames.
            FrameProtocol written = FrameProtocol::writeRequest(0x21, QByteArray::fromHex("0102030405060708"));
            written.commType = 2;
            written.data = QByteArray::fromHex("05");
            for (const FrameProtocol &fp : {abnormal(0x18), written}) {
                // Names are collected as well as values, since both reach the person; an empty one
                // of either kind fails the row.
                for (const FrameDescription::Row &row : FrameDescription::rows(fp))
                    texts << row.name << row.text();
            }
            return texts;
        });
        QTest::newRow("time-out and lost line") << Texts([] {
            return QStringList{CommandRequest::timeoutText(0x0f), SerialLineLoss::reason(),
                               SerialLineLoss::advice(QStringLiteral("/dev/ttyUSB0")), SerialLineLoss::advice(QString())};
        });
        QTest::newRow("port access") << Texts([] {
            // The port names and system messages passed in are plain ASCII, so Chinese found in a
            // result can come only from the program's own wording.
            return QStringList{PortAccess::openFailure(QStringLiteral("/dev/ttyUSB7"), QSerialPort::DeviceNotFoundError,
                                                       QStringLiteral("No such file")),
                               PortAccess::openFailure(QStringLiteral("/dev/ttyUSB7"), QSerialPort::OpenError,
                                                       QStringLiteral("x")),
                               PortAccess::openFailure(QStringLiteral("/dev/ttyUSB7"), QSerialPort::PermissionError,
                                                       QStringLiteral("x"))};
        });
        QTest::newRow("firmware file") << Texts([] {
            QTemporaryDir dir;
            QStringList texts;
            QByteArray firmware;
            QString error;
            // The folder has just been made and is empty, so the read must fail and fill error. If
            // error stayed empty, the check for empty texts would catch it.
            FirmwareUpgrade::readFirmware(dir.path() + QStringLiteral("/missing.bin"), &firmware, &error);
            texts << error;
            return texts;
        });
        QTest::newRow("property rules") << Texts([] {
            const PropertyModel::Field number = fieldOf(R"({"type": "FrameEditQLineEdit", "command": "24",
                "validator": {"type": "int", "min": 0, "max": 9}})");
            PropertyModel::Field list = fieldOf(R"({"type": "FrameEditMComboBox", "command": "24", "editable": true,
                "items": ["1", "2"]})");
            QString value;
            QString error;
            QStringList texts{PropertyModel::rulesText(number), PropertyModel::rulesText(list)};
            // 12 lies above the maximum of 9, so the call has to leave a message in error. It is
            // copied out before the next call uses the same string.
            PropertyModel::toScriptValue(number, QStringLiteral("12"), value, error);
            texts << error;
            // With free input switched off, 7 is neither of the items 1 and 2 and is refused. The
            // rules text above was taken while the list was still editable.
            list.editable = false;
            PropertyModel::toScriptValue(list, QStringLiteral("7"), value, error);
            texts << error;
            return texts;
        });
    }

    // Runs one row under English and then under Chinese. The language returned by install() is
    // compared first, so a translation that did not load is reported as such and not as a Chinese
    // text somewhere in the list.
    void english()
    {
        QFETCH(Texts, texts);
        QCOMPARE(Translation::install(qApp, QStringLiteral("en")), QStringLiteral("en"));
        const QStringList english = texts();
        QVERIFY(!english.isEmpty());
        for (const QString &text : english)
            QVERIFY2(!text.isEmpty() && !ChineseTextFinder::hasChinese(text), qPrintable(text));

        // The Chinese texts are what they always were.
        QCOMPARE(Translation::install(qApp, QStringLiteral("zh")), QStringLiteral("zh"));
        const QStringList all = texts();
        // One Chinese text is enough here, because a list may also hold values, such as plain
        // numbers, that read the same in both languages.
        QVERIFY(std::any_of(all.cbegin(), all.cend(), ChineseTextFinder::hasChinese));
    }

    // Texts that tests, the command-line tool and a person compare stay exactly as they were.
    void chineseUnchanged()
    {
        Translation::install(qApp, QStringLiteral("zh"));
        QCOMPARE(abnormalResponseText(abnormal(0x18)), QStringLiteral("命令0x0f异常应答：0x18（密码错误）。"));
        QCOMPARE(deviceErrorText(0xFF), QStringLiteral("其它错误"));
        // 0 and 26 are the neighbours of the run 1 to 25 used in english_data(): a code without a
        // text gives an empty string, not a general message.
        QCOMPARE(deviceErrorText(0), QString());
        QCOMPARE(deviceErrorText(26), QString());
        QCOMPARE(CommandRequest::timeoutText(0x0f), QStringLiteral("命令0x0f超时！"));
        const QVector<FrameDescription::Row> rows = FrameDescription::rows(abnormal(0x18));
        QStringList shown;
        // Name and value are joined so that a value is checked together with its own label; the
        // right value under a wrong name does not match.
        for (const FrameDescription::Row &row : rows)
            shown << row.name + QLatin1Char('=') + row.text();
        QVERIFY2(shown.contains(QStringLiteral("保存使能=01（使能）")), qPrintable(shown.join(QLatin1Char(' '))));
        QVERIFY(shown.contains(QStringLiteral("读写位=01（写数据）")));
        QVERIFY(shown.contains(QStringLiteral("上行信号强度（RSSI）=c4（-60dBm）")));
        QVERIFY(shown.contains(QStringLiteral("数据=18（密码错误）")));

        Translation::install(qApp, QStringLiteral("en"));
        QCOMPARE(abnormalResponseText(abnormal(0x18)), QStringLiteral("Command 0x0f abnormal response: 0x18 (Wrong password)."));
    }
};

// Supplies a main() with a QCoreApplication, which qApp needs above, and without a display.
QTEST_GUILESS_MAIN(TestCoreTexts)
#include "tst_CoreTexts.moc"
