// The network dialog's own logic: the join time as typed, and how replies fill the fields.

#include "Application.h"
#include "DlgNetwork.h"
#include "Hr17PropertyWin.h"
#include "TestEnv.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

// Tests the network dialog without a device: the window gets a null serial port and the dialog is
// never executed. The join time parser is called directly with text, the form is inspected through
// its child widgets, and hand-built reply frames go straight to applyReplies(), after which the
// three boxes are compared. The tests share no state; each builds the window and dialog it needs.
class TestNetwork : public QObject
{
    Q_OBJECT
private slots:
    void parseJoinTime_data();
    void parseJoinTime();
    void form();
    void applyReplies_data();
    void applyReplies();
};

// result is 0 when the text is accepted and -1 when it is refused. In the refused rows value is
// only a filler that the test does not use.
void TestNetwork::parseJoinTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<quint32>("value");

    QTest::newRow("decimal") << "10000" << 0 << 10000u;
    QTest::newRow("hexadecimal") << "0x2710" << 0 << 10000u;
    QTest::newRow("upper-case prefix") << "0X2710" << 0 << 10000u;
    // A leading 0 selects base 8, so 010 is 1 * 8 + 0 = 8.
    QTest::newRow("octal") << "010" << 0 << 8u;
    QTest::newRow("zero") << "0" << 0 << 0u;
    // 2^32 - 1, the most a quint32 holds. One more has to be refused, not wrapped round to 0.
    QTest::newRow("largest") << "4294967295" << 0 << 4294967295u;
    QTest::newRow("largest in hex") << "0xffffffff" << 0 << 4294967295u;
    QTest::newRow("blanks around") << " 42 " << 0 << 42u;
    // The whole text must be a number; the leading 12 is not taken on its own.
    QTest::newRow("hex digits without prefix") << "12ab" << -1 << 0u;
    QTest::newRow("one past the largest") << "4294967296" << -1 << 0u;
    QTest::newRow("too large in hex") << "0x100000000" << -1 << 0u;
    QTest::newRow("negative") << "-1" << -1 << 0u;
    // The leading 0 has already chosen octal, where 8 is no digit, and there is no second try as
    // decimal.
    QTest::newRow("not octal") << "08" << -1 << 0u;
    QTest::newRow("prefix only") << "0x" << -1 << 0u;
    QTest::newRow("empty") << "" << -1 << 0u;
    QTest::newRow("exponent") << "1e3" << -1 << 0u;
}

void TestNetwork::parseJoinTime()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(quint32, value);
    // None of the rows expects 12345, so a parser that wrote to its output before failing would be
    // noticed.
    quint32 parsed = 12345;
    QCOMPARE(DlgNetwork::parseJoinTime(text, parsed), result);
    QCOMPARE(parsed, result == 0 ? value : 12345u); // untouched on failure
}

