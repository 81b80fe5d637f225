// The device list panel against the simulator: connecting lists the local module, unknown
// models are refused, filter, count, delete, close, unplug and replug.
#include "AbstractDeviceList.h"
#include "Application.h"
#include "DeviceItemDelegate.h"
#include "DeviceListWidget.h"
#include "DeviceRecord.h"
#include "DialogSetting.h"
#include "DlgSingleCmd.h"
#include "ListItemWidget.h"
#include "MSerial.h"
#include "ModalAnswer.h"
#include "PanelHarness.h"
#include "PtyPort.h"
#include "SerialSettings.h"
#include "TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSerialPort>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using ModalAnswer::MessageBoxSeen;

namespace {

// Reads the count as the user sees it, so the tests also cover that the label is refreshed
// whenever the rows change.
QString countText(DeviceListWidget *panel)
{
    return panel->findChild<QLabel *>(QStringLiteral("label"))->text();
}

QString toolTipOf(DeviceListWidget *panel, const char *button)
{
    return panel->findChild<QToolButton *>(QLatin1String(button))->toolTip();
}

// Changes the text of the combo box itself instead of calling the panel's slot, so the connection
// from the field to the filter is tested too.
void setFilter(DeviceListWidget *panel, const QString &text)
{
    panel->findChild<QComboBox *>(QStringLiteral("fiter"))->setEditText(text);
}

// Marks rows for deletion without making one of them the addressed device; that takes
// slotDoubleClicked(). Rows are counted in the filtered model, so the numbers refer to what is
// shown at the moment of the call.
void selectRows(PanelHarness &h, const QList<int> &rows)
{
    QItemSelectionModel *selection = h.view()->selectionModel();
    selection->clear();
    for (int row : rows)
        selection->select(h.rows()->index(row, 0), QItemSelectionModel::Select);
}

// What the view paints for a row: the row widget's picture and table.
const ListItemWidget *itemWidget(PanelHarness &h, int row)
{
    // Gives null for another kind of delegate or for a row that doesn't exist, so callers verify
    // the pointer before they use it.
    auto *delegate = qobject_cast<DeviceItemDelegate *>(h.view()->itemDelegate());
    const QModelIndex index = h.rows()->index(row, 0);
    return delegate && index.isValid() ? delegate->rowWidget(index) : nullptr;
}

// The row as it is on the screen: its picture drawn at the left, its table on white.
bool rowPainted(PanelHarness &h, int row)
{
    // Samples the real pixels: 80 columns from the left edge, every second line, counting those
    // with a saturation above 60. Grey, black and white have saturation 0, so text and background
    // don't count, and more than 50 hits mean a coloured picture. One pixel 8 from the right edge
    // at half height stands for the white table. The row must be scrolled into view first, because
    // visualRect() of a hidden row lies outside the grabbed image.
    const QRect rect = h.view()->visualRect(h.rows()->index(row, 0));
    const QImage shown = h.view()->viewport()->grab().toImage();
    int coloured = 0;
    for (int x = rect.left() + 5; x < rect.left() + 85; ++x) {
        for (int y = rect.top() + 3; y < rect.bottom() - 3; y += 2) {
            const QColor c = shown.pixelColor(x, y);
            if (c.saturation() > 60)
                ++coloured;
        }
    }
    const QColor table = shown.pixelColor(rect.right() - 8, rect.center().y());
    return coloured > 50 && table == QColor(Qt::white);
}

}

class TestDevicePanel : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void connectListsLocalDevice_data();
    void connectListsLocalDevice();
    void unknownModelIsRefused();
    void remotesAreAddedOnce();
    void remoteLookupFollowsTheRows_data();
    void remoteLookupFollowsTheRows();
    void filterAndCount();
    void deleteRows();
    void closingThePortEmptiesTheList();
    void unplugIsExplained();
    void replugReconnects_data();
    void replugReconnects();
    void heldPortNamesItsHolder();
    void markupInDeviceNameIsShownLiterally();
    void silentPortSaysWhatToCheck();

private:
    // Not a slot, so Qt Test doesn't run it as a test. It returns bool because QVERIFY can only
    // leave a function without a return value; callers wrap the call in QVERIFY instead.
    bool connectHr17WithRemotes(PanelHarness &h);
};

// Runs after each test, also after a failed one. Answers that were prepared but not used are
// dropped, and an open dialog gets up to five seconds to close, so that neither reaches the next
// test.
void TestDevicePanel::cleanup()
{
    ModalAnswer::cancelPending();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
}

