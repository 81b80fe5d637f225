// The remote search against the simulator: the 0x06 then 0x18 sequence, progress ticks, the
// found list, "添加全部" and the failure messages, run through the device list panel.
#include "AbstractAddRemoteDevice.h"
#include "AbstractDeviceList.h"
#include "Application.h"
#include "DeviceItemDelegate.h"
#include "DeviceListWidget.h"
#include "DeviceRecord.h"
#include "ListItemWidget.h"
#include "MSerial.h"
#include "ModalAnswer.h"
#include "PanelHarness.h"
#include "ProgressBar.h"
#include "SearchDriver.h"
#include "TestEnv.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using ModalAnswer::MessageBoxSeen;

using namespace SearchDriver;

// Runs the search dialog against a simulator that each test starts for itself with its own model
// and number of remotes. The work inside the dialog happens in a lambda passed to
// withSearchDialog, which stores what it saw in locals of the test. Those locals and the panel's
// rows are checked once the call has returned. The tests with a _data slot run once per row of it.
class TestRemoteSearch : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void searchListsEachRemoteOnce_data();
    void searchListsEachRemoteOnce();
    void emptySearch();
    void readRemoteIsNotAddedAgain_data();
    void readRemoteIsNotAddedAgain();
    void doubleClickAddsThatDevice();
};

void TestRemoteSearch::cleanup()
{
    // A failed check returns from its test early and may leave an armed answer or an open dialog
    // behind. Both are cleared here so that the next test does not start under a modal widget.
    ModalAnswer::cancelPending();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
}

void TestRemoteSearch::searchListsEachRemoteOnce_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QStringList>("addressTitles");
    // The number of titles doubles as the number of addresses expected in each report: two for
    // HR17, one for TQV700.
    QTest::newRow("HR17") << "HR17" << "Hr17AddRemoteDevice" << QStringList{"短地址", "长地址"};
    QTest::newRow("TQV700") << "TQV700" << "Tqv700AddRemoteDevice" << QStringList{"短地址"};
}

