// The remote search's failure messages: each stops the search, and a stopped search sends no
// broadcast. Frames and reports are handed to the dialog as the serial facade delivers them.
#include "AbstractAddRemoteDevice.h"
#include "Application.h"
#include "DeviceErrors.h"
#include "DlgSerial.h"
#include "MSerial.h"
#include "ModalAnswer.h"
#include "PanelHarness.h"
#include "SearchDriver.h"
#include "TestEnv.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using ModalAnswer::MessageBoxSeen;
using namespace SearchDriver;

namespace {

// Builds a reply without addresses; kind is stored as the whole frameType.
FrameProtocol frame(quint8 cmd, quint8 kind, const QByteArray &data)
{
    FrameProtocol fp;
    fp.cmd = cmd;
    fp.frameType = kind;
    fp.data = data;
    return fp;
}

}

// Checks how a running search reacts to bad replies, time-outs and serial errors by calling the
// dialog's serialFrame, serialTimeout and serialError directly. The simulator stays connected
// behind it and answers as usual, which shows whether a search really stopped or went on.
class TestSearchFailures : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void cleanupTestCase();
    void failuresStopTheSearch_data();
    void failuresStopTheSearch();
    void stoppedSearchKeepsListingLateReports();

private:
    // One connection serves every case: each search starts afresh.
    bool connectOnce();
    std::unique_ptr<PanelHarness> shared;
};

// Starts the simulator and connects on the first call only. Each test calls it, so either can also
// be run alone.
bool TestSearchFailures::connectOnce()
{
    if (shared)
        return true;
    shared = std::make_unique<PanelHarness>();
    return shared->start({"--model", "HR17", "--remotes", "3"}) && shared->connectPort();
}

void TestSearchFailures::cleanup()
{
    ModalAnswer::cancelPending();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 5000);
}

void TestSearchFailures::cleanupTestCase()
{
    // The harness has to survive from row to row, so it is released after the last test and not in
    // cleanup(), which runs after each one.
    shared.reset();
}

void TestSearchFailures::failuresStopTheSearch_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<FrameProtocol>("injected");
    // An empty message means that the search is expected to go on. Two rows get their text only in
    // the test: "abnormal" is a marker replaced there, and "timeout6" is filled in although it is
    // empty here.
    QTest::addColumn<QString>("message");

    const FrameProtocol abnormal = frame(0x06, FrameProtocol::KindAbnormalResponse, QByteArray(1, 1));
    QTest::newRow("abnormal reply to 0x06") << "frame" << abnormal << "abnormal";
    // Starts with the right 2 but is one byte short of the three expected, so only the size check
    // can object. The next row has the right size and a wrong first byte.
    QTest::newRow("0x06 data of 2 bytes")
        << "frame" << frame(0x06, FrameProtocol::KindNormalResponse, QByteArray::fromHex("0212"))
        << "commandData大小错误";
    QTest::newRow("0x06 data not starting with 2")
        << "frame" << frame(0x06, FrameProtocol::KindNormalResponse, QByteArray::fromHex("031234"))
        << "commandData数据错误";
    QTest::newRow("no reply to 0x06") << "timeout6" << FrameProtocol() << "";
    QTest::newRow("serial error") << "error" << FrameProtocol() << "串口没打开!";
    QTest::newRow("no reply to 0x18 is expected") << "timeout18" << FrameProtocol() << "";
}

void TestSearchFailures::failuresStopTheSearch()
{
    QFETCH(QString, event);
    QFETCH(FrameProtocol, injected);
    // QFETCH makes a local copy, so the text can be replaced below without touching the table.
    QFETCH(QString, message);

    QVERIFY(connectOnce());
    PanelHarness &h = *shared;
    // Texts naming a command use the model's name for it.
    if (event == "timeout6")
        message = DlgSerial::timeoutText(0x06);
    else if (message == "abnormal")
        message = abnormalResponseText(injected);

    MessageBoxSeen shown;
    const bool ran = withSearchDialog(h, [&](AbstractAddRemoteDevice *dialog) {
        // When no message is expected this answer stays unused and shown.text stays empty, which
        // is what the comparison after the lambda then requires.
        ModalAnswer::answerMessageBox(&shown);
        child<QPushButton>(dialog, "search")->click();
        // Handled before the simulator's own reply to 0x06 is delivered.
        if (event == "frame")
            dialog->serialFrame(injected);
        else if (event == "timeout6")
            dialog->serialTimeout(0x06);
        else if (event == "timeout18")
            dialog->serialTimeout(0x18);
        else
            dialog->serialError("串口没打开!");

        // Only "timeout18" gets here with an empty message. The search must still be running, and
        // the first listed module proves that the simulator's reply to 0x06 was accepted and the
        // broadcast sent.
        if (message.isEmpty()) {
            QVERIFY(dialog->isSearching());
            QTRY_COMPARE_WITH_TIMEOUT(countText(dialog), QString("设备：1"), SearchWaitMs);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(shown.seen, SearchWaitMs);
        QVERIFY(!dialog->isSearching());
        QCOMPARE(child<QPushButton>(dialog, "search")->text(), QString("搜索"));
        QVERIFY(child<QPushButton>(dialog, "addAll")->isEnabled());
        // The stopped search sends no broadcast: no module reports.
        QTest::qWait(1000);
        // The simulator's own reply to 0x06 can arrive during the wait. A count still at 0 shows
        // that it did not set the stopped search going again.
        QCOMPARE(countText(dialog), QString("设备：0"));
    });
    QVERIFY(ran);
    QCOMPARE(shown.text, message);
    if (!message.isEmpty())
        QCOMPARE(shown.title, QString("错误"));
}

void TestSearchFailures::stoppedSearchKeepsListingLateReports()
{
    QVERIFY(connectOnce());
    PanelHarness &h = *shared;

    const bool ran = withSearchDialog(h, [&](AbstractAddRemoteDevice *dialog) {
        auto *search = child<QPushButton>(dialog, "search");
        search->click();
        // Waiting for the first report makes sure that the broadcast is out before the stop.
        // Stopped earlier, the search would send none and there would be no late reports to list.
        QTRY_COMPARE_WITH_TIMEOUT(countText(dialog), QString("设备：1"), SearchWaitMs);
        // The same button starts and stops: this second click ends the search while two modules
        // have yet to report.
        search->click();
        QCOMPARE(search->text(), QString("搜索"));
        QVERIFY(!dialog->isSearching());
        QVERIFY(child<QPushButton>(dialog, "addAll")->isEnabled());
        // The other two modules still answer the search that was sent: they are listed
        // after "停止" too, and the search stays stopped.
        QTRY_COMPARE_WITH_TIMEOUT(countText(dialog), QString("设备：3"), SearchWaitMs);
        QCOMPARE(dialog->foundReports().size(), 3);
        QCOMPARE(search->text(), QString("搜索"));
        QVERIFY(!dialog->isSearching());
    });
    QVERIFY(ran);
}

int main(int argc, char **argv)
{
    // Declared first so that it is destroyed last, after the test and the application that use the
    // copied configuration.
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    TestSearchFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_searchfailures.moc"