// The picture column is what hasImage() must give for the model's row: the TQV300 and TQV301 rows
// are expected to come up without one.
void TestDevicePanel::connectListsLocalDevice_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("listClass");
    QTest::addColumn<bool>("picture");
    QTest::newRow("HR17") << "HR17" << "Hr17DeviceList" << true;
    QTest::newRow("TQV30S") << "TQV30S" << "Tqv30sDeviceList" << true;
    QTest::newRow("TQV700") << "TQV700" << "Tqv700DeviceList" << true;
    QTest::newRow("TQV701") << "TQV701" << "Tqv701DeviceList" << true;
    QTest::newRow("TQV300") << "TQV300" << "Tqv300DeviceList" << false;
    QTest::newRow("TQV301") << "TQV301" << "Tqv301DeviceList" << false;
}

void TestDevicePanel::connectListsLocalDevice()
{
    QFETCH(QString, model);
    QFETCH(QString, listClass);
    QFETCH(bool, picture);

    PanelHarness h;
    QVERIFY(h.start({"--model", model, "--remotes", "0"}));
    // The spies are set up before the port is connected, since the signals they count are emitted
    // during connectPort().
    QSignalSpy ports(h.panel(), &DeviceListWidget::portNameChanged);
    QSignalSpy changed(h.panel(), &DeviceListWidget::deviceChanged);
    QSignalSpy targets(h.panel(), &DeviceListWidget::targetChanged);
    QCOMPARE(toolTipOf(h.panel(), "connectSerial"), QString("连接串口"));
    QCOMPARE(toolTipOf(h.panel(), "deviceListAdd"), QString("添加本地设备"));

    QVERIFY(h.connectPort());

    QCOMPARE(ports.count(), 1);
    QCOMPARE(ports.first().first().toString(), h.sim.portPath());
    QCOMPARE(h.rows()->rowCount(), 1);
    AbstractDeviceList *list = h.panel()->deviceListObject();
    QVERIFY(list);
    QCOMPARE(QString(list->metaObject()->className()), listClass);

    // The local device is the selected one: the target is its model, without an address,
    // and was announced before the device itself.
    QCOMPARE(targets.count(), 1);
    const DeviceTarget target = targets.first().first().value<DeviceTarget>();
    QCOMPARE(target, h.panel()->target());
    QCOMPARE(target.modelKey(), model);
    QVERIFY(!target.isRemote());
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0), target.product());
    // The device is announced together with the reply to its local read, so a receiver can show
    // the basic values without asking the module again.
    const FrameProtocol reply = changed.first().at(1).value<FrameProtocol>();
    QCOMPARE(int(reply.cmd), 0x0F);
    QCOMPARE(int(reply.kind()), int(FrameProtocol::KindNormalResponse));

    const DeviceRecord record = h.rows()->index(0, 0).data(AbstractDeviceList::RecordRole).value<DeviceRecord>();
    QVERIFY(record.isLocal());
    // Block 13 of the record holds the model name as Latin-1 bytes; it must agree with the model
    // the simulator was started with.
    QCOMPARE(record.value(13), model.toLatin1());
    QVERIFY(h.filterTexts().first().startsWith("本地"));
    QVERIFY(h.panel()->hasLocalDevice());
    QVERIFY(h.panel()->remoteShortAddresses().isEmpty());

    const ListItemWidget *row = itemWidget(h, 0);
    QVERIFY(row);
    QCOMPARE(row->text(), h.rows()->index(0, 0).data(AbstractDeviceList::HtmlRole).toString());
    QCOMPARE(row->hasImage(), picture);
    // The row widget belongs to the delegate, which paints it. It must not be set as an index
    // widget, which would be a real child widget in the view.
    QVERIFY(!h.view()->indexWidget(h.rows()->index(0, 0)));

    QCOMPARE(countText(h.panel()), QString("设备列表（1）"));
    QCOMPARE(toolTipOf(h.panel(), "connectSerial"), QString("断开串口"));
    QCOMPARE(toolTipOf(h.panel(), "deviceListAdd"), QString("添加远程设备"));
    // The filter offers the device types of the list class just created, but its text stays empty.
    // A preselected entry would filter the rows at once.
    auto *filter = h.panel()->findChild<QComboBox *>("fiter");
    QStringList offered;
    for (int i = 0; i < filter->count(); ++i)
        offered << filter->itemText(i);
    QCOMPARE(offered, list->deviceTypes());
    QCOMPARE(filter->currentText(), QString());
}

