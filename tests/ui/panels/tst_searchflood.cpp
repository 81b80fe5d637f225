// The remote search under a flood of reports from a module played by the test on the far end
// of a socat pair: the found list stays bounded and says so, "停止" stops at once while the
// reports still coming are listed up to the bound, and memory stops growing once the list is full.
#include "AbstractAddRemoteDevice.h"
#include "Application.h"
#include "ByteHelpers.h"
#include "DeviceListWidget.h"
#include "ModalAnswer.h"
#include "ModulePeer.h"
#include "PanelHarness.h"
#include "SearchDriver.h"
#include "TestEnv.h"
#include "Typing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

using ModalAnswer::MessageBoxSeen;
using namespace SearchDriver;

namespace {

constexpr int FoundBound = 1000;
// Bounds a flood that fills the list however slowly; the test's CTest time-out is above it.
constexpr int FillLimitMs = 10 * TestEnv::WaitMs;
const QByteArray LocalShort = QByteArray::fromHex("1234");

QByteArray tlv(int tag, const QByteArray &value)
{
    return QByteArray(1, char(tag)) + toBigEndian16(value.size()) + value;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// A TQV30S local module that answers the panel's reads and, once the broadcast search comes,
// reports "remote modules" with random short addresses as fast as the line takes them.
class FloodPeer : public QObject
{
public:
    ~FloodPeer() override { stop(); }

    bool start()
    {
        if (!module.start())
            return false;
        module.setAnswer([this](ModulePeer &, const FrameProtocol &request) { answer(request); });
        connect(&flood, &QTimer::timeout, this, [this] { sendBatch(); });
        return true;
    }

    void stop()
    {
        flood.stop();
        module.stop();
    }

    QString programSide() const { return module.port(); }
    int reportsSent() const { return sent; }

private:
    void answer(const FrameProtocol &request)
    {
        FrameProtocol reply = request;
        reply.frameType = quint8(FrameProtocol::KindNormalResponse | (request.frameType & 0x01));
        if (request.cmd == 0x0F)
            reply.data = tlv(6, QByteArray(1, 2) + LocalShort) + tlv(11, QByteArray(1, 0)) + tlv(13, "TQV30S");
        else if (request.cmd == 0x06)
            reply.data = QByteArray(1, 2) + LocalShort;
        else
            reply.data.clear();
        module.send(reply);
        if (request.cmd == 0x18)
            flood.start(5);
    }

    void sendBatch()
    {
        QByteArray batch;
        for (int i = 0; i < 40; ++i) {
            FrameProtocol report;
            report.frameType = FrameProtocol::KindActiveReport;
            report.cmd = 0x18;
            report.addresses << toBigEndian16(int(random.bounded(0x10000u)));
            report.data = QByteArray(1, char(random.bounded(3u)));
            batch += report.toByteArray();
            ++sent;
        }
        module.sendBytes(batch);
    }

    ModulePeer module;
    QTimer flood;
    QRandomGenerator random{7};
    int sent = 0;
};

}

class TestSearchFlood : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void floodFillsTheListToItsBoundAndSaysSo();
    void stopStopsAtOnceDuringTheFlood();

private:
    std::unique_ptr<FloodPeer> peer;
    std::unique_ptr<PanelHarness> h;
};

void TestSearchFlood::init()
{
    peer = std::make_unique<FloodPeer>();
    QVERIFY(peer->start());
    h = std::make_unique<PanelHarness>();
    h->startPanel();
    QVERIFY(h->connectPath(peer->programSide()));
}

void TestSearchFlood::cleanup()
{
    ModalAnswer::cancelPending();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), TestEnv::WaitMs);
    peer->stop();
    h.reset();
    peer.reset();
}

