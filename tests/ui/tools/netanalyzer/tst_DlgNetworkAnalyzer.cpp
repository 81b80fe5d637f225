// The analyzer and its settings dialog as an operator uses them, against a module played by
// the test on a socat pair: what is sent, what the table shows, when the scan button is back.
#include "ChannelPlot.h"
#include "ChannelScan.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "DlgNetworkAnalyzer.h"
#include "DlgNetworkAnalyzerSetting.h"
#include "ModalAnswer.h"
#include "ScanPeer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <qwt_plot_curve.h>

#include <functional>

namespace {
// Upper bound for the polling waits below. The QTRY macros return as soon as their condition
// holds, so a passing test seldom spends this long, and raising it slows down failures alone.
constexpr int WaitMs = 5000;

// fromHex skips characters that are not hex digits without complaint, so a typing slip in a
// payload yields other bytes rather than an error.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Looks the box up by object name and gives null when the dialog has no such child; callers use
// the result unchecked, so renaming a box in the dialog crashes the tests instead of failing a
// comparison.
QCheckBox *box(QWidget *dialog, const QString &name)
{
    return dialog->findChild<QCheckBox *>(name);
}

// The per-channel boxes carry the channel number in their object name, "channel11" to "channel26",
// the same number that is the channel's bit position in the mask.
QCheckBox *channelBox(QWidget *dialog, int channel)
{
    return box(dialog, QStringLiteral("channel%1").arg(channel));
}

// Clicks as the operator does, on the visible check box.
void click(QAbstractButton *button)
{
    // A check box reacts to clicks on its indicator and label, not on the empty space a layout may
    // give it. Eight pixels from the left edge lands on the indicator, where the default centre of
    // a wide box could miss.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// Picks the entry of text in the scan time box with the keyboard, as a person would.
void chooseScanTime(QWidget *dialog, const QString &text)
{
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("scanTime"));
    // The click gives the combo box the focus but also opens its list, which Escape closes again,
    // so that the Down keys below step the current entry of the closed box.
    QTest::mouseClick(combo, Qt::LeftButton);
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus, Qt::Key_Escape);
    // Steps downwards from the current entry and stops at the last one, so a text that is missing
    // or lies above the current entry ends on the last entry rather than in an endless loop. The
    // focus widget is fetched anew for each key, since closing the list can change it.
    while (combo->currentText() != text && combo->currentIndex() < combo->count() - 1)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
}
}

// Qt Test runs each private slot as a test, apart from init and cleanup, which it calls around
// every test and every data row, and the _data slot, which supplies the rows. Each test thus
// starts with a fresh module and a fresh analyzer, with no settings carried over.
class TestDlgNetworkAnalyzer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void settingsStartWithAllChannels();
    void selectAllFollowsChannels();
    void setChannelMaskChecksBoxes();
    void setScanTimeKeepsUnknownValues();
    void cancelledSettingsSendNothing();
    void workedScan();
    void reportAddsRowAndPeak();
    void tableSortsByHeaderClick();
    void joinFlagText();
    void stopWhileIdleSendsNothing();
    void closeDuringScanSendsStop();
    void timerEndsScanWithoutStop();
    void noChannelSelected();
    void failureShowsMessage_data();
    void failureShowsMessage();

private:
    // Clicks "扫描" and answers the settings with what pick does to them.
    void scanWith(std::function<void(DlgNetworkAnalyzerSetting *)> pick, bool confirm = true);
    QPushButton *button(const char *name) const
    {
        return analyzer->findChild<QPushButton *>(QLatin1String(name));
    }
    // Reads the cells in the model's own row order. That equals the order on screen because the
    // view sits directly on the item model, whose sorting moves the rows themselves.
    QStringList column(int index) const
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts << table()->item(row, index)->text();
        return texts;
    }
    void clickHeader(int section)
    {
        // Header sections are painted on the viewport, so the click has to go there, with a
        // position that already accounts for scrolling. The middle of the section keeps clear of
        // the edges, where a press would start a resize instead of a sort.
        QHeaderView *header = analyzer->findChild<QTableView *>()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    QStandardItemModel *table() const
    {
        // The cast gives null if the view is ever put behind a proxy model; the row checks here
        // would then need mapping as well.
        return qobject_cast<QStandardItemModel *>(analyzer->findChild<QTableView *>()->model());
    }

    // Plays the module and records what it receives in requests; it also provides the serial
    // object the analyzer talks through.
    ScanPeer *peer = nullptr;
    DlgNetworkAnalyzer *analyzer = nullptr;
};