// The module reports a model name that has no configuration. The name carries markup to check that
// the box shows it letter for letter, and the refusal must leave nothing behind: no row, no list
// object, no target and no announcement.
void TestDevicePanel::unknownModelIsRefused()
{
    PanelHarness h;
    const QString data = h.dataCopy("HR17", "model", "HR99<b>x</b>");
    QVERIFY(!data.isEmpty());
    QVERIFY(h.start({"--model", "HR17", "--remotes", "0", "--data", data}));
    QSignalSpy changed(h.panel(), &DeviceListWidget::deviceChanged);

    MessageBoxSeen message;
    // The box opens while the port is being connected, so the place for its title and text is
    // passed along and the harness answers it.
    QVERIFY(h.connectPort(&message));
    QCOMPARE(message.title, QString("错误"));
    QCOMPARE(message.text, QString("没有\"HR99<b>x</b>\"配置！"));
    QCOMPARE(h.rows()->rowCount(), 0);
    QVERIFY(!h.panel()->deviceListObject());
    QVERIFY(!h.panel()->target().isValid());
    QCOMPARE(changed.count(), 0);
    // The add button keeps reading the local device.
    QCOMPARE(toolTipOf(h.panel(), "deviceListAdd"), QString("添加本地设备"));
}

bool TestDevicePanel::connectHr17WithRemotes(PanelHarness &h)
{
    if (!h.start({"--model", "HR17", "--remotes", "0"}) || !h.connectPort())
        return false;
    for (quint16 address : {0xA001, 0xA002, 0xA003}) {
        if (!h.panel()->addRemote(PanelHarness::remoteReply(address, 2, "HR17")))
            return false;
    }
    // One local device plus the three remotes. They are added in ascending order, so in an
    // unfiltered list row n holds address 0xA00n, which the tests below use to pick rows.
    return h.rows()->rowCount() == 4;
}

void TestDevicePanel::remotesAreAddedOnce()
{
    PanelHarness h;
    QVERIFY(connectHr17WithRemotes(h));
    QCOMPARE(countText(h.panel()), QString("设备列表（4）"));
    QCOMPARE(h.panel()->remoteShortAddresses(),
             (QList<QByteArray>{QByteArray::fromHex("a001"), QByteArray::fromHex("a002"),
                                QByteArray::fromHex("a003")}));

    // The same address block again, the local one, or none at all: not added.
    QVERIFY(!h.panel()->addRemote(PanelHarness::remoteReply(0xA002, 1, "HR17")));
    // Block 6 is the one addRemote() compares. The local device's own bytes are taken from its
    // record and put into a reply as 06 00, length, bytes, so that the reply looks like a remote
    // with the local address.
    const QByteArray localBlock =
        h.rows()->index(0, 0).data(AbstractDeviceList::RecordRole).value<DeviceRecord>().value(6);
    FrameProtocol asLocal = PanelHarness::remoteReply(0, 1, "HR17");
    asLocal.data = QByteArray(1, 6) + QByteArray(1, 0) + QByteArray(1, char(localBlock.size())) + localBlock;
    QVERIFY(!h.panel()->addRemote(asLocal));
    // A normal reply with empty data: without an address block there is nothing to send to, so it
    // can't become a row.
    FrameProtocol noAddress;
    noAddress.cmd = 0x0F;
    noAddress.frameType = FrameProtocol::KindNormalResponse;
    QVERIFY(!h.panel()->addRemote(noAddress));
    QCOMPARE(h.rows()->rowCount(), 4);
    QVERIFY(h.filterTexts().at(3).startsWith("远程"));
    // Row 3 may lie below the visible part of the view, and rowPainted() can only judge pixels
    // that are on the screen.
    h.view()->scrollTo(h.rows()->index(3, 0));
    QVERIFY(rowPainted(h, 3));

    // Selecting a remote device addresses it; the local one goes without an address.
    QSignalSpy doubleClicked(h.panel(), &DeviceListWidget::doubleClicked);
    QSignalSpy targets(h.panel(), &DeviceListWidget::targetChanged);
    h.panel()->slotDoubleClicked(h.rows()->index(2, 0));
    QCOMPARE(h.panel()->target().address(), QByteArray::fromHex("a002"));
    QCOMPARE(h.panel()->target().modelKey(), QString("HR17"));
    QCOMPARE(targets.count(), 1);
    QCOMPARE(targets.last().first().value<DeviceTarget>(), h.panel()->target());
    QCOMPARE(doubleClicked.count(), 1);
    h.panel()->slotDoubleClicked(h.rows()->index(0, 0));
    QVERIFY(!h.panel()->target().isRemote());
    QCOMPARE(targets.last().first().value<DeviceTarget>(), h.panel()->target());

    // The context menu over a row selects it before asking for its properties.
    QSignalSpy base(h.panel(), &DeviceListWidget::getBaseProperty);
    QSignalSpy other(h.panel(), &DeviceListWidget::getOtherProperty);
    QString entries;
    // The answer is prepared before the menu is requested, because the menu runs inside that call,
    // which returns only after an entry was chosen. The entries are collected as one string with a
    // semicolon after each, which also fixes their order.
    ModalAnswer::chooseMenuEntry("获取基本属性", &entries);
    h.panel()->slotCustomContextMenuRequested(h.view()->visualRect(h.rows()->index(3, 0)).center());
    QCOMPARE(entries, QString("删除;获取基本属性;获取其他属性;"));
    QCOMPARE(base.count(), 1);
    // The target has moved from the local device to row 3 although only the menu was used, so the
    // read that follows goes to the device under the pointer.
    QCOMPARE(h.panel()->target().address(), QByteArray::fromHex("a003"));
    ModalAnswer::chooseMenuEntry("获取其他属性");
    h.panel()->slotCustomContextMenuRequested(h.view()->visualRect(h.rows()->index(1, 0)).center());
    QCOMPARE(other.count(), 1);
    QCOMPARE(h.panel()->target().address(), QByteArray::fromHex("a001"));

    // A property reply for a shown column lands in the selected device's row.
    h.panel()->slotDoubleClicked(h.rows()->index(1, 0));
    FrameProtocol type;
    type.cmd = 0x0B;
    type.frameType = FrameProtocol::KindNormalResponse;
    // One byte with the value 3: the count comes first in this constructor. For command 0x0B the
    // list shows that value as the text checked below, both in the filter text and in the painted
    // row.
    type.data = QByteArray(1, 3);
    h.panel()->slotPropertyChanged(type);
    QVERIFY(h.filterTexts().at(1).endsWith("睡眠终端设备"));
    QVERIFY(itemWidget(h, 1)->text().contains("睡眠终端设备"));
}