void TestRemoteSearch::searchListsEachRemoteOnce()
{
    QFETCH(QString, model);
    QFETCH(QString, dialogClass);
    QFETCH(QStringList, addressTitles);

    PanelHarness h;
    QVERIFY(h.start({"--model", model, "--remotes", "3"}));
    QVERIFY(h.connectPort());
    // Row 0 is the local module. Its short address is kept to forge a report of the module itself
    // and, at the end, to check that it is not among the remotes.
    const QByteArray localShort =
        h.rows()->index(0, 0).data(AbstractDeviceList::RecordRole).value<DeviceRecord>().shortAddress();
    // Attached only after the connection is made, so traffic from connecting does not count
    // towards the exactly two frames expected below.
    QSignalSpy traffic(h.serial(), &MSerial::serialFrameData);

    MessageBoxSeen added;
    MessageBoxSeen addedAgain;
    QList<FrameProtocol> found;
    QStringList html;
    const bool ran = withSearchDialog(h, [&](AbstractAddRemoteDevice *dialog) {
        QCOMPARE(QString(dialog->metaObject()->className()), dialogClass);
        QCOMPARE(dialog->title(), QString("添加远程"));
        QCOMPARE(countText(dialog), QString("设备：0"));
        // 5050 is not a whole number of hundreds, which tells the two uses of the value apart: the
        // progress bar gets 50 steps, while the request must carry the exact 5050.
        child<QSpinBox>(dialog, "timeout")->setValue(5050);
        child<QPushButton>(dialog, "search")->click();
        QCOMPARE(child<QPushButton>(dialog, "search")->text(), QString("停止"));
        QVERIFY(!child<QPushButton>(dialog, "addAll")->isEnabled());
        QCOMPARE(child<ProgressBar>(dialog, "progressBar")->maximum(), 50);

        QTRY_COMPARE_WITH_TIMEOUT(countText(dialog), QString("设备：3"), SearchWaitMs);
        // A second report of a listed module and a report carrying the local address: not listed.
        dialog->serialFrame(dialog->foundReports().first());
        FrameProtocol own = dialog->foundReports().first();
        // The frame is a copy, so changing its first address leaves the dialog's found list as it
        // was.
        own.addresses[0] = localShort;
        dialog->serialFrame(own);
        QCOMPARE(countText(dialog), QString("设备：3"));

        // The progress runs its 50 ticks, then the search is over.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSearching(), SearchWaitMs);
        QCOMPARE(child<ProgressBar>(dialog, "progressBar")->value(), 50);
        QCOMPARE(child<QPushButton>(dialog, "search")->text(), QString("搜索"));
        QVERIFY(child<QPushButton>(dialog, "addAll")->isEnabled());

        auto *list = child<QListWidget>(dialog, "listWidget");
        QCOMPARE(list->count(), 3);
        // Reports and row texts are collected in the same order while the dialog is open, so
        // html.at(i) belongs to found.at(i) in the checks after the lambda.
        found = dialog->foundReports();
        for (int row = 0; row < list->count(); ++row)
            html << qobject_cast<DeviceItemDelegate *>(list->itemDelegate())
                        ->rowWidget(list->model()->index(row, 0))
                        ->text();

        // The answer is armed before the click because click() runs the handler at once, and a
        // modal box opened there would block until something closes it. The second round offers
        // the same three devices again and must add none.
        ModalAnswer::answerMessageBox(&added);
        child<QPushButton>(dialog, "addAll")->click();
        ModalAnswer::answerMessageBox(&addedAgain);
        child<QPushButton>(dialog, "addAll")->click();
    });
    QVERIFY(ran);
    // A failed check inside the lambda leaves only the lambda. Without this test the function
    // would go on and index lists that may be empty.
    QVERIFY(!QTest::currentTestFailed());

    // The local address first, then one broadcast search of 5050 ms.
    const QList<FrameProtocol> sent = sentFrames(traffic);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(int(sent.at(0).cmd), 0x06);
    QCOMPARE(int(sent.at(0).frameType & 1), 0);
    QVERIFY(sent.at(0).addresses.isEmpty());
    QCOMPARE(int(sent.at(1).cmd), 0x18);
    // The lowest bit of frameType separates the two requests: clear for the local read, which has
    // no address, and set for the search sent to ffff.
    QCOMPARE(int(sent.at(1).frameType & 1), 1);
    QCOMPARE(int(sent.at(1).commType), 2);
    QCOMPARE(sent.at(1).addresses, QList<QByteArray>{QByteArray::fromHex("ffff")});
    // The last two bytes are the search time, high byte first: 0x13ba = 19 * 256 + 186 = 5050.
    QCOMPARE(sent.at(1).data, QByteArray::fromHex("000013ba"));

    for (int i = 0; i < found.size(); ++i) {
        QCOMPARE(found.at(i).addresses.size(), addressTitles.size());
        for (const QString &title : addressTitles)
            QVERIFY2(html.at(i).contains("<b>" + title + "："), qPrintable(html.at(i)));
    }

    QCOMPARE(added.text, QString("增加3个设备。"));
    QCOMPARE(added.title, QString("提示"));
    QCOMPARE(addedAgain.text, QString("增加0个设备。"));
    // One local row plus three remotes; a second adding that took effect would give seven.
    QCOMPARE(h.rows()->rowCount(), 4);
    const QList<QByteArray> remotes = h.panel()->remoteShortAddresses();
    QCOMPARE(remotes.size(), 3);
    // A set drops duplicates, so equal sizes of list and set mean that the three addresses differ.
    QCOMPARE(QSet<QByteArray>(remotes.begin(), remotes.end()).size(), 3);
    QVERIFY(!remotes.contains(localShort));
    // Remotes start at row 1 and keep the order of the reports, hence row - 1. Field 13 must hold
    // the model name and field 11 the first data byte of the matching report.
    for (int row = 1; row < 4; ++row) {
        const DeviceRecord record = h.rows()->index(row, 0).data(AbstractDeviceList::RecordRole).value<DeviceRecord>();
        QVERIFY(record.isRemote());
        QCOMPARE(record.value(13), model.toLatin1());
        QCOMPARE(record.value(11), found.at(row - 1).data.left(1));
    }
}

void TestRemoteSearch::emptySearch()
{
    PanelHarness h;
    QVERIFY(h.start({"--model", "TQV30S", "--remotes", "0"}));
    QVERIFY(h.connectPort());

    MessageBoxSeen nothing;
    MessageBoxSeen addedNone;
    const bool ran = withSearchDialog(h, [&](AbstractAddRemoteDevice *dialog) {
        // Armed before the search starts, since the box appears by itself when the search ends.
        // The search time is left at the dialog's default, which has to fit into SearchWaitMs.
        ModalAnswer::answerMessageBox(&nothing);
        child<QPushButton>(dialog, "search")->click();
        QTRY_VERIFY_WITH_TIMEOUT(nothing.seen, SearchWaitMs);
        // Nothing found: "添加全部" has nothing to hand over and says nothing.
        ModalAnswer::answerMessageBox(&addedNone);
        child<QPushButton>(dialog, "addAll")->click();
        // That no box appears can only be shown by waiting: one opened in this time would set
        // addedNone.seen. The unused answer is withdrawn in cleanup().
        QTest::qWait(100);
    });
    QVERIFY(ran);
    QCOMPARE(nothing.title, QString("提示"));
    QCOMPARE(nothing.text, QString("没有搜索到设备！"));
    QVERIFY(!addedNone.seen);
    QCOMPARE(h.rows()->rowCount(), 1);
}

