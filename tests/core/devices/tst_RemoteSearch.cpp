// The remote search without any window, against a local module played by the test on a socat
// pair: which reports become found devices, which abnormal replies end the search, and that
// reports of modules still answering count after the progress until the next search.
#include "RemoteSearch.h"

#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "MSerial.h"
#include "ModulePeer.h"
#include "SerialData.h"
#include "SerialSettings.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// The module gives this as its own address when it answers Command::LocalAddress in init(), so a
// report carrying 1234 stands for the local module and must not be listed.
const QByteArray LocalShort = QByteArray::fromHex("1234");
const QByteArray Broadcast = QByteArray::fromHex("ffff");
const QByteArray RemoteA = QByteArray::fromHex("2c21");
const QByteArray RemoteB = QByteArray::fromHex("2c22");
// Long enough that the progress never ends by itself while a case runs.
constexpr int LongSearchMs = 600000;

// Keeps the order and any duplicates of the reports, so comparing the result with an expected list
// also catches a module listed twice or in the wrong place.
QList<QByteArray> shortAddresses(const QList<FrameProtocol> &reports)
{
    QList<QByteArray> addresses;
    for (const FrameProtocol &report : reports)
        addresses << report.firstAddress();
    return addresses;
}
}

class TestRemoteSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reportsListed_data();
    void reportsListed();
    void abnormalRepliesEndTheSearch_data();
    void abnormalRepliesEndTheSearch();
    void lateReportsAreListed_data();
    void lateReportsAreListed();
    void newSearchForgetsTheOld();
    void closedReportsTakeNoMore();

private:
    // Starts a search and waits for the broadcast; the module answers it with answers.
    bool startSearch(const QList<FrameProtocol> &answers, int durationMs = LongSearchMs);
    // Sends reports from the module and waits until the program has seen them all.
    bool sendReports(const QList<FrameProtocol> &reports);

    std::unique_ptr<ModulePeer> module;
    std::unique_ptr<MSerial> serial;
    std::unique_ptr<RemoteSearch> search;
    QList<FrameProtocol> broadcastAnswers;
};

// Signal spies and queued connections can only carry argument types that the meta-object system
// knows, so both types are registered before the first signal is watched.
void TestRemoteSearch::initTestCase()
{
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
}

// Runs before each test function and each data row, so no row inherits found devices or open ports
// from another. The module has to start first because its port() is what the serial side opens.
void TestRemoteSearch::init()
{
    module.reset(new ModulePeer);
    QVERIFY(module->start());
    broadcastAnswers.clear();
    // The answer function reads broadcastAnswers when a request arrives, not when it is installed.
    // That lets startSearch() choose the answers later without replacing the function.
    module->setAnswer([this](ModulePeer &peer, const FrameProtocol &request) {
        if (request.cmd == Command::LocalAddress)
            peer.send(ModulePeer::reply(request, FrameProtocol::KindNormalResponse, QByteArray(1, 2) + LocalShort));
        else if (request.cmd == Command::Search)
            for (const FrameProtocol &frame : broadcastAnswers)
                peer.send(frame);
    });
    serial.reset(new MSerial);
    // The spy is connected before open() is called, so the signal is recorded however early it
    // comes.
    QSignalSpy opened(serial.get(), &MSerial::serialOpen);
    SerialSettings settings;
    settings.portName = module->port();
    settings.timeout = TestEnv::ReplyTimeoutMs;
    serial->open(settings);
    QVERIFY(opened.wait(TestEnv::WaitMs));
    search.reset(new RemoteSearch(serial.get()));
}

void TestRemoteSearch::cleanup()
{
    // Torn down from the user to the used: the search works on a raw pointer to serial, and serial
    // has the module's port open.
    search.reset();
    serial.reset();
    module.reset();
}

// Returns true once the module has received the broadcast, which must be the second request of the
// search and go to ffff. It does not wait for the answers to be heard, so callers wait for their
// effect themselves.
bool TestRemoteSearch::startSearch(const QList<FrameProtocol> &answers, int durationMs)
{
    // Set before start(), because the module sends these frames as soon as the broadcast reaches
    // it. Clearing the request log makes index 1 below belong to this search even when an earlier
    // one ran in the same test.
    broadcastAnswers = answers;
    module->clearRequests();
    search->start(durationMs);
    if (!module->waitRequests(2))
        return false;
    const FrameProtocol broadcast = module->requests().at(1);
    return broadcast.cmd == Command::Search && broadcast.firstAddress() == Broadcast;
}