// Whether a found module is new is asked once per module of a search; the answer must follow
// whatever changed the rows in between.
void TestDevicePanel::remoteLookupFollowsTheRows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("a002New");
    QTest::addColumn<bool>("a0ffNew");
    QTest::newRow("nothing") << "" << false << true;
    QTest::newRow("a002 deleted") << "delete" << true << true;
    // Reading the row back replaces its address a002 with a0ff. So a002 counts as new again, while
    // a0ff is already listed although it was never added as a device.
    QTest::newRow("a002 read back with another address") << "readback" << true << false;
    // A filtered row is out of sight but still in the list, so a002 must not be added a second
    // time.
    QTest::newRow("a002 filtered out of sight") << "filter" << false << true;
    QTest::newRow("columns toggled") << "columns" << false << true;
}

void TestDevicePanel::remoteLookupFollowsTheRows()
{
    QFETCH(QString, change);
    QFETCH(bool, a002New);
    QFETCH(bool, a0ffNew);
    PanelHarness h;
    QVERIFY(connectHr17WithRemotes(h));
    // Asked once before the change, so a stale answer would show.
    QVERIFY(!h.panel()->addRemote(PanelHarness::remoteReply(0xA002, 2, "HR17")));

    if (change == "delete") {
        selectRows(h, {2});
        h.panel()->on_deviceListDelete_clicked();
    } else if (change == "readback") {
        h.panel()->slotDoubleClicked(h.rows()->index(2, 0));
        h.panel()->slotPropertyChanged(PanelHarness::remoteReply(0xA0FF, 2, "HR17"));
    } else if (change == "filter") {
        // Only the row with address a001 matches, which leaves one shown row out of four. The
        // local row is hidden as well.
        h.panel()->slotFilterTextChanged("a0 01");
        QCOMPARE(h.rows()->rowCount(), 1);
    } else if (change == "columns") {
        for (QAction *column : h.panel()->deviceListObject()->columnActions())
            column->trigger();
    }

    // Counts the list's own model and not the filtered one, so hidden rows are included. In the
    // deleted case that is 3 rows, growing by 1 + 1 to 5; in the filtered case it is 4, growing by
    // 0 + 1 to 5.
    const int rows = h.panel()->deviceListObject()->model()->rowCount();
    QCOMPARE(h.panel()->addRemote(PanelHarness::remoteReply(0xA002, 2, "HR17")), a002New);
    QCOMPARE(h.panel()->addRemote(PanelHarness::remoteReply(0xA0FF, 2, "HR17")), a0ffNew);
    QCOMPARE(h.panel()->deviceListObject()->model()->rowCount(), rows + int(a002New) + int(a0ffNew));
    // Asked again at once: each is listed now.
    QVERIFY(!h.panel()->addRemote(PanelHarness::remoteReply(0xA002, 2, "HR17")));
    QVERIFY(!h.panel()->addRemote(PanelHarness::remoteReply(0xA0FF, 2, "HR17")));
}