void TestNetwork::form()
{
    Hr17PropertyWin win(nullptr, QVariant::fromValue(Application::HR17));
    DlgNetwork dialog(&win);
    QCOMPARE(dialog.title(), QStringLiteral("自组网"));
    // The frameless dialog draws its own title bar, whose height comes on top of the 280 pixels of
    // the form.
    QCOMPARE(dialog.size(), QSize(300, 280 + DlgFrameless::TitleHeight));
    auto *deviceType = dialog.findChild<QComboBox *>(QStringLiteral("deviceType"));
    auto *network = dialog.findChild<QComboBox *>(QStringLiteral("network"));
    auto *join = dialog.findChild<QComboBox *>(QStringLiteral("allowJoinNetwork"));
    QVERIFY(deviceType && network && join);
    // Lists the texts in index order, as the order matters as much as the wording.
    const auto items = [](QComboBox *box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    // An item's index is the value the device uses: a reply of 02 selects index 2, the third item.
    QCOMPARE(items(deviceType), (QStringList{"协调器", "路由", "终端", "睡眠终端"}));
    QCOMPARE(items(network), (QStringList{"关闭", "使能"}));
    // Only the two ends of the range are offered. Other times have to be typed, which is why this
    // box alone is editable.
    QCOMPARE(items(join), (QStringList{"0", "4294967295"}));
    QVERIFY(join->isEditable());
    QVERIFY(!deviceType->isEditable() && !network->isEditable());
    // inherits() compares class names through the meta-object, so the box's header is not needed
    // here.
    for (QComboBox *box : {deviceType, network, join})
        QVERIFY(box->inherits("ExComboBox"));
}

// fields: device type index, network index, join time text after the replies.
void TestNetwork::applyReplies_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("network");
    QTest::addColumn<QString>("join");

    // Before the replies: device type 1, network 1, join "77".
    QTest::newRow("join time") << 0x29 << 4 << QByteArray::fromHex("00002710") << 1 << 1 << "10000";
    // The four bytes are read high byte first and without a sign: 00002710 gives 10000, and
    // ffffffff gives 4294967295, not -1.
    QTest::newRow("join time largest") << 0x29 << 4 << QByteArray::fromHex("ffffffff") << 1 << 1 << "4294967295";
    // Padded to four bytes this would be 10000, but data of the wrong length is not interpreted:
    // the field shows 0 and does not keep its 77. The row with 5 bytes expects the same.
    QTest::newRow("join time of 3 bytes") << 0x29 << 4 << QByteArray::fromHex("002710") << 1 << 1 << "0";
    QTest::newRow("join time of 5 bytes") << 0x29 << 4 << QByteArray::fromHex("0000271000") << 1 << 1 << "0";
    QTest::newRow("end device") << 0x0b << 4 << QByteArray::fromHex("02") << 2 << 1 << "77";
    // The last item has index 3, so 4 leaves the box with no selection (-1) and not with a wrong
    // item. The same goes for ff in the next row.
    QTest::newRow("device type past the items") << 0x0b << 4 << QByteArray::fromHex("04") << -1 << 1 << "77";
    QTest::newRow("device type negative") << 0x0b << 4 << QByteArray::fromHex("ff") << -1 << 1 << "77";
    // A missing byte counts as 0 and selects the first item, unlike an unknown value, which
    // empties the box.
    QTest::newRow("device type without data") << 0x0b << 4 << QByteArray() << 0 << 1 << "77";
    QTest::newRow("network off") << 0x26 << 4 << QByteArray::fromHex("00") << 1 << 0 << "77";
    QTest::newRow("network past the items") << 0x26 << 4 << QByteArray::fromHex("02") << 1 << -1 << "77";
    // Only kind 4 fills the fields. Here and in the active report below the data would be valid,
    // yet the boxes keep what they had.
    QTest::newRow("abnormal reply") << 0x0b << 8 << QByteArray::fromHex("02") << 1 << 1 << "77";
    QTest::newRow("active report") << 0x29 << 12 << QByteArray::fromHex("00000001") << 1 << 1 << "77";
    QTest::newRow("other command") << 0x20 << 4 << QByteArray::fromHex("00") << 1 << 1 << "77";
}

void TestNetwork::applyReplies()
{
    QFETCH(int, cmd);
    QFETCH(int, kind);
    QFETCH(QByteArray, data);
    QFETCH(int, deviceType);
    QFETCH(int, network);
    QFETCH(QString, join);

    Hr17PropertyWin win(nullptr, QVariant::fromValue(Application::HR17));
    DlgNetwork dialog(&win); // never run: its first read stays queued
    auto *typeBox = dialog.findChild<QComboBox *>(QStringLiteral("deviceType"));
    auto *networkBox = dialog.findChild<QComboBox *>(QStringLiteral("network"));
    auto *joinBox = dialog.findChild<QComboBox *>(QStringLiteral("allowJoinNetwork"));
    // Neither the first item nor 0, so a field left alone can be told from one reset to its
    // default.
    typeBox->setCurrentIndex(1);
    networkBox->setCurrentIndex(1);
    joinBox->setCurrentText(QStringLiteral("77"));

    FrameProtocol reply;
    reply.cmd = quint8(cmd);
    reply.frameType = quint8(kind);
    reply.data = data;
    // A list with a single frame shows that a reply changes its own field and leaves the other
    // two.
    dialog.applyReplies({reply});
    QCOMPARE(typeBox->currentIndex(), deviceType);
    QCOMPARE(networkBox->currentIndex(), network);
    QCOMPARE(joinBox->currentText(), join);
}

// The directory is created before the application and removed after it, as locals are destroyed in
// reverse order.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestNetwork test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_network.moc"