// Waits on the frames the serial side has delivered rather than on deviceFound, so it also works
// for reports the search ignores. After it returns true, a missing entry in found() means the
// report was rejected, not that it is still under way.
bool TestRemoteSearch::sendReports(const QList<FrameProtocol> &reports)
{
    QSignalSpy frames(serial.get(), &MSerial::serialFrame);
    for (const FrameProtocol &report : reports)
        module->send(report);
    // The search hears each frame before this spy does.
    return QTest::qWaitFor([&] { return frames.size() >= reports.size(); }, TestEnv::WaitMs);
}

// Each row gives the reports sent and the short addresses expected in found(), in order of
// arrival. The number of expected addresses is also the number of deviceFound signals.
void TestRemoteSearch::reportsListed_data()
{
    QTest::addColumn<QList<FrameProtocol>>("reports");
    QTest::addColumn<QList<QByteArray>>("listed");

    const QByteArray router(1, 1);
    QTest::newRow("reports of 0x18")
        << QList<FrameProtocol>{ModulePeer::report(0x18, {RemoteA}, router), ModulePeer::report(0x18, {RemoteB}, router)}
        << QList<QByteArray>{RemoteA, RemoteB};
    // The first report carries two addresses. Only the leading 2c21 identifies the device; the
    // eight-byte one adds no second entry.
    QTest::newRow("reports of 0x06")
        << QList<FrameProtocol>{ModulePeer::report(0x06, {RemoteA, QByteArray::fromHex("0011223344556677")}, router),
                                ModulePeer::report(0x06, {RemoteB}, router)}
        << QList<QByteArray>{RemoteA, RemoteB};
    QTest::newRow("the local module answers with the broadcast address")
        << QList<FrameProtocol>{ModulePeer::report(0x18, {Broadcast}, router), ModulePeer::report(0x18, {RemoteA}, router)}
        << QList<QByteArray>{RemoteA};
    // Both frames carry the address that init() hands out as the module's own, so neither command
    // may list it.
    QTest::newRow("the local module answers with its own address")
        << QList<FrameProtocol>{ModulePeer::report(0x06, {LocalShort}, router), ModulePeer::report(0x18, {LocalShort}, router)}
        << QList<QByteArray>{};
    // The second report repeats an address already found under another command: two frames go in,
    // one entry and one deviceFound come out.
    QTest::newRow("one module reporting with both commands")
        << QList<FrameProtocol>{ModulePeer::report(0x18, {RemoteA}, router), ModulePeer::report(0x06, {RemoteA}, router)}
        << QList<QByteArray>{RemoteA};
    // Two separate reasons to ignore a report: 0x0F is a foreign command despite its valid
    // address, and the 0x18 frame has no address to list.
    QTest::newRow("reports of other commands and without address")
        << QList<FrameProtocol>{ModulePeer::report(0x0F, {RemoteA}, router), ModulePeer::report(0x18, {}, router)}
        << QList<QByteArray>{};
}

void TestRemoteSearch::reportsListed()
{
    QFETCH(QList<FrameProtocol>, reports);
    QFETCH(QList<QByteArray>, listed);

    QSignalSpy found(search.get(), &RemoteSearch::deviceFound);
    // The broadcast gets no answer here, so whatever is found comes from sendReports().
    QVERIFY(startSearch({}));
    QVERIFY(sendReports(reports));
    QCOMPARE(shortAddresses(search->found()), listed);
    QCOMPARE(found.size(), listed.size());
    QVERIFY(search->isSearching());
}

// Each frame is a copy of the one before with a few fields changed. The second adds only an
// address; the third keeps that address and changes the command and the error code.
void TestRemoteSearch::abnormalRepliesEndTheSearch_data()
{
    QTest::addColumn<FrameProtocol>("abnormal");

    FrameProtocol unsupported;
    unsupported.frameType = FrameProtocol::KindAbnormalResponse | 0x01;
    unsupported.cmd = Command::Search;
    unsupported.data = QByteArray(1, char(DeviceError::Unsupported));
    // The local module refuses the broadcast without its address.
    QTest::newRow("0x18 refused without an address") << unsupported;
    FrameProtocol fromRemote = unsupported;
    fromRemote.addresses = {RemoteA};
    QTest::newRow("0x18 refused by a remote") << fromRemote;
    FrameProtocol addressRefused = fromRemote;
    addressRefused.cmd = Command::LocalAddress;
    addressRefused.data = QByteArray(1, char(DeviceError::Failed));
    QTest::newRow("abnormal 0x06 during the search") << addressRefused;
}