// The filter works on the text of the shown columns, and the count in the label follows the rows
// that remain.
void TestDevicePanel::filterAndCount()
{
    PanelHarness h;
    QVERIFY(connectHr17WithRemotes(h));

    setFilter(h.panel(), "远程");
    QCOMPARE(h.rows()->rowCount(), 3);
    QCOMPARE(countText(h.panel()), QString("设备列表（3）"));
    for (int row = 0; row < 3; ++row)
        QVERIFY2(rowPainted(h, row), "every shown row keeps its picture and table");

    // The ^ is taken as a regular expression anchor, so only rows whose text begins with the word
    // stay.
    setFilter(h.panel(), "^本地");
    QCOMPARE(h.rows()->rowCount(), 1);
    QVERIFY(h.filterTexts().first().startsWith("本地"));

    // Case-insensitive: addresses are lower-case hex.
    setFilter(h.panel(), "A0 02");
    QCOMPARE(h.rows()->rowCount(), 1);
    QCOMPARE(countText(h.panel()), QString("设备列表（1）"));

    // With the column hidden the word is in no row's text.
    setFilter(h.panel(), QString());
    QString entries;
    // Choosing a column that is shown hides it. The word "远程" then no longer occurs in a row's
    // text, and the same filter that found three rows above finds none.
    ModalAnswer::chooseMenuEntry("本地/远程", &entries);
    h.panel()->on_deviceListSetting_clicked();
    QCOMPARE(entries, QString("本地/远程;产品型号;短地址;长地址;设备类型;设备名字;网络号;"));
    setFilter(h.panel(), "远程");
    QCOMPARE(h.rows()->rowCount(), 0);
    QCOMPARE(countText(h.panel()), QString("设备列表（0）"));
    setFilter(h.panel(), QString());
    QCOMPARE(h.rows()->rowCount(), 4);
    QVERIFY(!h.filterTexts().first().contains("本地"));
}

void TestDevicePanel::deleteRows()
{
    PanelHarness h;
    QVERIFY(connectHr17WithRemotes(h));
    QSignalSpy deleted(h.panel(), &DeviceListWidget::openDeviceDelete);
    QSignalSpy cleared(h.panel(), &DeviceListWidget::deviceClear);

    // Two remote devices, one of them the selected device.
    h.panel()->slotDoubleClicked(h.rows()->index(2, 0));
    // Row 2 is the device selected above, so deleting it must be announced through
    // openDeviceDelete, once for the whole deletion. The local device and a003 remain.
    selectRows(h, {1, 2});
    h.panel()->on_deviceListDelete_clicked();
    QCOMPARE(h.rows()->rowCount(), 2);
    QCOMPARE(h.panel()->remoteShortAddresses(), QList<QByteArray>{QByteArray::fromHex("a003")});
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(countText(h.panel()), QString("设备列表（2）"));

    // Two others that are not the selected device: no notice.
    h.panel()->addRemote(PanelHarness::remoteReply(0xA004, 2, "HR17"));
    h.panel()->addRemote(PanelHarness::remoteReply(0xA005, 2, "HR17"));
    // The rows are now local, a003, a004 and a005, so 1 and 3 remove a003 and a005. The selected
    // device was deleted before, hence no further openDeviceDelete.
    selectRows(h, {1, 3});
    h.panel()->on_deviceListDelete_clicked();
    QCOMPARE(h.panel()->remoteShortAddresses(), QList<QByteArray>{QByteArray::fromHex("a004")});
    QCOMPARE(deleted.count(), 1);

    // With the local device in the selection: asked first; not confirming keeps everything.
    selectRows(h, {0, 1});
    MessageBoxSeen question;
    // The second argument is the answer: false declines and true confirms. It is prepared before
    // the click because the question blocks inside the handler.
    ModalAnswer::answerMessageBox(&question, false);
    h.panel()->on_deviceListDelete_clicked();
    QCOMPARE(question.title, QString("警告"));
    QCOMPARE(question.text, QString("删除本地会清掉所有设备！"));
    // A question that destroys something offers "取消", as every confirmation does.
    QVERIFY(question.cancelShown);
    QCOMPARE(h.rows()->rowCount(), 2);
    QCOMPARE(cleared.count(), 0);

    MessageBoxSeen confirmed;
    ModalAnswer::answerMessageBox(&confirmed, true);
    h.panel()->on_deviceListDelete_clicked();
    QVERIFY(confirmed.seen);
    QCOMPARE(h.rows()->rowCount(), 0);
    QVERIFY(!h.panel()->deviceListObject());
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(countText(h.panel()), QString("设备列表（0）"));
    QVERIFY(!h.panel()->hasLocalDevice());

    // The add button reads the local device again.
    QCOMPARE(toolTipOf(h.panel(), "deviceListAdd"), QString("添加本地设备"));
    h.panel()->on_deviceListAdd_clicked();
    // The click only starts the read; the row appears once the module's reply has been processed,
    // so the check repeats until then.
    QTRY_COMPARE_WITH_TIMEOUT(h.rows()->rowCount(), 1, PanelHarness::WaitMs);
    QVERIFY(h.panel()->hasLocalDevice());
}

