// The link test dialog against a simulator with faults switched on: lost and late answers show
// as losses, a line that goes away stops the test with a message and keeps the counters.
#include "Application.h"
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DlgTest.h"
#include "MSerial.h"
#include "ModalAnswer.h"
#include "SimSession.h"
#include "TestDialogDriver.h"
#include "TestEnv.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestDialogDriver;

namespace {
// Short addresses of the remote modules, as a quick broadcast search reports them.
QList<QByteArray> findRemotes(MSerial *serial)
{
    QSignalSpy frames(serial, &MSerial::serialFrame);
    FrameProtocol search = FrameProtocol::writeRequest(Command::Search, QByteArray("\xFF\xFF", 2));
    search.commType = 2;
    search.data = toBigEndian32(200);
    serial->write(search, -1);
    QTest::qWait(800);
    QList<QByteArray> remotes;
    for (const QList<QVariant> &arguments : frames) {
        const FrameProtocol f = arguments.first().value<FrameProtocol>();
        if (f.cmd == Command::Search && f.kind() == FrameProtocol::KindActiveReport)
            remotes << f.firstAddress();
    }
    return remotes;
}
}

class TestLinkTestFaults : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void lossesAreCountedNotFatal_data();
    void lossesAreCountedNotFatal();
    void lostLineStopsTheTest_data();
    void lostLineStopsTheTest();
};

void TestLinkTestFaults::cleanup()
{
    ModalAnswer::cancelPending();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
}

void TestLinkTestFaults::lossesAreCountedNotFatal_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("allLost");
    QTest::newRow("RSSI, half the answers dropped") << QStringList{"--drop", "0.5"} << 0 << 20 << false;
    QTest::newRow("echo, half the frames dropped") << QStringList{"--drop", "0.5"} << 1 << 20 << false;
    QTest::newRow("echo, damaged frames") << QStringList{"--corrupt", "0.5"} << 1 << 20 << false;
    // The late answer arrives before the next frame goes, so it cannot pass for that frame's.
    QTest::newRow("RSSI, answers later than the time-out") << QStringList{"--latency", "900"} << 0 << 1000 << true;
}

void TestLinkTestFaults::lossesAreCountedNotFatal()
{
    QFETCH(QStringList, faults);
    QFETCH(int, mode);
    QFETCH(int, interval);
    QFETCH(bool, allLost);

    MSerial *serial = Application::instance()->serialPort();
    SimSession session(serial);
    QVERIFY2(session.open(QStringList{"--remotes", "1", "--seed", "11"} + faults), qPrintable(session.error()));
    QList<QByteArray> remotes;
    // A dropped report would leave the list short: ask again.
    for (int attempt = 0; attempt < 10 && remotes.isEmpty(); ++attempt)
        remotes = findRemotes(serial);
    QVERIFY(!remotes.isEmpty());

    DlgTest dialog(serial);
    dialog.setRemoteDevices(QVariant(), remotes.mid(0, 1));
    ModalAnswer::MessageBoxSeen box;
    ModalAnswer::answerMessageBox(&box);
    bool ran = false;
    ModalAnswer::onModal<DlgTest>([&](DlgTest *d) {
        ran = true;
        auto closeIt = qScopeGuard([d] { d->close(); });
        choose(d, "testModel", mode);
        typeValue(d, "sendWayInterval", 12);
        typeValue(d, "sendDelay", interval);
        typeValue(d, "receiveTimeout", 300);
        click(d, "start");
        QTRY_VERIFY_WITH_TIMEOUT(startEnabled(d), 60000);
    });
    dialog.exec();
    QVERIFY(ran);
    QVERIFY2(!box.seen, qPrintable(box.text));

    QCOMPARE(text(&dialog, "sendPacketCount"), QStringLiteral("发送包数:12"));
    const int received = dialog.model()->receivedCount();
    if (allLost) {
        QCOMPARE(received, 0);
        QCOMPARE(text(&dialog, "success"), QStringLiteral("成功率:0.00%"));
    } else {
        QVERIFY2(received > 0 && received < 12, qPrintable(QString::number(received)));
        QCOMPARE(text(&dialog, "success"),
                 QStringLiteral("成功率:%1%").arg(QString::number(received * 100.0 / 12, 'f', 2)));
    }
    // Every loss is plotted at -150 on the local signal curve.
    int low = 0;
    TestCurve *local = dialog.plot()->curve(0);
    QCOMPARE(local->dataSize(), size_t(12));
    for (size_t i = 0; i < local->dataSize(); ++i)
        low += local->sample(i).y() == -150 ? 1 : 0;
    QCOMPARE(low, 12 - received);
}

void TestLinkTestFaults::lostLineStopsTheTest_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("received");
    // The line goes right after the third test frame has been answered; its echo never comes.
    QTest::newRow("RSSI") << 0 << 3;
    QTest::newRow("echo") << 1 << 2;
}

void TestLinkTestFaults::lostLineStopsTheTest()
{
    QFETCH(int, mode);
    QFETCH(int, received);
    MSerial *serial = Application::instance()->serialPort();
    SimSession session(serial);
    // The search is the first frame; the line goes after the fourth.
    QVERIFY2(session.open({"--remotes", "1", "--seed", "3", "--disconnect-after", "4"}), qPrintable(session.error()));
    const QList<QByteArray> remotes = findRemotes(serial);
    QCOMPARE(remotes.size(), 1);

    DlgTest dialog(serial);
    dialog.setRemoteDevices(QVariant(), remotes);
    ModalAnswer::MessageBoxSeen box;
    bool ran = false;
    ModalAnswer::onModal<DlgTest>([&](DlgTest *d) {
        ran = true;
        auto closeIt = qScopeGuard([d] { d->close(); });
        choose(d, "testModel", mode);
        click(d, "radioSendCycle");
        typeValue(d, "sendDelay", 20);
        typeValue(d, "receiveTimeout", 300);
        ModalAnswer::answerMessageBox(&box);
        click(d, "start");
        QTRY_VERIFY_WITH_TIMEOUT(box.seen, 30000);
        QVERIFY(startEnabled(d));
    });
    dialog.exec();
    QVERIFY(ran);
    QCOMPARE(box.title, QStringLiteral("错误"));
    // In words, not the system's "Input/output error".
    QCOMPARE(box.text, QStringLiteral("串口连接已断开（设备被拔出或线路中断）"));
    QVERIFY(dialog.model()->isStopped());
    // What was measured before the line went stays on screen.
    QCOMPARE(dialog.model()->receivedCount(), received);
    QCOMPARE(text(&dialog, "receviePacketCount"), QStringLiteral("接收包数:%1").arg(received));
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestLinkTestFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linktest_faults.moc"