void TestRemoteSearch::abnormalRepliesEndTheSearch()
{
    QFETCH(FrameProtocol, abnormal);

    QSignalSpy failed(search.get(), &RemoteSearch::failed);
    QSignalSpy finished(search.get(), &RemoteSearch::finished);
    // The report goes out ahead of the abnormal frame, so RemoteA is already found when the search
    // ends and must survive the failure.
    QVERIFY(startSearch({ModulePeer::report(0x18, {RemoteA}, QByteArray(1, 1)), abnormal}));
    QVERIFY(failed.wait(TestEnv::WaitMs));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), abnormalResponseText(abnormal));
    // Nothing waits for finished separately: it has to be emitted in the same pass as failed,
    // once, with false for a search that did not run to its end.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!search->isSearching());
    // An ended search takes no more reports.
    QVERIFY(sendReports({ModulePeer::report(0x18, {RemoteB}, QByteArray(1, 1))}));
    QCOMPARE(shortAddresses(search->found()), QList<QByteArray>{RemoteA});
}

// Covers both ways a search ends without an error; finished carries false after stop() and true
// when the time ran out.
void TestRemoteSearch::lateReportsAreListed_data()
{
    QTest::addColumn<bool>("pressStop");
    QTest::newRow("after stop") << true;
    QTest::newRow("after the progress ran out") << false;
}

void TestRemoteSearch::lateReportsAreListed()
{
    QFETCH(bool, pressStop);

    QSignalSpy finished(search.get(), &RemoteSearch::finished);
    // With stop() the duration must be too long to matter; otherwise twenty ticks let the progress
    // run out soon.
    QVERIFY(startSearch({ModulePeer::report(0x18, {RemoteA}, QByteArray(1, 0))},
                        pressStop ? LongSearchMs : 20 * RemoteSearch::TickMs));
    // RemoteA has to be in the list before stop(), so that the later count of 2 can only come from
    // the late report.
    QTRY_COMPARE_WITH_TIMEOUT(search->found().size(), 1, TestEnv::WaitMs);
    if (pressStop)
        search->stop();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, TestEnv::WaitMs);
    QCOMPARE(finished.first().first().toBool(), !pressStop);
    QVERIFY(!search->isSearching());
    // A module that answers late, as a slow one does, long after the progress is over.
    module->sendLater(ModulePeer::report(0x06, {RemoteB}, QByteArray(1, 2)), TestEnv::QuietMs);
    QTRY_COMPARE_WITH_TIMEOUT(search->found().size(), 2, TestEnv::WaitMs);
    QCOMPARE(shortAddresses(search->found()), (QList<QByteArray>{RemoteA, RemoteB}));
    // The late report extends the list but must not announce the end a second time.
    QCOMPARE(finished.size(), 1);
}

// stop() leaves the list as it is; the next start() is what empties it.
void TestRemoteSearch::newSearchForgetsTheOld()
{
    QVERIFY(startSearch({ModulePeer::report(0x18, {RemoteA}, QByteArray(1, 0))}));
    QTRY_COMPARE_WITH_TIMEOUT(search->found().size(), 1, TestEnv::WaitMs);
    search->stop();
    QVERIFY(startSearch({ModulePeer::report(0x18, {RemoteB}, QByteArray(1, 0))}));
    // A RemoteA left over from the first search would also give a size of 1, so the address
    // comparison below is what proves the list was emptied.
    QTRY_COMPARE_WITH_TIMEOUT(search->found().size(), 1, TestEnv::WaitMs);
    QCOMPARE(shortAddresses(search->found()), QList<QByteArray>{RemoteB});
}

// The counterpart of lateReportsAreListed(): after stop() alone reports still count, after
// closeReports() they no longer do.
void TestRemoteSearch::closedReportsTakeNoMore()
{
    QVERIFY(startSearch({}));
    // Reports already on the line when the reports close still count.
    module->send(ModulePeer::report(0x18, {RemoteA}, QByteArray(1, 0)));
    QVERIFY(QTest::qWaitFor([this] { return !search->found().isEmpty(); }, TestEnv::WaitMs));
    search->stop();
    search->closeReports();
    // Waiting until the serial side has delivered the frame makes the unchanged list meaningful; a
    // check right after sending would pass even if RemoteB were accepted later.
    QVERIFY(sendReports({ModulePeer::report(0x18, {RemoteB}, QByteArray(1, 0))}));
    QCOMPARE(shortAddresses(search->found()), QList<QByteArray>{RemoteA});
}

QTEST_GUILESS_MAIN(TestRemoteSearch)
#include "tst_RemoteSearch.moc"