void TestDlgNetworkAnalyzer::init()
{
    peer = new ScanPeer;
    QVERIFY(peer->start());
    // The peer has to be running before this, as the analyzer is built on its serial object. The
    // window must then be exposed before simulated clicks can be relied on to reach its widgets.
    analyzer = new DlgNetworkAnalyzer(peer->serial());
    analyzer->show();
    QVERIFY(QTest::qWaitForWindowExposed(analyzer));
}

void TestDlgNetworkAnalyzer::cleanup()
{
    // Drops answers still waiting for a dialog that never came, so they cannot act on a dialog of
    // the next test. The analyzer goes before the peer because it was given the peer's serial
    // object.
    ModalAnswer::cancelPending();
    delete analyzer;
    delete peer;
}

void TestDlgNetworkAnalyzer::scanWith(std::function<void(DlgNetworkAnalyzerSetting *)> pick, bool confirm)
{
    // The answer is registered before the click that opens the modal dialog; afterwards would be
    // too late, as the click may not return until the dialog is closed. Callers count on pick
    // having run by the time this function returns, and some let it write to their locals.
    ModalAnswer::onModal<DlgNetworkAnalyzerSetting>([pick, confirm](DlgNetworkAnalyzerSetting *setting) {
        pick(setting);
        ModalAnswer::clickButton(setting, confirm ? "confirm" : "cancel");
    });
    QTest::mouseClick(button("scan"), Qt::LeftButton);
}

void TestDlgNetworkAnalyzer::settingsStartWithAllChannels()
{
    DlgNetworkAnalyzerSetting setting;
    QCOMPARE(setting.title(), QStringLiteral("扫描设置"));
    QCOMPARE(setting.channelMask(), ChannelScan::AllChannels);
    QCOMPARE(box(&setting, QStringLiteral("selectAll"))->checkState(), Qt::Checked);
    QCOMPARE(channelBox(&setting, 11)->text(), QStringLiteral("信道11"));
    QCOMPARE(channelBox(&setting, 26)->text(), QStringLiteral("信道26"));
    auto *times = setting.findChild<QComboBox *>(QStringLiteral("scanTime"));
    QStringList items;
    // Joins label and stored value, as in "506ms=506", so one comparison covers the order, the
    // wording and the number behind each entry.
    for (int i = 0; i < times->count(); ++i)
        items << times->itemText(i) + QLatin1Char('=') + times->itemData(i).toString();
    QCOMPARE(items, (QStringList{"506ms=506", "998ms=998", "1981ms=1981", "3947ms=3947", "7879ms=7879"}));
}

void TestDlgNetworkAnalyzer::selectAllFollowsChannels()
{
    DlgNetworkAnalyzerSetting setting;
    setting.show();
    QCheckBox *all = box(&setting, QStringLiteral("selectAll"));
    click(channelBox(&setting, 15));
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);
    // Bit n of the mask stands for channel n, so clearing channel 15 takes away 1 << 15 and leaves
    // the rest.
    QCOMPARE(setting.channelMask(), ChannelScan::AllChannels & ~(1 << 15));
    click(all); // partial -> checked: every channel
    QCOMPARE(all->checkState(), Qt::Checked);
    QCOMPARE(setting.channelMask(), ChannelScan::AllChannels);
    click(all); // checked -> unchecked: none
    QCOMPARE(all->checkState(), Qt::Unchecked);
    QCOMPARE(setting.channelMask(), 0);
    // From nothing, "全选" picks everything rather than stopping at a partial mark.
    click(all);
    QCOMPARE(all->checkState(), Qt::Checked);
    QCOMPARE(setting.channelMask(), ChannelScan::AllChannels);
}

