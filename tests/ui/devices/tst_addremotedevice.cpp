// What the remote search shows of a report and what it hands to the device list.
#include "AbstractDeviceList.h"
#include "Application.h"
#include "ByteHelpers.h"
#include "DeviceRecord.h"
#include "Hr17AddRemoteDevice.h"
#include "Hr17DeviceList.h"
#include "TestEnv.h"
#include "Tqv301AddRemoteDevice.h"
#include "Tqv700AddRemoteDevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The table is never closed in the expected text, so the comparisons need the HTML to end right
// after its last row.
const QString Table = QStringLiteral("<table cellspacing='5' style='margin:7px'>");

// Both arguments go into one arg call, so a %1 or %2 inside a title would not be replaced again.
// Nothing is escaped here: a caller that expects escaped text must pass it already escaped.
QString row(const QString &title, const QString &value)
{
    return QStringLiteral("<tr><td><b>%1：</b>%2</td></tr>").arg(title, value);
}

FrameProtocol report(const QByteArray &data, const QList<QByteArray> &addresses)
{
    FrameProtocol fp;
    fp.frameType = FrameProtocol::KindActiveReport;
    fp.cmd = 0x18;
    fp.data = data;
    fp.addresses = addresses;
    return fp;
}

// Any family other than "HR17" gives the TQV301 dialog. The serial port comes from the Application
// instance, so main must have created it before a test calls this.
std::unique_ptr<AbstractAddRemoteDevice> dialogFor(const QString &family)
{
    MSerial *serial = Application::instance()->serialPort();
    if (family == "HR17")
        return std::make_unique<Hr17AddRemoteDevice>(serial, QVariant::fromValue(Application::HR17));
    return std::make_unique<Tqv301AddRemoteDevice>(serial, QVariant::fromValue(Application::TQV301));
}

}

class TestAddRemoteDevice : public QObject
{
    Q_OBJECT
private slots:
    void deviceHtml_data();
    void deviceHtml();
    void baseReplyIsReadByTheDeviceList_data();
    void baseReplyIsReadByTheDeviceList();
    void initialState();
    void typeNameFromDataIsEscaped();
};

void TestAddRemoteDevice::deviceHtml_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<FrameProtocol>("report");
    QTest::addColumn<QString>("html");

    const QByteArray shortAddress = QByteArray::fromHex("1a2b");
    const QByteArray longAddress = QByteArray::fromHex("00124b0001020304");
    // The one data byte is an index into the model's type names, so 1 is the second name. The
    // first address is the short one and the second the long one.
    QTest::newRow("HR17 router") << "HR17" << report(QByteArray(1, 1), {shortAddress, longAddress})
                                 << Table + row("设备类型", "路由器") + row("短地址", "1a 2b")
                                        + row("长地址", "00 12 4b 00 01 02 03 04");
    // With only one address the HR17 dialog still writes the long address row, with an empty
    // value. With no addresses, as in the next case, both address rows are left out.
    QTest::newRow("HR17 without long address") << "HR17" << report(QByteArray(1, 3), {shortAddress})
                                               << Table + row("设备类型", "睡眠终端设备")
                                                      + row("短地址", "1a 2b") + row("长地址", "");
    QTest::newRow("HR17 no addresses") << "HR17" << report(QByteArray(1, 0), {})
                                       << Table + row("设备类型", "协调器");
    // Without a type byte the address is not shown either, although the report carries one.
    QTest::newRow("empty data: no rows") << "HR17" << report(QByteArray(), {shortAddress}) << Table;
    // HR17 has four type names, 0 to 3, so 4 is the first index without one and the row reads 未知.
    QTest::newRow("type past the end") << "HR17" << report(QByteArray(1, 4), {shortAddress})
                                       << Table + row("设备类型", "未知") + row("短地址", "1a 2b")
                                              + row("长地址", "");
    QTest::newRow("type 0x80 is read signed") << "TQV" << report(QByteArray(1, char(0x80)), {shortAddress})
                                              << Table + row("设备类型", "未知") + row("短地址", "1a 2b");
    // The report has a long address, but the TQV dialog shows only the short one.
    QTest::newRow("TQV slave") << "TQV" << report(QByteArray(1, 2), {shortAddress, longAddress})
                               << Table + row("设备类型", "从机设备") + row("短地址", "1a 2b");
}

void TestAddRemoteDevice::deviceHtml()
{
    QFETCH(QString, family);
    QFETCH(FrameProtocol, report);
    QFETCH(QString, html);
    QCOMPARE(dialogFor(family)->deviceHtml(report), html);
}

