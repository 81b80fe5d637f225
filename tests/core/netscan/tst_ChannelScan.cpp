// The scan sequence without any window, against a module played by the test on a socat pair:
// the exact frames it sends, and how each failure ends the scan.
#include "ChannelScan.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "ScanPeer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Bit n of the mask selects channel n, so this mask (0x8000) asks for channel 15 alone and a scan
// lasts one times the time per channel.
constexpr int OneChannel = 1 << 15;
// Upper bound for waits that return as soon as their condition holds. Checks that something does
// not happen use a fixed qWait instead.
constexpr int WaitMs = 5000;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}
}

// init() gives each test its own peer and scan, so no request or signal is left over from the test
// before. A test drives the scan through start() and stop(), or through frames pushed with
// peer->send(). It then compares two records: peer->requests for what went out on the line, and
// the three spies for what the scan reported.
class TestChannelScan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startFrame();
    void reportsBecomeResults();
    void normalResponseChangesNothing();
    void stopWhileIdleSendsNothing();
    void stopDuringScanSendsStop();
    void timerEndsScanWithoutStop();
    void reportsOutsideTheScanIgnored();
    void failures_data();
    void failures();
    void otherCommandWhileIdleFails();
    void unansweredStopIsReported();
    void noChannelsFailsAtOnce();
    void timeoutNamesCommand();
    void lostLineEndsScan();
    void destroyedDuringScanSendsStop();

private:
    // The default of 5000 ms keeps the scan's own timer out of the way of tests that end the scan
    // by other means. Tests that need the timer to fire pass 300.
    void startScan(int mask = OneChannel, int scanTimeMs = 5000);

    // Holds the serial port that the scan sends through, so it has to outlive the scan.
    ScanPeer *peer = nullptr;
    ChannelScan *scan = nullptr;
    QSignalSpy *failed = nullptr;
    QSignalSpy *finished = nullptr;
    QSignalSpy *results = nullptr;
};

void TestChannelScan::init()
{
    peer = new ScanPeer;
    QVERIFY(peer->start());
    scan = new ChannelScan(peer->serial());
    failed = new QSignalSpy(scan, &ChannelScan::failed);
    finished = new QSignalSpy(scan, &ChannelScan::finished);
    results = new QSignalSpy(scan, &ChannelScan::resultReceived);
}

// The order matters. The spies go before the object they watch, and the scan goes before the peer,
// because destroying a running scan still sends a stop over the peer's serial port. A test may
// have deleted an object itself, provided it set the pointer to null, since deleting null does
// nothing.
void TestChannelScan::cleanup()
{
    delete results;
    delete finished;
    delete failed;
    delete scan;
    delete peer;
}

// Returns once the peer has received the start frame. The scan may not have handled the
// acknowledgement yet, so a test that depends on it must also wait for the scan's timer to become
// active.
void TestChannelScan::startScan(int mask, int scanTimeMs)
{
    scan->start(mask, scanTimeMs);
    QVERIFY(scan->isScanning());
    QVERIFY(peer->waitRequests(1));
    QCOMPARE(peer->requests.first().cmd, Command::ChannelScan);
}

void TestChannelScan::startFrame()
{
    // The bits give 0x800 + 0x8000 + 0x4000000 = 0x04008800. The start data is this mask followed
    // by the time per channel, both as four bytes with the high byte first: 998 is 0x3e6, hence
    // 04008800 000003e6.
    const int mask = (1 << 11) | (1 << 15) | (1 << 26);
    QCOMPARE(ChannelScan::startData(mask, 998), hex("04008800000003e6"));
    // Three bits are set, so the duration is 3 * 998 = 2994 ms.
    QCOMPARE(ChannelScan::scanDuration(mask, 998), 2994);
    QCOMPARE(ChannelScan::scanDuration(ChannelScan::AllChannels, 506), 16 * 506);

    startScan(mask, 998);
    const FrameProtocol sent = peer->requests.first();
    // The same bytes are checked again on the received frame, which shows that start() really
    // sends what startData() builds.
    QCOMPARE(sent.data, hex("04008800000003e6"));
    QCOMPARE(sent.frameType, quint8(1));
    QVERIFY(sent.addresses.isEmpty());
    // The scan's time runs from the module's answer, with the grace for reports on the line.
    auto *timer = scan->findChild<QTimer *>();
    // The end timer is found as a QTimer child of the scan. A second QTimer child would make this
    // lookup ambiguous here and in the other tests that use it.
    QVERIFY(timer);
    QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), WaitMs);
    QCOMPARE(timer->interval(), 2994 + ChannelScan::ReportGraceMs);
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    // Just an upper bound, because some of the time has already run since the timer started.
    QVERIFY(scan->remainingMs() <= 2994 + ChannelScan::ReportGraceMs);
}