void TestDlgNetworkAnalyzer::setChannelMaskChecksBoxes()
{
    DlgNetworkAnalyzerSetting setting;
    const int mask = (1 << 11) | (1 << 26);
    // Setting the mask must also refresh the "全选" box: two channels give the partial mark, and 0
    // below gives unchecked.
    setting.setChannelMask(mask);
    QCOMPARE(setting.channelMask(), mask);
    QVERIFY(channelBox(&setting, 11)->isChecked());
    QVERIFY(!channelBox(&setting, 12)->isChecked());
    QVERIFY(channelBox(&setting, 26)->isChecked());
    QCOMPARE(box(&setting, QStringLiteral("selectAll"))->checkState(), Qt::PartiallyChecked);
    setting.setChannelMask(0);
    QCOMPARE(box(&setting, QStringLiteral("selectAll"))->checkState(), Qt::Unchecked);
    QCOMPARE(setting.channelMask(), 0);
}

void TestDlgNetworkAnalyzer::setScanTimeKeepsUnknownValues()
{
    DlgNetworkAnalyzerSetting setting;
    auto *times = setting.findChild<QComboBox *>(QStringLiteral("scanTime"));
    setting.setScanTime(3947);
    QCOMPARE(times->currentText(), QStringLiteral("3947ms"));
    // 1000 is not among the offered times. The selection has to stay at 3947 rather than become
    // empty or jump to the nearest entry, 998.
    setting.setScanTime(1000);
    QCOMPARE(times->currentText(), QStringLiteral("3947ms"));
}

void TestDlgNetworkAnalyzer::cancelledSettingsSendNothing()
{
    scanWith([](DlgNetworkAnalyzerSetting *) {}, false);
    QVERIFY(button("scan")->isEnabled());
    // A request needs time to travel through the socat pair; without the pause the list would be
    // empty even if one had been sent.
    QTest::qWait(300);
    QVERIFY(peer->requests.isEmpty());
}

void TestDlgNetworkAnalyzer::workedScan()
{
    QCOMPARE(analyzer->title(), QStringLiteral("网络分析"));
    auto *tabs = analyzer->findChild<QTabWidget *>();
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("信道图"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("数据表格"));

    scanWith([](DlgNetworkAnalyzerSetting *setting) {
        // All channels start out checked, so this one click clears them and the loop then ticks
        // exactly the wanted three.
        click(box(setting, QStringLiteral("selectAll")));
        for (int channel : {11, 15, 26})
            click(channelBox(setting, channel));
        chooseScanTime(setting, QStringLiteral("998ms"));
    });
    QVERIFY(peer->waitRequests(1));
    QCOMPARE(peer->requests.first().cmd, Command::ChannelScan);
    // Four bytes of channel mask, then four of time per channel, high byte first: bits 11, 15 and
    // 26 make 0x04008800, and 998 ms is 0x000003e6.
    QCOMPARE(peer->requests.first().data, hex("04008800000003e6"));
    QVERIFY(!button("scan")->isEnabled());
    auto *timer = analyzer->findChild<ChannelScan *>()->findChild<QTimer *>();
    QVERIFY(timer);
    // The scan's time runs from the module's answer to the start.
    QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), WaitMs);
    // Three channels at 998 ms each make 2994 ms; the grace time on top leaves room for the last
    // report to arrive.
    QCOMPARE(timer->interval(), 2994 + ChannelScan::ReportGraceMs);

    // The next scan offers the same choice again.
    click(button("stop"));
    QVERIFY(button("scan")->isEnabled());
    int offered = 0;
    // Cancelled, because the mask shown on opening is all that matters here. The lambda may write
    // to offered by reference since it runs before scanWith returns.
    scanWith([&offered](DlgNetworkAnalyzerSetting *setting) { offered = setting->channelMask(); }, false);
    QCOMPARE(offered, (1 << 11) | (1 << 15) | (1 << 26));
}

