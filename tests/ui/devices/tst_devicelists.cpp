// Device records, formatters, the six model lists and the row rendering.
#include "AbstractDeviceList.h"
#include "DeviceFormat.h"
#include "DeviceRecord.h"
#include "Hr17DeviceList.h"
#include "ListItemWidget.h"
#include "TestEnv.h"
#include "Tqv300DeviceList.h"
#include "Tqv301DeviceList.h"
#include "Tqv30sDeviceList.h"
#include "Tqv700DeviceList.h"
#include "Tqv701DeviceList.h"

#include "ByteHelpers.h"
#include "FrameProtocol.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One property as a module sends it: a tag byte, the value's length as a 16-bit big-endian number,
// then the value. For example, tlv(11, QByteArray(1, 2)) gives 0b 00 01 02.
QByteArray tlv(int tag, const QByteArray &value)
{
    return QByteArray(1, char(tag)) + toBigEndian16(value.size()) + value;
}

// Command 0x0F is the reply whose data is a run of tlv properties. The kind can be changed because
// the same bytes in an abnormal response must be ignored.
FrameProtocol baseReply(const QByteArray &data, quint8 kind = FrameProtocol::KindNormalResponse)
{
    FrameProtocol fp;
    fp.cmd = 0x0F;
    fp.frameType = kind;
    fp.data = data;
    return fp;
}

// A local HR17 module: address block 02 <short> 08 <long>, type, name, model.
FrameProtocol hr17Reply(const QByteArray &name = "HR17 local", char type = 0)
{
    // The defaults describe a type 0 device. Tag 14 belongs to a column that is hidden at first,
    // and tag 1 has a column only in the TQV lists, so neither shows in a default HR17 row.
    const QByteArray block = QByteArray::fromHex("02 12 34 08 01 02 03 04 05 06 07 08");
    return baseReply(tlv(6, block) + tlv(11, QByteArray(1, type)) + tlv(4, name) + tlv(13, "HR17")
                     + tlv(14, QByteArray::fromHex("00 01")) + tlv(1, QByteArray::fromHex("aa bb")));
}

// The caller owns the list. The name must be one of the keys below: for another, value() returns
// an empty std::function, and calling that throws std::bad_function_call.
std::unique_ptr<AbstractDeviceList> makeList(const QString &className)
{
    using Maker = std::function<AbstractDeviceList *()>;
    // The map holds functions rather than lists, so only the list that is asked for gets built.
    const QMap<QString, Maker> makers{
        {"Hr17DeviceList", [] { return new Hr17DeviceList(QStringLiteral("HR17")); }},
        {"Tqv30sDeviceList", [] { return new Tqv30sDeviceList(QStringLiteral("TQV30S")); }},
        {"Tqv700DeviceList", [] { return new Tqv700DeviceList(QStringLiteral("TQV700")); }},
        {"Tqv701DeviceList", [] { return new Tqv701DeviceList(QStringLiteral("TQV701")); }},
        {"Tqv300DeviceList", [] { return new Tqv300DeviceList(QStringLiteral("TQV300")); }},
        {"Tqv301DeviceList", [] { return new Tqv301DeviceList(QStringLiteral("TQV301")); }}};
    return std::unique_ptr<AbstractDeviceList>(makers.value(className)());
}

// The items of every combo editor of command 0x0b (the device type) in a property.json tree.
void collectTypeItems(const QJsonValue &node, QList<QStringList> *found)
{
    // Walks the tree depth first. Arrays pass each element on, objects are tested and then
    // searched further, and plain values end the recursion.
    if (node.isArray()) {
        for (const QJsonValue &child : node.toArray())
            collectTypeItems(child, found);
        return;
    }
    if (!node.isObject())
        return;
    const QJsonObject object = node.toObject();
    // A missing "edit" becomes an empty object, so a node without an editor fails the test below
    // and only its children are searched.
    const QJsonObject edit = object.value(QStringLiteral("edit")).toObject();
    // The command is compared without regard to case, so "0x0B" counts too. An editor of this
    // command without an items array is skipped, since it offers no names to compare.
    if (edit.value(QStringLiteral("command")).toString().compare(QStringLiteral("0x0b"), Qt::CaseInsensitive) == 0
        && edit.value(QStringLiteral("items")).isArray()) {
        QStringList items;
        for (const QJsonValue &item : edit.value(QStringLiteral("items")).toArray())
            items << item.toString();
        found->append(items);
    }
    // The search goes on below a match as well, because editors may be nested at any depth.
    for (const QJsonValue &child : object)
        collectTypeItems(child, found);
}