void TestChannelScan::reportsBecomeResults()
{
    startScan();
    // The five bytes are the network number 0x1234, channel 0x0f = 15, permit join 1 and the
    // signal strength as a signed byte: 0xc4 is 196, and 196 - 256 = -60.
    peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex("12340f01c4")));
    QVERIFY(results->wait(WaitMs));
    const auto result = results->first().first().value<ScanResult>();
    QCOMPARE(int(result.networkNumber), 0x1234);
    QCOMPARE(int(result.channel), 15);
    QCOMPARE(int(result.permitJoin), 1);
    QCOMPARE(int(result.rssi), -60);
    QCOMPARE(result.networkText(), QStringLiteral("0x1234"));
    // A report does not end the scan; more may follow until the timer or a stop ends it.
    QVERIFY(scan->isScanning());
    QVERIFY(failed->isEmpty());
}

void TestChannelScan::normalResponseChangesNothing()
{
    startScan();
    // The acknowledgement of the start has arrived by the time a later report does.
    peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex("00010b0000")));
    // This report names channel 0x0b = 11 although the scan asked for channel 15, and it still
    // counts: results are not filtered by the mask.
    QVERIFY(results->wait(WaitMs));
    // Exactly one result means that the acknowledgement, which carries the same command code, was
    // not taken for a report.
    QCOMPARE(results->size(), 1);
    QVERIFY(scan->isScanning());
    QVERIFY(failed->isEmpty());
    QVERIFY(finished->isEmpty());
}

void TestChannelScan::stopWhileIdleSendsNothing()
{
    scan->stop();
    // finished comes from within stop() even when nothing was running, so a caller can rely on it
    // without checking the state first.
    QCOMPARE(finished->size(), 1);
    // There is no event to wait for when nothing should be sent, so the test gives a stray frame
    // time to reach the peer.
    QTest::qWait(300);
    QVERIFY(peer->requests.isEmpty());
}

void TestChannelScan::stopDuringScanSendsStop()
{
    startScan();
    scan->stop();
    // The state changes inside stop() and does not wait for the module to answer the stop.
    QVERIFY(!scan->isScanning());
    QVERIFY(peer->waitRequests(2));
    QCOMPARE(peer->requestCommands(), (QList<quint8>{Command::ChannelScan, Command::StopScan}));
    QCOMPARE(peer->requests.at(1).frameType, quint8(1));
    QVERIFY(peer->requests.at(1).data.isEmpty());
    QCOMPARE(finished->size(), 1);
}

// The scan time is 300 ms for one channel, so the timer fires after 300 ms plus the grace. The
// module ends its scan by itself after that time, which is why no stop frame is expected.
void TestChannelScan::timerEndsScanWithoutStop()
{
    startScan(OneChannel, 300);
    QVERIFY(finished->wait(WaitMs));
    QVERIFY(!scan->isScanning());
    // Long enough for a wrongly sent stop to be received, or for a pending request to time out and
    // show up in failed.
    QTest::qWait(ScanPeer::ReplyTimeoutMs);
    QCOMPARE(peer->requestCommands(), QList<quint8>{Command::ChannelScan});
    QVERIFY(failed->isEmpty());
}