void TestDlgNetworkAnalyzer::reportAddsRowAndPeak()
{
    scanWith([](DlgNetworkAnalyzerSetting *) {});
    QVERIFY(peer->waitRequests(1));
    peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex("12340f01c4")));
    QTRY_COMPARE_WITH_TIMEOUT(table()->rowCount(), 1, WaitMs);
    QStringList row;
    for (int column = 0; column < 4; ++column) {
        row << table()->item(0, column)->text();
        QCOMPARE(Qt::Alignment(table()->item(0, column)->textAlignment()), Qt::Alignment(Qt::AlignCenter));
    }
    // The report 12 34 0f 01 c4 reads as network 0x1234, channel 0x0f = 15, join flag 1 and a
    // signed signal byte: 0xc4 is 196, and 196 - 256 = -60.
    QCOMPARE(row, (QStringList{"15", "0x1234", "是", "-60"}));
    QCOMPARE(table()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("信号强度(dBm)"));
    const auto curves = analyzer->findChild<ChannelPlot *>()->itemList(QwtPlotItem::Rtti_PlotCurve);
    QCOMPARE(curves.size(), 1);
    QCOMPARE(curves.first()->title().text(), QStringLiteral("0x1234"));
    // A report does not end the scan, so the button stays disabled until the stop below.
    QVERIFY(!button("scan")->isEnabled());

    // A new scan starts from an empty plot and table.
    click(button("stop"));
    // Cancelling the settings sends no new start, so the empty table cannot be put down to a
    // confirmed scan.
    scanWith([](DlgNetworkAnalyzerSetting *) {}, false);
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(analyzer->findChild<ChannelPlot *>()->itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
}

// The table tab as the operator sees it: the join flag in words, and a click on a header sorts
// the rows by that column's values; reports that come later take their places in that order.
void TestDlgNetworkAnalyzer::tableSortsByHeaderClick()
{
    scanWith([](DlgNetworkAnalyzerSetting *) {});
    QVERIFY(peer->waitRequests(1));
    for (const char *report : {"03001400ba", "01000c01d8", "02000f00a6"})
        peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex(report)));
    QTRY_COMPARE_WITH_TIMEOUT(table()->rowCount(), 3, WaitMs);
    // Before any header click the rows stand in order of arrival. The three reports are channels
    // 20, 12 and 15 with signals 0xba = -70, 0xd8 = -40 and 0xa6 = -90.
    QCOMPARE(column(1), (QStringList{"0x0300", "0x0100", "0x0200"}));
    QCOMPARE(column(2), (QStringList{"否", "是", "否"}));

    auto *tabs = analyzer->findChild<QTabWidget *>();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(analyzer));

    struct Click
    {
        int section;
        QStringList rssi;
    };
    const Click clicks[] = {
        {3, {"-90", "-70", "-40"}}, // signal strength, weakest first
        {3, {"-40", "-70", "-90"}}, // the same header again: strongest first
        {0, {"-40", "-90", "-70"}}, // channel 12, 15, 20
        {2, {"-90", "-70", "-40"}}, // 否 before 是
    };
    // The clicks build on one another. Sorting by the join flag leaves channels 15 and 20 tied,
    // and they keep the order of the channel sort before it, giving -90, -70 and then -40 for the
    // joined network. Reordering the entries changes what is expected.
    for (const Click &click : clicks) {
        clickHeader(click.section);
        QCOMPARE(column(3), click.rssi);
    }
    clickHeader(0);
    QCOMPARE(column(0), (QStringList{"12", "15", "20"}));

    // A later report joins the sorted table in its place.
    peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex("04000d01c4")));
    // The new report is channel 0x0d = 13, so it must land between 12 and 15 without another
    // click, and its flag must move with it.
    QTRY_COMPARE_WITH_TIMEOUT(table()->rowCount(), 4, WaitMs);
    QCOMPARE(column(0), (QStringList{"12", "13", "15", "20"}));
    QCOMPARE(column(2), (QStringList{"是", "是", "否", "否"}));
}

// The join flag in words where it is a flag; any other value as the number the module sent.
void TestDlgNetworkAnalyzer::joinFlagText()
{
    scanWith([](DlgNetworkAnalyzerSetting *) {});
    QVERIFY(peer->waitRequests(1));
    for (const char *report : {"00010b00c4", "00020b01c4", "00030b02c4", "00040bffc4"})
        peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex(report)));
    QTRY_COMPARE_WITH_TIMEOUT(table()->rowCount(), 4, WaitMs);
    // The flag byte is read as unsigned: 0xff shows as 255, not -1.
    QCOMPARE(column(2), (QStringList{"否", "是", "2", "255"}));
}

void TestDlgNetworkAnalyzer::stopWhileIdleSendsNothing()
{
    click(button("stop"));
    QVERIFY(button("scan")->isEnabled());
    QTest::qWait(300);
    QVERIFY(peer->requests.isEmpty());
}