// Keeps the order of columnActions, so a test that compares the result also checks the column
// order.
QStringList titles(const AbstractDeviceList &list)
{
    QStringList result;
    for (QAction *action : list.columnActions())
        result << action->text();
    return result;
}

// A checked action means its column is visible. The positions match those of titles().
QList<bool> shown(const AbstractDeviceList &list)
{
    QList<bool> result;
    for (QAction *action : list.columnActions())
        result << action->isChecked();
    return result;
}

}

// QtTest calls the slots in the order they are declared and runs each _data slot just before the
// test it serves, which then runs once per row.
class TestDeviceLists : public QObject
{
    Q_OBJECT
private slots:
    void formatters_data();
    void formatters();
    void columnsOfEveryModel_data();
    void columnsOfEveryModel();
    void recordFromReply();
    void rowRendering();
    void hiddenColumnsLeaveAnEmptyTable();
    void toggledColumnReRendersEveryRow();
    void applyReplyMergesIntoTheSelectedDevice();
    void moduleTextIsEscaped();
    void listItemWidgetPicture_data();
    void listItemWidgetPicture();
    void editorTypeNamesMatchTheList_data();
    void editorTypeNamesMatchTheList();
    void typeNamesFollowTheData();
};

void TestDeviceLists::formatters_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray block = QByteArray::fromHex("02 12 34 08 01 02 03 04 05 06 07 08");
    QTest::newRow("local flag") << "localRemote" << QByteArray(1, 0) << "本地";
    QTest::newRow("remote flag") << "localRemote" << QByteArray(1, 1) << "远程";
    // A missing flag is not taken as 0, which would read as local. A missing type byte, further
    // down, is taken as 0.
    QTest::newRow("no flag reads remote") << "localRemote" << QByteArray() << "远程";
    // The length is given because the constructor would otherwise stop at the NUL itself, and the
    // formatter would never see the bytes after it.
    QTest::newRow("text up to NUL") << "text" << QByteArray("ab\0cd", 5) << "ab";
    QTest::newRow("utf-8 text") << "text" << QByteArray("设备 1") << "设备 1";
    QTest::newRow("empty text") << "text" << QByteArray() << "";
    QTest::newRow("hex") << "hex" << QByteArray::fromHex("01a2ff") << "01 a2 ff";
    QTest::newRow("short address") << "short" << block << "12 34";
    QTest::newRow("long address") << "long" << block << "01 02 03 04 05 06 07 08";
    // The short address is the two bytes after the leading length byte. In 02 34 only one of them
    // is there, and the formatter returns what it finds.
    QTest::newRow("two-byte block: second byte") << "short" << QByteArray::fromHex("0234") << "34";
    QTest::newRow("no block: no short address") << "short" << QByteArray() << "";
    QTest::newRow("no block: no long address") << "long" << QByteArray() << "";
    // The long address starts at offset 4, after 02 12 34 08, so this five-byte block has just 01
    // left to show.
    QTest::newRow("short block: partial long") << "long" << QByteArray::fromHex("0212340801") << "01";
    QTest::newRow("HR17 type 3") << "hr17" << QByteArray(1, 3) << "睡眠终端设备";
    // A type without a name gives an empty string here, while the remote search dialog writes 未知
    // for it.
    QTest::newRow("HR17 type 4 past the end") << "hr17" << QByteArray(1, 4) << "";
    QTest::newRow("HR17 missing type") << "hr17" << QByteArray() << "协调器";
    // Read as signed, 0x80 would be -128, an index before the start of the list. Read as unsigned
    // it is 128, past the end, and gives an empty string.
    QTest::newRow("HR17 type 0x80 read unsigned") << "hr17" << QByteArray(1, char(0x80)) << "";
    QTest::newRow("TQV30S type 2") << "tqv" << QByteArray(1, 2) << "从机设备";
    QTest::newRow("TQV30S type 3 past the end") << "tqv" << QByteArray(1, 3) << "";
    QTest::newRow("TQV30S missing type") << "tqv" << QByteArray() << "主机设备";
}