void TestChannelScan::reportsOutsideTheScanIgnored()
{
    // A rescan right after a stop: the module answers the new start only after a late report
    // of the scan before, which must not count for the new one.
    startScan();
    scan->stop();
    // The peer must have the stop before its automatic answers are switched off below, because a
    // stop without an answer ends in a time-out failure.
    QVERIFY(peer->waitRequests(2));
    peer->autoReply = false;
    scan->start(OneChannel, 300);
    // waitRequests counts from the start of the test: start, stop and the second start make three.
    QVERIFY(peer->waitRequests(3));
    // Sent before the acknowledgement, so the new scan has to drop it. Were it counted, the first
    // result below would be 0x1111 and not 0x2222.
    peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex("11110b01c4")));
    // The acknowledgement, sent by hand with the write bit of the request it answers. From here on
    // reports belong to the new scan.
    peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindNormalResponse | 0x01));
    peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex("22220b01c4")));
    QVERIFY(results->wait(WaitMs));
    QCOMPARE(results->size(), 1);
    QCOMPARE(int(results->first().first().value<ScanResult>().networkNumber), 0x2222);

    // Reports after the scan's end are no one's.
    QVERIFY(finished->wait(WaitMs));
    peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex("33330b01c4")));
    QTest::qWait(ScanPeer::ReplyTimeoutMs);
    QCOMPARE(results->size(), 1);
    QVERIFY(failed->isEmpty());
}

// Each row is a frame that ends the scan. The column stopSent says whether the scan must still
// stop the module, and acknowledged whether the start is answered before the frame arrives or the
// frame itself is the answer.
void TestChannelScan::failures_data()
{
    QTest::addColumn<FrameProtocol>("frame");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stopSent");
    QTest::addColumn<bool>("acknowledged");

    // The module's refusal answers the start (write bit and all) in place of its acknowledgement.
    const FrameProtocol abnormal = ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindAbnormalResponse | 0x01,
                                                         QByteArray(1, char(DeviceError::InvalidArgument)));
    // Four data bytes where a report has five. The module is still scanning, so the failure has to
    // be followed by a stop.
    QTest::newRow("short report") << ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport,
                                                           hex("12340f01"))
                                  << QStringLiteral("命令数据错误！") << true << true;
    QTest::newRow("long report") << ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport,
                                                          hex("12340f01c400"))
                                 << QStringLiteral("命令数据错误！") << true << true;
    QTest::newRow("other command") << ScanPeer::moduleFrame(Command::BasicProperties,
                                                            FrameProtocol::KindActiveReport)
                                   << QStringLiteral("命令错误！") << true << true;
    // A refused start leaves no scan running on the module, so there is nothing to stop.
    QTest::newRow("abnormal response") << abnormal << abnormalResponseText(abnormal) << false << false;
    // The module gives up in the middle of its scan: it has stopped, no stop is sent.
    const FrameProtocol gaveUp = ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindAbnormalResponse,
                                                       QByteArray(1, char(DeviceError::Failed)));
    QTest::newRow("abnormal frame in the middle of the scan") << gaveUp << abnormalResponseText(gaveUp) << false << true;
}

void TestChannelScan::failures()
{
    QFETCH(FrameProtocol, frame);
    QFETCH(QString, message);
    QFETCH(bool, stopSent);
    QFETCH(bool, acknowledged);

    // Set before the start goes out; otherwise the peer would acknowledge a start that this row
    // wants refused.
    peer->autoReply = acknowledged;
    startScan();
    if (acknowledged) {
        // Reports count from the acknowledgement of the start on.
        auto *timer = scan->findChild<QTimer *>();
        QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), WaitMs);
    }
    peer->send(frame);
    QVERIFY(failed->wait(WaitMs));
    QCOMPARE(failed->first().first().toString(), message);
    // The stop that follows some failures must not lead to a second finished.
    QCOMPARE(finished->size(), 1);
    QVERIFY(!scan->isScanning());
    // Covers the whole reply time of a possible stop, so both a missing or surplus request and a
    // second failure would be visible below.
    QTest::qWait(ScanPeer::ReplyTimeoutMs);
    QCOMPARE(peer->requests.size(), stopSent ? 2 : 1);
    if (stopSent)
        QCOMPARE(peer->requests.last().cmd, Command::StopScan);
    QCOMPARE(failed->size(), 1);
}