void TestDevicePanel::closingThePortEmptiesTheList()
{
    PanelHarness h;
    QVERIFY(connectHr17WithRemotes(h));
    // Created after connecting, so the name announced on opening isn't counted and the single
    // signal expected later is the empty name sent on closing.
    QSignalSpy ports(h.panel(), &DeviceListWidget::portNameChanged);
    QSignalSpy cleared(h.panel(), &DeviceListWidget::deviceClear);

    MessageBoxSeen declined;
    ModalAnswer::answerMessageBox(&declined, false);
    h.panel()->on_connectSerial_clicked();
    QCOMPARE(declined.text, QString("确定断开串口？"));
    QVERIFY(declined.cancelShown);
    QVERIFY(h.serial()->isOpen());
    QCOMPARE(h.rows()->rowCount(), 4);

    MessageBoxSeen confirmed;
    ModalAnswer::answerMessageBox(&confirmed, true);
    h.panel()->on_connectSerial_clicked();
    QVERIFY(confirmed.seen);
    QCOMPARE(h.rows()->rowCount(), 0);
    QCOMPARE(countText(h.panel()), QString("设备列表（0）"));
    QCOMPARE(ports.count(), 1);
    QCOMPARE(ports.first().first().toString(), QString());
    QCOMPARE(cleared.count(), 1);
    QVERIFY(!h.panel()->target().isValid());
    QCOMPARE(toolTipOf(h.panel(), "connectSerial"), QString("连接串口"));
    // The list, the label and the button are checked right after the click, while the port itself
    // may close a little later, so this check waits.
    QTRY_VERIFY_WITH_TIMEOUT(!h.serial()->isOpen(), PanelHarness::WaitMs);
}

void TestDevicePanel::unplugIsExplained()
{
    PanelHarness h;
    // The line goes away right after the reply to the local read.
    QVERIFY(h.start({"--model", "HR17", "--remotes", "0", "--disconnect-after", "1"}));
    QSignalSpy ports(h.panel(), &DeviceListWidget::portNameChanged);
    MessageBoxSeen error;
    QVERIFY(h.connectPort(&error));

    QTRY_VERIFY_WITH_TIMEOUT(error.seen, PanelHarness::WaitMs);
    QCOMPARE(error.title, QString("错误"));
    // In words, with what to do; not the system's bare text.
    QVERIFY2(error.text.contains("的连接已断开：设备被拔出或线路中断"), qPrintable(error.text));
    QVERIFY2(error.text.contains("重新插好"), qPrintable(error.text));
    QVERIFY2(!error.text.contains("Input/output error"), qPrintable(error.text));
    // First the name on connecting, then an empty one when the line is lost.
    QTRY_COMPARE_WITH_TIMEOUT(ports.count(), 2, PanelHarness::WaitMs);
    QCOMPARE(ports.last().first().toString(), QString());
    // Lost while the local read was still showing its result: nothing was listed to keep.
    QCOMPARE(h.rows()->rowCount(), 0);
    // The line-down state serves to keep listed devices for a reconnect. With an empty list there
    // is nothing to wait for, so the panel returns to plain disconnected, unlike in
    // replugReconnects().
    QVERIFY(!h.panel()->isLineDown());
    QVERIFY(!h.serial()->isOpen());
    QCOMPARE(toolTipOf(h.panel(), "connectSerial"), QString("连接串口"));
}

void TestDevicePanel::replugReconnects_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::newRow("asked") << false;
    QTest::newRow("on its own") << true;
}