void TestDeviceLists::formatters()
{
    QFETCH(QString, formatter);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    // The two lists serve only as sources of type names: four for HR17 and three for TQV30S.
    const Hr17DeviceList hr17(QStringLiteral("HR17"));
    const Tqv30sDeviceList tqv(QStringLiteral("TQV30S"));
    QString actual;
    // The last branch takes "tqv" and also any name not listed before it, so a new formatter needs
    // its own branch here as well as rows in the data.
    if (formatter == "localRemote")
        actual = DeviceFormat::localRemote(bytes);
    else if (formatter == "text")
        actual = DeviceFormat::text(bytes);
    else if (formatter == "hex")
        actual = DeviceFormat::hex(bytes);
    else if (formatter == "short")
        actual = DeviceFormat::shortAddress(bytes);
    else if (formatter == "long")
        actual = DeviceFormat::longAddress(bytes);
    else if (formatter == "hr17")
        actual = DeviceFormat::deviceType(hr17.deviceTypes(), bytes);
    else
        actual = DeviceFormat::deviceType(tqv.deviceTypes(), bytes);
    QCOMPARE(actual, expected);
}

void TestDeviceLists::columnsOfEveryModel_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("types");

    const QStringList hr17Titles{"本地/远程", "产品型号", "短地址", "长地址", "设备类型", "设备名字", "网络号"};
    const QList<bool> hr17Shown{true, false, true, true, true, false, false};
    // Each key is the tag a column reads. -1 is the local/remote flag, which is not a module
    // property, and 6 appears twice because one address block feeds both the short and the long
    // address columns.
    const QList<int> hr17Keys{-1, 13, 6, 6, 11, 4, 14};
    const QStringList hr17Types{"协调器", "路由器", "终端设备", "睡眠终端设备"};
    QTest::newRow("HR17") << "Hr17DeviceList" << hr17Titles << hr17Shown << hr17Keys << hr17Types;

    // The TQV lists have no long address column but one for the unique code, tag 1, and they show
    // the product model from the start.
    const QStringList tqvTitles{"本地/远程", "产品型号", "短地址", "设备类型", "设备唯一码", "设备名字", "网络号"};
    const QList<bool> tqvShown{true, true, true, true, false, false, false};
    const QList<int> tqvKeys{-1, 13, 6, 11, 1, 4, 14};
    const QStringList tqvTypes{"主机设备", "中继设备", "从机设备"};
    // These five lists share one layout, so a change to any one of them alone fails here under its
    // class name, which is also the row's name.
    for (const char *name : {"Tqv30sDeviceList", "Tqv700DeviceList", "Tqv701DeviceList",
                             "Tqv300DeviceList", "Tqv301DeviceList"})
        QTest::newRow(name) << name << tqvTitles << tqvShown << tqvKeys << tqvTypes;
}

void TestDeviceLists::columnsOfEveryModel()
{
    QFETCH(QString, className);
    QFETCH(QStringList, titles);
    QFETCH(QList<bool>, shown);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, types);

    const auto list = makeList(className);
    // The meta-object names the nearest class that has Q_OBJECT, so this fails if a list class
    // lacks the macro, even when makeList built the right type.
    QCOMPARE(list->metaObject()->className(), className.toLatin1());
    // The leading :: reaches the helper functions, which the fetched variables of the same names
    // hide inside this method.
    QCOMPARE(::titles(*list), titles);
    QCOMPARE(::shown(*list), shown);
    QCOMPARE(list->columnKeys(), keys);
    QCOMPARE(list->deviceTypes(), types);
    for (QAction *action : list->columnActions()) {
        QVERIFY(action->isCheckable());
        // As children of the list, the actions are deleted with it, so nobody else may delete
        // them.
        QCOMPARE(action->parent(), list.get());
    }
    QVERIFY(!list->currentIndex().isValid());
    QCOMPARE(list->model()->rowCount(), 0);
}