void TestRemoteSearch::readRemoteIsNotAddedAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("TQV30S: the search reports only the short address") << "TQV30S";
    QTest::newRow("HR17: the search reports both addresses") << "HR17";
}

// Search and add, choose a remote (its base properties are read and merged into its record,
// which fills in the whole address block), search and add again: nothing is added twice.
void TestRemoteSearch::readRemoteIsNotAddedAgain()
{
    QFETCH(QString, model);
    PanelHarness h;
    QVERIFY(h.start({"--model", model, "--remotes", "2"}));
    QVERIFY(h.connectPort());

    // Used for both rounds. The count of 2 is expected each time, so devices already in the panel
    // are still listed by a later search and are only refused when added.
    auto searchAndAddAll = [&h](MessageBoxSeen *added) {
        return withSearchDialog(h, [added](AbstractAddRemoteDevice *dialog) {
            child<QSpinBox>(dialog, "timeout")->setValue(5000);
            QTest::mouseClick(child<QPushButton>(dialog, "search"), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(countText(dialog), QString("设备：2"), SearchWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSearching(), SearchWaitMs);
            ModalAnswer::answerMessageBox(added);
            QTest::mouseClick(child<QPushButton>(dialog, "addAll"), Qt::LeftButton);
        });
    };
    MessageBoxSeen first;
    QVERIFY(searchAndAddAll(&first));
    QCOMPARE(first.text, QString("增加2个设备。"));
    QCOMPARE(h.rows()->rowCount(), 3);

    // A double click chooses the remote; the property window then reads its base properties
    // from it and hands the reply back to the list.
    QSignalSpy chosen(h.panel(), &DeviceListWidget::doubleClicked);
    h.doubleClickRow(1);
    QCOMPARE(chosen.count(), 1);
    const QByteArray address = h.panel()->target().address();
    QCOMPARE(address.size(), 2);
    // The spy exists before the request is written, so the reply cannot be missed.
    QSignalSpy replies(h.serial(), &MSerial::serialFrame);
    h.serial()->write(FrameProtocol::readRequest(0x0F, address), -1);
    QTRY_VERIFY_WITH_TIMEOUT(!replies.isEmpty(), PanelHarness::WaitMs);
    const FrameProtocol reply = replies.first().first().value<FrameProtocol>();
    QCOMPARE(int(reply.kind()), int(FrameProtocol::KindNormalResponse));
    h.panel()->slotPropertyChanged(reply);
    const DeviceRecord merged = h.rows()->index(1, 0).data(AbstractDeviceList::RecordRole).value<DeviceRecord>();
    QCOMPARE(merged.shortAddress(), address);
    // A block with the short address alone takes 3 bytes, a leading 2 and two address bytes. More
    // than 3 shows that the merge brought in further addresses, the state in which the second
    // search must still recognise the remote.
    QVERIFY2(merged.value(6).size() > 3, "the whole address block was read");

    MessageBoxSeen again;
    QVERIFY(searchAndAddAll(&again));
    QCOMPARE(again.text, QString("增加0个设备。"));
    QCOMPARE(h.rows()->rowCount(), 3);
    const QList<QByteArray> remotes = h.panel()->remoteShortAddresses();
    QCOMPARE(QSet<QByteArray>(remotes.begin(), remotes.end()).size(), 2);
}

// A double click on one found device adds that device alone.
void TestRemoteSearch::doubleClickAddsThatDevice()
{
    PanelHarness h;
    QVERIFY(h.start({"--model", "HR17", "--remotes", "3"}));
    QVERIFY(h.connectPort());

    MessageBoxSeen added;
    QByteArray picked;
    QVERIFY(withSearchDialog(h, [&](AbstractAddRemoteDevice *dialog) {
        child<QSpinBox>(dialog, "timeout")->setValue(5000);
        QTest::mouseClick(child<QPushButton>(dialog, "search"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(countText(dialog), QString("设备：3"), SearchWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSearching(), SearchWaitMs);
        // List rows and reports share their order, so report 1 is the device shown by item 1,
        // which is clicked below.
        picked = dialog->foundReports().at(1).addresses.value(0);
        auto *list = child<QListWidget>(dialog, "listWidget");
        // visualItemRect() gives viewport coordinates, so the mouse events go to the viewport and
        // not to the list itself.
        const QPoint at = list->visualItemRect(list->item(1)).center();
        ModalAnswer::answerMessageBox(&added);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(added.seen);
    }));
    QCOMPARE(added.text, QString("增加1个设备。"));
    // Comparing the whole list proves both that the clicked device was added and that the other
    // two were not.
    QCOMPARE(h.panel()->remoteShortAddresses(), QList<QByteArray>{picked});
}

int main(int argc, char **argv)
{
    // The configuration copy is in place before Application is constructed. Locals are destroyed
    // in reverse order, so the directory is removed only after the test and the application are
    // gone.
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    TestRemoteSearch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remotesearch.moc"