// With devices listed, losing the line keeps the rows and marks them unreachable until the same
// port path returns. One row of the test has the user confirm the reconnect, the other leaves it
// to the setting.
void TestDevicePanel::replugReconnects()
{
    QFETCH(bool, automatic);
    Application::instance()->setValue(Application::AutoReconnectKey, automatic);
    PanelHarness h;
    QVERIFY(h.start({"--model", "HR17", "--remotes", "2"}));
    QVERIFY(h.connectPort());
    QVERIFY(h.panel()->addRemote(PanelHarness::remoteReply(0x2C21, 2, "HR17")));
    QVERIFY(h.panel()->addRemote(PanelHarness::remoteReply(0x2C22, 2, "HR17")));
    QCOMPARE(h.rows()->rowCount(), 3);

    // Unplugged: the module's side of the line goes away.
    MessageBoxSeen lost;
    if (!automatic) {
        ModalAnswer::answerMessageBox(&lost);
        h.sim.stop();
        QTRY_VERIFY_WITH_TIMEOUT(lost.seen, PanelHarness::WaitMs);
        QVERIFY2(lost.text.contains("的连接已断开"), qPrintable(lost.text));
    } else {
        // Nobody answers the message: the port comes back while it is still on screen, and
        // the reconnect takes it away.
        bool restarted = false;
        // Called again until it returns true. It waits for both the message box and the line-down
        // state, reads the text, and only then starts the simulator again, so the port returns
        // while the box is certainly open.
        ModalAnswer::poll([&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box || !box->inherits("DlgMessageBox") || !h.panel()->isLineDown())
                return false;
            lost.text = box->findChild<QLabel *>(QStringLiteral("label"))->text();
            restarted = h.sim.start({"--model", "HR17", "--remotes", "2"});
            return true;
        });
        h.sim.stop();
        QTRY_VERIFY_WITH_TIMEOUT(restarted, PanelHarness::WaitMs);
        QVERIFY2(lost.text.contains("的连接已断开"), qPrintable(lost.text));
        // Both conditions are needed: the port is open before the loss too, so being open alone
        // would not prove that the panel left the line-down state.
        QTRY_VERIFY_WITH_TIMEOUT(h.serial()->isOpen() && !h.panel()->isLineDown(), PanelHarness::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), PanelHarness::WaitMs);
        QCOMPARE(h.rows()->rowCount(), 3);
        // The settings live in the one Application shared by the whole run, so the option is
        // switched off again for the tests that follow.
        Application::instance()->setValue(Application::AutoReconnectKey, false);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(h.panel()->isLineDown(), PanelHarness::WaitMs);
    QCOMPARE(h.rows()->rowCount(), 3);
    QCOMPARE(h.panel()->remoteShortAddresses().size(), 2);
    // The delegate holds the reachable flag for the whole list; it has to turn false while the
    // rows stay, and true again after the reconnect.
    QVERIFY(!qobject_cast<DeviceItemDelegate *>(h.view()->itemDelegate())->isReachable());
    QCOMPARE(countText(h.panel()), QString("设备列表（3，串口已断开）"));
    QCOMPARE(toolTipOf(h.panel(), "connectSerial"), QString("连接串口"));

    // Plugged in again on the same path. A pseudo-terminal held meanwhile keeps the
    // simulator from getting the very device it had, as a replugged adapter would not either.
    QTemporaryDir spare;
    PtyPort holder(spare.filePath(QStringLiteral("spare")));
    QVERIFY(holder.isValid());
    MessageBoxSeen offer;
    if (!automatic)
        ModalAnswer::answerMessageBox(&offer);
    QVERIFY(h.sim.start({"--model", "HR17", "--remotes", "2"}));
    QTRY_VERIFY_WITH_TIMEOUT(h.serial()->isOpen() && !h.panel()->isLineDown(), PanelHarness::WaitMs);
    if (!automatic)
        QVERIFY2(offer.text.contains("已重新出现，是否重新连接"), qPrintable(offer.text));
    QCOMPARE(h.rows()->rowCount(), 3);
    // The same two addresses in the same order show that the rows were kept over the loss and not
    // read anew or doubled.
    QCOMPARE(h.panel()->remoteShortAddresses(),
             (QList<QByteArray>{QByteArray("\x2C\x21", 2), QByteArray("\x2C\x22", 2)}));
    QVERIFY(qobject_cast<DeviceItemDelegate *>(h.view()->itemDelegate())->isReachable());
    QCOMPARE(countText(h.panel()), QString("设备列表（3）"));
    QCOMPARE(toolTipOf(h.panel(), "connectSerial"), QString("断开串口"));
    Application::instance()->setValue(Application::AutoReconnectKey, false);
}