void TestDeviceLists::recordFromReply()
{
    const DeviceRecord local(hr17Reply(), DeviceRecord::Local);
    QVERIFY(local.isLocal());
    QVERIFY(!local.isRemote());
    QCOMPARE(local.shortAddress(), QByteArray::fromHex("1234"));
    QCOMPARE(local.value(13), QByteArray("HR17"));
    // A tag the reply did not carry gives an empty value, not an error.
    QCOMPARE(local.value(0x20), QByteArray());

    // An abnormal reply carries no properties, only the flag.
    const DeviceRecord remote(baseReply(hr17Reply().data, FrameProtocol::KindAbnormalResponse),
                              DeviceRecord::Remote);
    QVERIFY(remote.isRemote());
    // The flag is stored among the properties under -1, which no one-byte tag from 0 to 255 can
    // equal.
    QCOMPARE(remote.values.keys(), QList<int>{-1});
}

void TestDeviceLists::rowRendering()
{
    Hr17DeviceList list{QStringLiteral("HR17")};
    const QModelIndex local = list.addLocalDevice(hr17Reply());
    // Type 2 makes this row differ from the first in its last column. The other name makes no
    // difference, since the name column is hidden by default.
    const QModelIndex remote = list.addRemoteDevice(hr17Reply("HR17 local 1", 2));
    QCOMPARE(local.row(), 0);
    QCOMPARE(remote.row(), 1);

    const QString html = local.data(AbstractDeviceList::HtmlRole).toString();
    // Hidden columns leave no trace: model, name and network number are in the reply but get no
    // row.
    QCOMPARE(html, QString("<table cellspacing='5' style='margin:7px'>"
                           "<tr><td><b>本地/远程：</b>本地</td></tr>"
                           "<tr><td><b>短地址：</b>12 34</td></tr>"
                           "<tr><td><b>长地址：</b>01 02 03 04 05 06 07 08</td></tr>"
                           "<tr><td><b>设备类型：</b>协调器</td></tr>"));
    // The filter text is the visible values alone, without titles or separators: 本地, 12 34, the
    // long address and 协调器 run together.
    QCOMPARE(local.data(AbstractDeviceList::FilterRole).toString(),
             QString("本地12 3401 02 03 04 05 06 07 08协调器"));
    QCOMPARE(remote.data(AbstractDeviceList::FilterRole).toString(),
             QString("远程12 3401 02 03 04 05 06 07 08终端设备"));
    // 100 is the least height a row gets. A table without any rows, in the next test, comes out at
    // exactly 100.
    QVERIFY(local.data(Qt::SizeHintRole).toSize().height() >= 100);
    QVERIFY(local.data(Qt::SizeHintRole).toSize().width() > 0);
    QVERIFY(local.data(AbstractDeviceList::RecordRole).value<DeviceRecord>().isLocal());
}

void TestDeviceLists::hiddenColumnsLeaveAnEmptyTable()
{
    Tqv30sDeviceList list{QStringLiteral("TQV30S")};
    list.addLocalDevice(hr17Reply());
    for (QAction *action : list.columnActions()) {
        // trigger() flips the state, so it may be used only on checked actions. On the others it
        // would bring hidden columns into view.
        if (action->isChecked())
            action->trigger();
    }
    const QModelIndex row = list.model()->index(0, 0);
    QCOMPARE(row.data(AbstractDeviceList::HtmlRole).toString(),
             QString("<table cellspacing='5' style='margin:7px'>"));
    QCOMPARE(row.data(AbstractDeviceList::FilterRole).toString(), QString());
    QCOMPARE(row.data(Qt::SizeHintRole).toSize().height(), 100);
}

void TestDeviceLists::toggledColumnReRendersEveryRow()
{
    Hr17DeviceList list{QStringLiteral("HR17")};
    list.addLocalDevice(hr17Reply("alpha"));
    list.addRemoteDevice(hr17Reply("beta"));
    // The device name is column 5 in the HR17 layout and in the TQV one, although the columns
    // before it differ. The title check guards this index.
    QAction *name = list.columnActions().at(5);
    QCOMPARE(name->text(), QString("设备名字"));
    // Turns the hidden column on after both rows exist. The checks that follow find the new text
    // in each row without adding the devices again.
    name->trigger();
    QVERIFY(list.model()->index(0, 0).data(AbstractDeviceList::HtmlRole).toString().contains("alpha"));
    QVERIFY(list.model()->index(1, 0).data(AbstractDeviceList::FilterRole).toString().contains("beta"));

    // A fresh list object starts from the defaults again.
    Hr17DeviceList fresh{QStringLiteral("HR17")};
    QVERIFY(!fresh.columnActions().at(5)->isChecked());
}