void TestAddRemoteDevice::baseReplyIsReadByTheDeviceList_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("type");
    QTest::newRow("one type byte") << QByteArray(1, 2) << "终端设备";
    // Longer data keeps only its type byte, so the model name after it stays readable.
    QTest::newRow("more than one byte") << QByteArray::fromHex("01ffee") << "路由器";
    // An empty type is read by the list as type 0, the first HR17 name.
    QTest::newRow("no data") << QByteArray() << "协调器";
}

void TestAddRemoteDevice::baseReplyIsReadByTheDeviceList()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, type);

    FrameProtocol found = report(data, {QByteArray::fromHex("1a2b"), QByteArray::fromHex("00124b0001020304")});
    // The two low bits are set beside the kind so the checks below can tell that toBaseReply
    // changes the kind to a normal response and keeps these bits.
    found.frameType |= 0x03;
    found.seq = 7;
    const FrameProtocol reply = dialogFor("HR17")->toBaseReply(found);
    QCOMPARE(int(reply.cmd), 0x0F);
    QCOMPARE(int(reply.kind()), int(FrameProtocol::KindNormalResponse));
    QCOMPARE(int(reply.frameType & 0x03), 0x03);
    QCOMPARE(int(reply.seq), 7);
    QCOMPARE(reply.addresses, found.addresses);

    const QMap<int, QByteArray> tags = basicPropertyMap(reply);
    // Tag 6 holds both addresses, each behind its length: 02 then 1a 2b, and 08 then the eight
    // long address bytes, 12 bytes in all.
    QCOMPARE(tags.value(6), QByteArray::fromHex("021a2b0800124b0001020304"));
    QCOMPARE(tags.value(11), data.left(1));
    QCOMPARE(tags.value(13), QByteArray("HR17"));

    Hr17DeviceList list{QStringLiteral("HR17")};
    const QModelIndex index = list.addRemoteDevice(reply);
    // The filter text joins the visible columns with no separator. HR17 hides the model column by
    // default, so the "HR17" in tag 13 does not appear in it.
    QCOMPARE(index.data(AbstractDeviceList::FilterRole).toString(),
             QString("远程1a 2b00 12 4b 00 01 02 03 04") + type);
}

void TestAddRemoteDevice::initialState()
{
    const auto dialog = dialogFor("TQV");
    QCOMPARE(dialog->title(), QString("添加远程"));
    QCOMPARE(dialog->windowTitle(), QString("添加远程设备"));
    QCOMPARE(dialog->size(), QSize(500, 600));
    QVERIFY(!dialog->isSearching());
    QVERIFY(dialog->foundReports().isEmpty());
    // A report before any search has no local address to compare with: not listed.
    dialog->serialFrame(report(QByteArray(1, 1), {QByteArray::fromHex("1a2b")}));
    QVERIFY(dialog->foundReports().isEmpty());
}

// The type names are the model's data: shown as text even when one looks like markup.
void TestAddRemoteDevice::typeNameFromDataIsEscaped()
{
    QFile file(Application::configureDir() + QStringLiteral("/TQV700/property.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    QByteArray tampered = original;
    // The new name holds both a tag and a ready-made entity, so escaping must also turn the & of
    // &amp; into &amp;amp;.
    tampered.replace("\"中继设备\"", "\"<i>中继</i>&amp;\"");
    // If the name were not in the file, replace would change nothing and the test would run on
    // unaltered data.
    QVERIFY(tampered != original);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(tampered);
    file.close();

    const Tqv700AddRemoteDevice dialog(Application::instance()->serialPort(), QVariant::fromValue(Application::TQV700));
    const QString html = dialog.deviceHtml(report(QByteArray(1, 1), {QByteArray::fromHex("1a2b")}));

    // The file is put back before the HTML is compared, because a failing QCOMPARE leaves the
    // function at once and later code would then read the altered name.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(original);
    file.close();
    QCOMPARE(html, Table + row("设备类型", "&lt;i&gt;中继&lt;/i&gt;&amp;amp;") + row("短地址", "1a 2b"));
}

int main(int argc, char **argv)
{
    // Declared before the application, so it is destroyed after it and the folder exists for the
    // application's whole life. The copy must be in place before Application starts, and
    // typeNameFromDataIsEscaped rewrites a file in the configure folder.
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    TestAddRemoteDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_addremotedevice.moc"