void TestSearchFlood::floodFillsTheListToItsBoundAndSaysSo()
{
    MessageBoxSeen full;
    qint64 atBound = 0;
    int listedAfter = -1;
    qint64 grownAfter = -1;
    const bool ran = withSearchDialog(*h, [&](AbstractAddRemoteDevice *dialog) {
        // On a machine with every core busy the list fills slowly: the wait lasts as long as
        // the list keeps growing, and fails once it stands still for a whole wait.
        ModalAnswer::answerMessageBox(&full, true, FillLimitMs);
        // A search as long as the fill may take, so that its own end does not come first.
        auto *duration = child<QSpinBox>(dialog, "timeout");
        retype(duration->findChild<QLineEdit *>(), QString::number(FillLimitMs));
        QCOMPARE(duration->value(), FillLimitMs);
        auto *search = child<QPushButton>(dialog, "search");
        QTest::mouseClick(search, Qt::LeftButton);
        int listed = -1;
        QElapsedTimer still;
        still.start();
        QElapsedTimer overall;
        overall.start();
        while (!full.seen && still.elapsed() < TestEnv::WaitMs && overall.elapsed() < FillLimitMs) {
            QTest::qWait(50);
            if (dialog->foundReports().size() != listed) {
                listed = dialog->foundReports().size();
                still.restart();
            }
        }
        QVERIFY2(full.seen, qPrintable(QStringLiteral("the list stood at %1").arg(listed)));
        QVERIFY(!dialog->isSearching());
        QCOMPARE(search->text(), QString("搜索"));
        QVERIFY(child<QPushButton>(dialog, "addAll")->isEnabled());
        QCOMPARE(dialog->foundReports().size(), FoundBound);
        QCOMPARE(countText(dialog), QString("设备：%1").arg(FoundBound));

        // The flood goes on: nothing more is taken, and memory stays where it is.
        atBound = residentBytes();
        const int sentBefore = peer->reportsSent();
        QTRY_VERIFY_WITH_TIMEOUT(peer->reportsSent() > sentBefore + 2000, 2 * TestEnv::WaitMs);
        QTest::qWait(500);
        listedAfter = dialog->foundReports().size();
        grownAfter = residentBytes() - atBound;
    });
    QVERIFY(ran);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(full.title, QString("提示"));
    QCOMPARE(full.text, QString("搜索到的设备已达上限%1个，搜索已停止。").arg(FoundBound));
    QCOMPARE(listedAfter, FoundBound);
    QVERIFY2(grownAfter < 20 * 1024 * 1024, qPrintable(QString::number(grownAfter)));
}

void TestSearchFlood::stopStopsAtOnceDuringTheFlood()
{
    int stoppedAt = -1;
    int listedLater = -1;
    MessageBoxSeen full;
    const bool ran = withSearchDialog(*h, [&](AbstractAddRemoteDevice *dialog) {
        auto *search = child<QPushButton>(dialog, "search");
        QTest::mouseClick(search, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->foundReports().size() >= 100, 2 * TestEnv::WaitMs);
        QTest::mouseClick(search, Qt::LeftButton);
        // Stopped by the click itself, not by a later turn of the event loop.
        QVERIFY(!dialog->isSearching());
        QCOMPARE(search->text(), QString("搜索"));
        stoppedAt = dialog->foundReports().size();
        QVERIFY(stoppedAt < FoundBound);

        // The modules that still answer are listed after the stop, up to the bound and no
        // further, and the search stays stopped.
        ModalAnswer::answerMessageBox(&full, true, FillLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(full.seen, FillLimitMs);
        const int sentBefore = peer->reportsSent();
        QTRY_VERIFY_WITH_TIMEOUT(peer->reportsSent() > sentBefore + 1000, 2 * TestEnv::WaitMs);
        listedLater = dialog->foundReports().size();
        QCOMPARE(countText(dialog), QString("设备：%1").arg(FoundBound));
        QCOMPARE(search->text(), QString("搜索"));
        QVERIFY(!dialog->isSearching());
    });
    QVERIFY(ran);
    QCOMPARE(listedLater, FoundBound);
    QCOMPARE(full.text, QString("搜索到的设备已达上限%1个，搜索已停止。").arg(FoundBound));
}

int main(int argc, char **argv)
{
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    TestSearchFlood test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_searchflood.moc"