void TestDeviceLists::applyReplyMergesIntoTheSelectedDevice()
{
    Hr17DeviceList list{QStringLiteral("HR17")};
    const QModelIndex local = list.addLocalDevice(hr17Reply());
    const QModelIndex remote = list.addRemoteDevice(hr17Reply("r"));
    // Reads the record from the model on every call, so each check sees the present state and not
    // an earlier copy.
    auto record = [&](const QModelIndex &index) {
        return index.data(AbstractDeviceList::RecordRole).value<DeviceRecord>();
    };

    FrameProtocol name;
    name.cmd = 0x04;
    name.frameType = FrameProtocol::KindNormalResponse;
    name.data = "renamed";
    list.applyReply(name);   // nothing selected: nothing changes
    QCOMPARE(record(local).value(4), QByteArray("HR17 local"));

    // applyReply has no argument for the target: the reply goes to the current row. The local
    // device is checked as well, to show that it stays untouched.
    list.setCurrentIndex(remote);
    list.applyReply(name);
    QCOMPARE(record(remote).value(4), QByteArray("renamed"));
    QCOMPARE(record(local).value(4), QByteArray("HR17 local"));

    // A reply of another command is kept under its code, read unsigned.
    FrameProtocol high;
    // The top bit of 0x83 is set. As a signed byte it would be stored under -125, and the lookup
    // under 0x83, which is 131, would find nothing.
    high.cmd = 0x83;
    high.data = QByteArray::fromHex("0102");
    list.applyReply(high);
    QCOMPARE(record(remote).value(0x83), QByteArray::fromHex("0102"));

    // An abnormal 0x0F reply changes nothing; a normal one overwrites the tags it carries.
    const DeviceRecord before = record(remote);
    list.applyReply(baseReply(tlv(11, QByteArray(1, 1)), FrameProtocol::KindAbnormalResponse));
    // The whole record is compared, so a change to any property would show and not just one to the
    // type the reply carried.
    QCOMPARE(record(remote), before);
    list.applyReply(baseReply(tlv(11, QByteArray(1, 1))));
    QCOMPARE(record(remote).value(11), QByteArray(1, 1));
    QVERIFY(remote.data(AbstractDeviceList::HtmlRole).toString().contains("路由器"));
    // The reply carried only tag 11. The name set earlier is still there, which shows that
    // properties are merged and the record is not replaced.
    QCOMPARE(record(remote).value(4), QByteArray("renamed"));
}

void TestDeviceLists::moduleTextIsEscaped()
{
    Tqv30sDeviceList list{QStringLiteral("TQV30S")};
    // The name holds <, > and &, the characters that would otherwise be read as markup in the HTML
    // role.
    const QModelIndex row = list.addLocalDevice(hr17Reply("<img src=x onerror=1>&"));
    list.columnActions().at(5)->trigger();   // show the device name
    const QString html = row.data(AbstractDeviceList::HtmlRole).toString();
    QVERIFY(html.contains("&lt;img src=x onerror=1&gt;&amp;"));
    QVERIFY(!html.contains("<img"));
    // The filter keeps the text as the operator reads it.
    QVERIFY(row.data(AbstractDeviceList::FilterRole).toString().contains("<img src=x onerror=1>&"));

    // The widget gets text that is already escaped and must keep it as it is. Escaping again would
    // show the entities to the operator, and undoing it would bring the tag back.
    ListItemWidget widget(QVariant(), QByteArray(), html);
    QCOMPARE(widget.text(), html);
}