void TestDevicePanel::heldPortNamesItsHolder()
{
    // Another program (here: this test) holds the port; the message says who, not just
    // "Permission denied".
    QTemporaryDir dir;
    PtyPort pty(dir.filePath(QStringLiteral("held")));
    QVERIFY(pty.isValid());
    // The holder is opened in this very process, so the name and process id expected in the
    // message are those of the test program itself.
    QSerialPort holder(pty.link());
    QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    PanelHarness h;
    h.startPanel();
    MessageBoxSeen error;
    QVERIFY(h.connectPath(pty.link(), &error));
    QTRY_VERIFY_WITH_TIMEOUT(error.seen, PanelHarness::WaitMs);
    QVERIFY2(error.text.startsWith("串口错误:"), qPrintable(error.text));
    QVERIFY2(error.text.contains(QStringLiteral("tst_devicepanel")), qPrintable(error.text));
    QVERIFY2(error.text.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(error.text));
    QVERIFY(!h.serial()->isOpen());
}

void TestDevicePanel::markupInDeviceNameIsShownLiterally()
{
    PanelHarness h;
    // "<b>x</b>&amp;" as the module's device name.
    const QString data = h.dataCopy("TQV30S", "04", "3c 62 3e 78 3c 2f 62 3e 26 61 6d 70 3b");
    QVERIFY(h.start({"--model", "TQV30S", "--remotes", "0", "--data", data}));
    QVERIFY(h.connectPort());

    ModalAnswer::chooseMenuEntry("设备名字");
    h.panel()->on_deviceListSetting_clicked();
    const ListItemWidget *row = itemWidget(h, 0);
    QVERIFY(row);
    // Escaped once for the row's HTML: < becomes &lt; and the & of &amp; becomes &amp;, which
    // gives &amp;amp;. The filter text below keeps the raw name, so a search matches what the user
    // reads.
    QVERIFY2(row->text().contains("<b>设备名字：</b>&lt;b&gt;x&lt;/b&gt;&amp;amp;"), qPrintable(row->text()));
    QVERIFY(h.filterTexts().first().contains("<b>x</b>&amp;"));
}

// A port where no module answers: the time-out of the first exchange, then what to check.
void TestDevicePanel::silentPortSaysWhatToCheck()
{
    QTemporaryDir dir;
    PtyPort silent(dir.filePath(QStringLiteral("silent")));
    QVERIFY(silent.isValid());
    PanelHarness h;
    h.startPanel();
    QString shown;
    // Asked again until the confirm button is enabled, which is when the exchange has ended and
    // the text is complete. Reading earlier would catch a half-filled dialog. The click then
    // closes it, so that the panel can go on.
    ModalAnswer::whenModal([&shown](QWidget *modal) {
        auto *dialog = qobject_cast<DlgSingleCmd *>(modal);
        auto *confirm = dialog ? dialog->findChild<QPushButton *>(QStringLiteral("confirm")) : nullptr;
        if (!confirm || !confirm->isEnabled())
            return false;
        shown = dialog->findChild<QTextBrowser *>()->toPlainText();
        confirm->click();
        return true;
    });
    // The person picks the port and connects (the panel's own wait for a listed device is
    // not wanted here: nothing will be listed).
    h.panel()->setExtraPorts({silent.link()});
    // Default settings, so that a port or speed stored by an earlier test isn't used; the message
    // is expected to name 115200 below.
    Application::instance()->setValue(Application::SerialSettingsKey, QVariant::fromValue(SerialSettings()));
    ModalAnswer::onModal<DialogSetting>([](DialogSetting *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("connect"))->click();
    });
    // Both modal answers must be prepared before this click: first the settings dialog is
    // confirmed, then the command dialog waits for a reply that never comes.
    h.panel()->findChild<QToolButton *>(QStringLiteral("connectSerial"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), PanelHarness::WaitMs);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // The first line names the command that timed out, the second what to check. The test wants
    // the port, the speed, the power supply and other programs all mentioned there.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("命令0x0f")) && lines.at(0).endsWith(QStringLiteral("超时！")),
             qPrintable(shown));
    for (const QString &part : {silent.link(), QStringLiteral("115200"), QStringLiteral("波特率"),
                                QStringLiteral("上电"), QStringLiteral("其他程序")})
        QVERIFY2(lines.at(1).contains(part), qPrintable(shown));
    QCOMPARE(h.rows()->rowCount(), 0);
}

int main(int argc, char **argv)
{
    QTemporaryDir configure;
    // Works on a copy of the configuration, since these tests need the data of all models and also
    // change settings. It has to be in place before Application is constructed, and the directory,
    // declared first, outlives it.
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    TestDevicePanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicepanel.moc"