void TestChannelScan::otherCommandWhileIdleFails()
{
    // No scan has started: a frame of another command is still wrong while the scan is there.
    peer->send(ScanPeer::moduleFrame(Command::BasicProperties, FrameProtocol::KindActiveReport));
    QVERIFY(failed->wait(WaitMs));
    QCOMPARE(failed->first().first().toString(), QStringLiteral("命令错误！"));
    QCOMPARE(finished->size(), 1);
    QVERIFY(!scan->isScanning());
    QVERIFY(peer->requests.isEmpty());
    // Reports of a scan that is not ours are no one's: no result, no failure.
    peer->send(ScanPeer::moduleFrame(Command::ChannelScan, FrameProtocol::KindActiveReport, hex("12340f01c4")));
    // Serves as a marker. Frames arrive in order, so once this one has raised the second failure,
    // the report sent before it has been handled too and results can be checked without a fixed
    // wait.
    peer->send(ScanPeer::moduleFrame(Command::BasicProperties, FrameProtocol::KindActiveReport));
    QTRY_COMPARE_WITH_TIMEOUT(failed->size(), 2, WaitMs);
    QVERIFY(results->isEmpty());
}

void TestChannelScan::unansweredStopIsReported()
{
    startScan();
    auto *timer = scan->findChild<QTimer *>();
    // The start has been answered by now, so the time-out further down can belong to the stop
    // alone.
    QTRY_VERIFY_WITH_TIMEOUT(timer->isActive(), WaitMs);
    peer->autoReply = false;
    scan->stop();
    QCOMPARE(finished->size(), 1);
    QVERIFY(failed->wait(WaitMs));
    QCOMPARE(failed->size(), 1);
    QCOMPARE(failed->first().first().toString(), QStringLiteral("命令%1超时").arg(commandName(Command::StopScan)));
    // The first finished came from stop() itself, the second accompanies the failure. Receivers
    // have to cope with finished while no scan is running.
    QCOMPARE(finished->size(), 2);
    QCOMPARE(peer->requestCommands(), (QList<quint8>{Command::ChannelScan, Command::StopScan}));
}

void TestChannelScan::noChannelsFailsAtOnce()
{
    // An empty mask is turned down inside start(): the failure and finished are checked without
    // running the event loop.
    scan->start(0, 506);
    QCOMPARE(failed->size(), 1);
    QCOMPARE(failed->first().first().toString(), QStringLiteral("请选择通道!"));
    QCOMPARE(finished->size(), 1);
    QVERIFY(!scan->isScanning());
    QTest::qWait(300);
    QVERIFY(peer->requests.isEmpty());
}

void TestChannelScan::timeoutNamesCommand()
{
    peer->autoReply = false;
    startScan();
    QVERIFY(failed->wait(WaitMs));
    QCOMPARE(failed->first().first().toString(), QStringLiteral("命令%1超时").arg(commandName(Command::ChannelScan)));
    QVERIFY(!scan->isScanning());
    // Unlike a refused start, an unanswered one is followed by a stop.
    QVERIFY(peer->waitRequests(2));
    QCOMPARE(peer->requests.last().cmd, Command::StopScan);
}

void TestChannelScan::lostLineEndsScan()
{
    startScan();
    peer->dropLine();
    QVERIFY(failed->wait(WaitMs));
    // The wording of a line error depends on the system, so the test asks just for some text.
    QVERIFY(!failed->first().first().toString().isEmpty());
    QCOMPARE(finished->size(), 1);
    QVERIFY(!scan->isScanning());
    // The port is gone: no stop is attempted, so no second failure follows.
    QTest::qWait(300);
    QCOMPARE(failed->size(), 1);
}

void TestChannelScan::destroyedDuringScanSendsStop()
{
    startScan();
    delete results;
    // Both pointers are set to null after their delete, so that cleanup() does not delete the
    // objects again.
    results = nullptr;
    delete scan;
    scan = nullptr;
    // The stop sent from the destructor must still reach the line after the scan is gone, which
    // works because the serial port belongs to the peer.
    QVERIFY(peer->waitRequests(2));
    QCOMPARE(peer->requests.last().cmd, Command::StopScan);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Queued signals and QSignalSpy can carry a FrameProtocol argument once the type is
    // registered, so this comes before any test runs.
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    TestChannelScan test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ChannelScan.moc"