void TestDlgNetworkAnalyzer::closeDuringScanSendsStop()
{
    scanWith([](DlgNetworkAnalyzerSetting *) {});
    QVERIFY(peer->waitRequests(1));
    analyzer->close();
    QVERIFY(peer->waitRequests(2));
    // The first request is the scan's start, so the stop sent by closing is the second.
    QCOMPARE(peer->requests.at(1).cmd, Command::StopScan);
    QVERIFY(!analyzer->isVisible());
}

void TestDlgNetworkAnalyzer::timerEndsScanWithoutStop()
{
    scanWith([](DlgNetworkAnalyzerSetting *setting) {
        // One channel keeps the scan within WaitMs; all 16 would take 16 x 506 = 8096 ms even at
        // the shortest time.
        click(box(setting, QStringLiteral("selectAll")));
        click(channelBox(setting, 20));
    });
    QVERIFY(peer->waitRequests(1));
    QTRY_VERIFY_WITH_TIMEOUT(button("scan")->isEnabled(), WaitMs);
    // Leaves time for a late stop command to show up before the list of requests is compared.
    QTest::qWait(ScanPeer::ReplyTimeoutMs);
    QCOMPARE(peer->requestCommands(), QList<quint8>{Command::ChannelScan});
    // Closing afterwards has nothing to stop.
    analyzer->close();
    QTest::qWait(300);
    QCOMPARE(peer->requests.size(), 1);
}

void TestDlgNetworkAnalyzer::noChannelSelected()
{
    ModalAnswer::MessageBoxSeen seen;
    // Set up before the scan is started, since the message can appear while that click is still
    // being handled. The box's title and text are written to seen, which therefore has to outlive
    // the wait.
    ModalAnswer::answerMessageBox(&seen);
    scanWith([](DlgNetworkAnalyzerSetting *setting) { click(box(setting, QStringLiteral("selectAll"))); });
    QTRY_VERIFY_WITH_TIMEOUT(seen.seen, WaitMs);
    QCOMPARE(seen.title, QStringLiteral("错误"));
    QCOMPARE(seen.text, QStringLiteral("请选择通道!"));
    QTRY_VERIFY(button("scan")->isEnabled());
    QVERIFY(peer->requests.isEmpty());
}

void TestDlgNetworkAnalyzer::failureShowsMessage_data()
{
    // The report column also selects the module's behaviour: empty means it refuses the start, "-"
    // means it stays silent, and other bytes are sent as a report. "12340f" has three bytes where
    // a full report has five.
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong length") << hex("12340f") << QStringLiteral("命令数据错误！");
    QTest::newRow("abnormal") << QByteArray() << QStringLiteral("命令0x83异常应答：0x0e（无效参数）。");
    QTest::newRow("time-out") << QByteArray("-") << QStringLiteral("命令0x83超时");
}

void TestDlgNetworkAnalyzer::failureShowsMessage()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, message);
    // With automatic replies off, the module says just what the branches below send. The time-out
    // row matches neither branch, so the start remains unanswered.
    peer->autoReply = false;
    ModalAnswer::MessageBoxSeen seen;
    ModalAnswer::answerMessageBox(&seen);
    scanWith([](DlgNetworkAnalyzerSetting *) {});
    QVERIFY(peer->waitRequests(1));
    // The refusal answers the start; a report counts once the start has been acknowledged.
    if (report.isEmpty()) {
        peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindAbnormalResponse | 0x01,
                                         QByteArray(1, char(DeviceError::InvalidArgument))));
    } else if (report != "-") {
        peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindNormalResponse | 0x01));
        peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, report));
    }
    QTRY_VERIFY_WITH_TIMEOUT(seen.seen, WaitMs);
    QCOMPARE(seen.text, message);
    // Whatever the failure, the operator must be able to scan again once the message is dismissed.
    QTRY_VERIFY(button("scan")->isEnabled());
}

int main(int argc, char **argv)
{
    // Widgets need a QApplication to exist first; the test creates its own in init and in the
    // tests, which run inside qExec. The result of qExec becomes the exit code, so failed tests
    // show up to the caller as non-zero.
    QApplication app(argc, argv);
    TestDlgNetworkAnalyzer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DlgNetworkAnalyzer.moc"