void TestDeviceLists::listItemWidgetPicture_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("picture");
    QTest::newRow("HR17 sleeping end device") << "HR17" << QByteArray(1, 3) << true;
    // As in the list, a missing type counts as 0, so the widget still finds a picture.
    QTest::newRow("HR17 no type: picture 0") << "HR17" << QByteArray() << true;
    QTest::newRow("TQV701 slave") << "TQV701" << QByteArray(1, 2) << true;
    // Types 0 to 2 have names in TQV30S, so 3 is the first number past the end.
    QTest::newRow("TQV30S past the end") << "TQV30S" << QByteArray(1, 3) << false;
    // Type 0 is a valid type here, so the missing picture is due to the model and not to the
    // number.
    QTest::newRow("TQV300 has no pictures") << "TQV300" << QByteArray(1, 0) << false;
    QTest::newRow("signed byte") << "HR17" << QByteArray(1, char(0x80)) << false;
}

void TestDeviceLists::listItemWidgetPicture()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, type);
    QFETCH(bool, picture);
    ListItemWidget widget(model, type, "<b>x</b>");
    QCOMPARE(widget.hasImage(), picture);
}

void TestDeviceLists::editorTypeNamesMatchTheList_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("className");
    QTest::newRow("HR17") << "HR17" << "Hr17DeviceList";
    QTest::newRow("TQV30S") << "TQV30S" << "Tqv30sDeviceList";
    QTest::newRow("TQV300") << "TQV300" << "Tqv300DeviceList";
    QTest::newRow("TQV301") << "TQV301" << "Tqv301DeviceList";
    QTest::newRow("TQV700") << "TQV700" << "Tqv700DeviceList";
    QTest::newRow("TQV701") << "TQV701" << "Tqv701DeviceList";
}

// One device type has one name: the property editor offers the list's names.
void TestDeviceLists::editorTypeNamesMatchTheList()
{
    QFETCH(QString, model);
    QFETCH(QString, className);
    // The editors are read from the source tree, not from the test's own copy. Without
    // AIRLINK_SOURCE_DIR the path starts at /configure, and the failure message shows which file
    // was tried.
    QFile file(qEnvironmentVariable("AIRLINK_SOURCE_DIR") + QStringLiteral("/configure/%1/property.json").arg(model));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QList<QStringList> editors;
    collectTypeItems(QJsonDocument::fromJson(file.readAll()).object(), &editors);
    // With no editors found, the loop below would compare nothing and the test would pass, so an
    // empty result has to fail first.
    QVERIFY(!editors.isEmpty());
    // Each editor must match in names and in order, since a device type is an index into the list.
    // qAsConst keeps the loop from detaching the container.
    for (const QStringList &items : qAsConst(editors))
        QCOMPARE(items, makeList(className)->deviceTypes());
}

// The names are the model's data, not the list's: another name in property.json shows.
void TestDeviceLists::typeNamesFollowTheData()
{
    const QString path = qEnvironmentVariable("AIRLINKPANEL_CONFIGURE") + QStringLiteral("/HR17/property.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    QByteArray renamed = original;
    // The quotes are part of the search text, so only a complete JSON string is replaced and not a
    // longer name that contains these characters.
    renamed.replace("\"路由器\"", "\"中继\"");
    // Makes sure the name was found. Otherwise the list would be tested against an unchanged file.
    QVERIFY(renamed != original);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(renamed);
    file.close();

    // Built only after the renamed file is closed, so that the new bytes are on disk when the list
    // looks for its names.
    const Hr17DeviceList list(QStringLiteral("HR17"));
    QCOMPARE(list.deviceTypes(), (QStringList{"协调器", "中继", "终端设备", "睡眠终端设备"}));
    QCOMPARE(DeviceFormat::deviceType(list.deviceTypes(), QByteArray(1, 1)), QStringLiteral("中继"));
    // An empty QVariant names no model, so there is no data to take type names from and the list
    // of names is empty.
    QVERIFY(Hr17DeviceList(QVariant()).deviceTypes().isEmpty());

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed, and the original text written out, when the QFile goes out of scope.
    file.write(original);
}

int main(int argc, char **argv)
{
    // The device-type names come from the model's data in a configure folder of the test's own.
    QTemporaryDir configure;
    // Runs before the application and the lists exist, so the lists find the copy from the start.
    // The folder is declared first and is therefore removed last, after the application.
    TestEnv::useConfigureCopy(configure);
    // A plain QApplication is enough, because these lists and widgets are built without the serial
    // port that the remote search dialogs take from Application.
    QApplication app(argc, argv);
    TestDeviceLists test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_devicelists.moc"
