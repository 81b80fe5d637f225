// The link test models against a module played by the test over a socat pair: frames, the
// evaluation of replies, echoes and time-outs, the counters, the samples and the error paths.
#include "AbstractTestModel.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "MSerial.h"
#include "ModulePeer.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Upper limit for waits that normally end as soon as the awaited signal or state arrives; it does
// not slow a passing run.
constexpr int WaitMs = 10000;
const QByteArray Remote = QByteArray::fromHex("1a2b");

// One sampleAdded signal without its middle argument, which start() drops because no test compares
// it.
struct Sample
{
    int curve;
    double value;
};

// One run: the model, its reports and how the module answered.
struct Run
{
    std::unique_ptr<AbstractTestModel> model;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> failed;
    QList<Sample> samples;

    // Picks one curve out of the mixed samples in order of arrival, so an expected list reads
    // frame by frame.
    QList<double> values(int curve) const
    {
        QList<double> out;
        for (const Sample &s : samples) {
            if (s.curve == curve)
                out << s.value;
        }
        return out;
    }
};

// Settings that send a frame every 20 ms; the tests override single fields. A count of 0 means
// nothing to send, unless cyclic is set as in stopSendsNoMore().
TestSettings quickSettings(int count)
{
    TestSettings s;
    s.remoteAddress = Remote;
    s.packetCount = count;
    s.sendInterval = 20;
    // Long enough for a loaded machine; the cases that wait for a time-out set a short one.
    s.receiveTimeout = 3000;
    s.payload = QByteArray::fromHex("1122334455667788");
    return s;
}
}

class TestTestModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rssiRepliesAreCounted();
    void rssiTimeOutIsPlottedLowAndTheRunGoesOn();
    void echoCountsAcknowledgedAndReceivedApart();
    void fileIsSentInFrameSizeChunks();
    void abnormalReplyStopsTheRun();
    void stopSendsNoMore();
    void intervalLongerThanTimeOutStillSends();
    void nothingToSend_data();
    void nothingToSend();
    void badFile_data();
    void badFile();
    void closedPortStopsTheRun();

private:
    Run start(int mode, const TestSettings &settings);

    // Shared by all tests of the object and deleted with it, so the tests use different file
    // names; missing.bin is never created.
    QTemporaryDir dir;
    std::unique_ptr<ModulePeer> peer;
    std::unique_ptr<MSerial> serial;
};

void TestTestModels::initTestCase()
{
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
}

// Gives each test and data row a new peer without an answer function. A test that sets none
// therefore gets a module that stays silent.
void TestTestModels::init()
{
    peer = std::make_unique<ModulePeer>();
    QVERIFY(peer->start());
    serial = std::make_unique<MSerial>();
    QSignalSpy opened(serial.get(), &MSerial::serialOpen);
    SerialSettings settings;
    settings.portName = peer->port();
    serial->open(settings);
    QVERIFY(opened.wait(WaitMs));
}

void TestTestModels::cleanup()
{
    // The serial side has the peer's port open, so it goes first.
    serial.reset();
    peer.reset();
}

// Creates the model, connects the spies and takes the first step if configure() accepts the
// settings. The spies come before configure() and step() so that signals emitted directly inside
// those calls are recorded too; nothingToSend() relies on that.
Run TestTestModels::start(int mode, const TestSettings &settings)
{
    Run run;
    run.model.reset(AbstractTestModel::create(mode, serial.get()));
    run.finished = std::make_unique<QSignalSpy>(run.model.get(), &AbstractTestModel::finished);
    run.failed = std::make_unique<QSignalSpy>(run.model.get(), &AbstractTestModel::failed);
    QList<Sample> *samples = &run.samples;
    connect(run.model.get(), &AbstractTestModel::sampleAdded, run.model.get(),
            [samples](int curve, double, double value) { samples->append({curve, value}); });
    if (run.model->configure(settings) == 0)
        run.model->step();
    return run;
}

// The two levels are signed bytes: 0xC4 is 196 - 256 = -60 and belongs to the local curve, while
// the data byte d0 is 208 - 256 = -48 and belongs to the remote one.
void TestTestModels::rssiRepliesAreCounted()
{
    peer->setAnswer([](ModulePeer &p, const FrameProtocol &request) {
        p.send(ModulePeer::reply(request, FrameProtocol::KindNormalResponse, QByteArray::fromHex("d0"), 0xC4, true));
    });
    Run run = start(AbstractTestModel::Rssi, quickSettings(3));
    // Connecting after the first step loses nothing, since replies are only read once the event
    // loop runs in wait(). Hence all three updates are expected.
    QSignalSpy statistics(run.model.get(), &AbstractTestModel::statisticsChanged);
    QVERIFY(run.finished->wait(WaitMs));

    QCOMPARE(peer->requests().size(), 3);
    for (const FrameProtocol &request : peer->requests()) {
        QCOMPARE(int(request.cmd), 0x14);
        QCOMPARE(int(request.frameType), 0);
        QCOMPARE(int(request.commType), 0);
        QCOMPARE(request.addresses, QList<QByteArray>{Remote});
        QVERIFY(request.data.isEmpty());
        QCOMPARE(int(request.infoFlag), 0);
    }
    QCOMPARE(run.model->sentCount(), 3);
    QCOMPARE(run.model->receivedCount(), 3);
    QCOMPARE(run.model->successRate(), 100.0);
    QCOMPARE(run.values(AbstractTestModel::LocalRssiCurve), (QList<double>{-60, -60, -60}));
    QCOMPARE(run.values(AbstractTestModel::RemoteRssiCurve), (QList<double>{-48, -48, -48}));
    QCOMPARE(run.values(AbstractTestModel::SuccessCurve), (QList<double>{100, 100, 100}));
    QCOMPARE(statistics.size(), 3);
    // State after the first of three frames; the last value is the success rate, 1 of 1.
    QCOMPARE(statistics.first(), (QList<QVariant>{1, 0, 1, 100.0}));
    QVERIFY(run.failed->isEmpty());
}

void TestTestModels::rssiTimeOutIsPlottedLowAndTheRunGoesOn()
{
    peer->setAnswer([](ModulePeer &p, const FrameProtocol &request) {
        // The peer has already logged the current request when it calls the answer function, so
        // the size is 1 for the first frame, which stays unanswered, and 2 for the second.
        if (p.requests().size() > 1)
            p.send(ModulePeer::reply(request, FrameProtocol::KindNormalResponse, QByteArray::fromHex("d0"), 0xC4, true));
    });
    TestSettings settings = quickSettings(2);
    // The first frame waits this out in full, so it is kept short.
    settings.receiveTimeout = 300;
    Run run = start(AbstractTestModel::Rssi, settings);
    QVERIFY(run.finished->wait(WaitMs));
    QCOMPARE(peer->requests().size(), 2);
    // A time-out is plotted as -150 on both level curves instead of leaving a gap. The success
    // rate is taken after each frame: 0 of 1 gives 0, then 1 of 2 gives 50.
    QCOMPARE(run.values(AbstractTestModel::LocalRssiCurve), (QList<double>{-150, -60}));
    QCOMPARE(run.values(AbstractTestModel::RemoteRssiCurve), (QList<double>{-150, -48}));
    QCOMPARE(run.values(AbstractTestModel::SuccessCurve), (QList<double>{0, 50}));
    QCOMPARE(run.model->receivedCount(), 1);
}

// Acknowledgement and echo are two different frames: the normal reply raises acknowledgedCount(),
// an echo with identical data raises receivedCount().
void TestTestModels::echoCountsAcknowledgedAndReceivedApart()
{
    // Frame 1: accepted and echoed; frame 2: accepted, echoed with other data; frame 3: accepted, never echoed.
    peer->setAnswer([](ModulePeer &p, const FrameProtocol &request) {
        p.send(ModulePeer::reply(request, FrameProtocol::KindNormalResponse));
        const int n = p.requests().size();
        if (n == 1)
            p.send(ModulePeer::echo(request, request.data, -40));
        else if (n == 2)
            p.send(ModulePeer::echo(request, request.data + "x", -45));
    });
    TestSettings settings = quickSettings(3);
    // Frame 3 never gets its echo, and the run can only finish after this time has passed.
    settings.receiveTimeout = 1000;
    Run run = start(AbstractTestModel::LoadData, settings);
    QSignalSpy statistics(run.model.get(), &AbstractTestModel::statisticsChanged);
    QVERIFY(run.finished->wait(WaitMs));

    QCOMPARE(peer->requests().size(), 3);
    for (const FrameProtocol &request : peer->requests()) {
        QCOMPARE(int(request.cmd), 0x10);
        QCOMPARE(int(request.frameType), 1);
        QCOMPARE(request.addresses, QList<QByteArray>{Remote});
        QCOMPARE(request.data, QByteArray::fromHex("1122334455667788"));
    }
    QCOMPARE(run.model->sentCount(), 3);
    QCOMPARE(run.model->acknowledgedCount(), 3);
    QCOMPARE(run.model->receivedCount(), 1);
    // The echo with other data is plotted, only not counted; the missing one is plotted low.
    QCOMPARE(run.values(AbstractTestModel::LocalRssiCurve), (QList<double>{-40, -45, -150}));
    // This mode yields no remote level, so that curve stays empty rather than being filled with
    // low values.
    QVERIFY(run.values(AbstractTestModel::RemoteRssiCurve).isEmpty());
    QCOMPARE(statistics.size(), 3);
    // The rate rests on matching echoes, not on acknowledgements: 1 of 3, although all three
    // frames were accepted. The missing echo still produces its statistics update.
    QCOMPARE(statistics.last().at(3).toDouble(), 100.0 / 3);
}

void TestTestModels::fileIsSentInFrameSizeChunks()
{
    QByteArray contents;
    // The values run 0, 7, 14 and so on modulo 256, so a swapped or repeated block would show when
    // the requests are joined again.
    for (int i = 0; i < 300; ++i)
        contents.append(char(i * 7));
    QFile file(dir.filePath(QStringLiteral("payload.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // Closing writes out buffered data, so the model finds all 300 bytes.
    file.close();

    peer->setAnswer([](ModulePeer &p, const FrameProtocol &request) {
        p.send(ModulePeer::reply(request, FrameProtocol::KindNormalResponse));
        p.send(ModulePeer::echo(request, request.data, -50));
    });
    // The packet count of 1 does not limit a file run; the file's length decides how many frames
    // are sent.
    TestSettings settings = quickSettings(1);
    settings.filePath = file.fileName();
    settings.frameSize = 128;
    Run run = start(AbstractTestModel::LoadFile, settings);
    QVERIFY(run.finished->wait(WaitMs));

    QList<int> sizes;
    QByteArray sent;
    for (const FrameProtocol &request : peer->requests()) {
        sizes << request.data.size();
        sent += request.data;
    }
    // 300 bytes in blocks of 128 make two full frames and a rest of 44, which is sent at its own
    // length without padding.
    QCOMPARE(sizes, (QList<int>{128, 128, 44}));
    QCOMPARE(sent, contents);
    QCOMPARE(run.model->receivedCount(), 3);
    QCOMPARE(run.finished->size(), 1);
}

// A refusal by the module ends the run at the first of five frames, unlike a time-out, which lets
// it go on.
void TestTestModels::abnormalReplyStopsTheRun()
{
    peer->setAnswer([](ModulePeer &p, const FrameProtocol &request) {
        p.send(ModulePeer::reply(request, FrameProtocol::KindAbnormalResponse, QByteArray(1, char(DeviceError::NoRemote))));
    });
    Run run = start(AbstractTestModel::LoadData, quickSettings(5));
    QVERIFY(run.failed->wait(WaitMs));
    // Rebuilds the frame the peer sent, so the message is compared with the text for that very
    // reply.
    const FrameProtocol abnormal = ModulePeer::reply(peer->requests().first(), FrameProtocol::KindAbnormalResponse,
                                                     QByteArray(1, char(DeviceError::NoRemote)));
    QCOMPARE(run.failed->first().first().toString(), abnormalResponseText(abnormal));
    QVERIFY(run.model->isStopped());
    // 300 ms is fifteen send intervals, enough for a run that went on to show another request. A
    // failed run must not report finished as well.
    QTest::qWait(300);
    QCOMPARE(peer->requests().size(), 1);
    QVERIFY(run.finished->isEmpty());
}

void TestTestModels::stopSendsNoMore()
{
    // The echo comes late; the run is stopped while it is on its way and still counts it.
    peer->setAnswer([](ModulePeer &p, const FrameProtocol &request) {
        p.send(ModulePeer::reply(request, FrameProtocol::KindNormalResponse));
        // The request is copied because the reference is gone when the timer fires 150 ms later.
        // The peer can be held by reference, as the test waits for the echoes before cleanup()
        // deletes it.
        QTimer::singleShot(150, [&p, request] { p.send(ModulePeer::echo(request, request.data, -50)); });
    });
    TestSettings settings = quickSettings(0);
    // With cyclic set, the count of 0 does not end the run, so stopRun() is what ends it.
    settings.cyclic = true;
    Run run = start(AbstractTestModel::LoadData, settings);
    // The second request has just arrived here and its echo is still up to 150 ms away, which puts
    // stopRun() between sending and receiving.
    QTRY_COMPARE_WITH_TIMEOUT(peer->requests().size(), 2, WaitMs);
    run.model->stopRun();
    QTRY_COMPARE_WITH_TIMEOUT(run.model->receivedCount(), 2, WaitMs);
    // Twenty send intervals without a third request show that sending has ended. Stopping by hand
    // emits neither finished nor failed.
    QTest::qWait(400);
    QCOMPARE(peer->requests().size(), 2);
    QCOMPARE(run.model->sentCount(), 2);
    QVERIFY(run.finished->isEmpty());
    QVERIFY(run.failed->isEmpty());
}

// The interval of 250 ms outlasts the time-out of 100 ms. Each of the three frames must still be
// sent and counted as lost once, giving three samples of -150 and a rate of 0.
void TestTestModels::intervalLongerThanTimeOutStillSends()
{
    // Nothing answers: every frame waits its own time-out, however long the interval.
    TestSettings settings = quickSettings(3);
    settings.sendInterval = 250;
    settings.receiveTimeout = 100;
    Run run = start(AbstractTestModel::LoadData, settings);
    QVERIFY(run.finished->wait(WaitMs));
    QCOMPARE(peer->requests().size(), 3);
    QCOMPARE(run.model->sentCount(), 3);
    QCOMPARE(run.model->receivedCount(), 0);
    QCOMPARE(run.values(AbstractTestModel::LocalRssiCurve), (QList<double>{-150, -150, -150}));
    QCOMPARE(run.values(AbstractTestModel::SuccessCurve), (QList<double>{0, 0, 0}));
}

void TestTestModels::nothingToSend_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("RSSI, count 0") << int(AbstractTestModel::Rssi);
    QTest::newRow("payload echo, count 0") << int(AbstractTestModel::LoadData);
    QTest::newRow("empty file") << int(AbstractTestModel::LoadFile);
}

// Every row gets both a count of 0 and an empty file; the mode decides which of the two leaves the
// run without frames.
void TestTestModels::nothingToSend()
{
    QFETCH(int, mode);
    QFile empty(dir.filePath(QStringLiteral("empty.bin")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    TestSettings settings = quickSettings(0);
    settings.filePath = empty.fileName();
    Run run = start(mode, settings);
    // Checked without waiting, so finished must already have been emitted inside start(), and
    // exactly once.
    QCOMPARE(run.finished->size(), 1);
    QTest::qWait(200);
    QVERIFY(peer->requests().isEmpty());
    // With no frame sent the rate must be 0 and not the result of dividing zero by zero.
    QCOMPARE(run.model->successRate(), 0.0);
}

// The message column holds how the error text begins. When opening fails, the system's own reason
// follows the colon; its wording varies, so it is not compared.
void TestTestModels::badFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("none chosen") << QString() << QStringLiteral("请选择测试发送文件！");
    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    QTest::newRow("missing") << missing << QStringLiteral("打开%1失败:").arg(missing);
    QTest::newRow("a folder") << dir.path() << QStringLiteral("打开%1失败:").arg(dir.path());
}

void TestTestModels::badFile()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    // Built directly instead of through start(), because the return value of configure() is itself
    // under test and no step may follow.
    std::unique_ptr<AbstractTestModel> model(AbstractTestModel::create(AbstractTestModel::LoadFile, serial.get()));
    TestSettings settings = quickSettings(1);
    settings.filePath = path;
    QCOMPARE(model->configure(settings), -1);
    QVERIFY2(model->errorText().startsWith(message), qPrintable(model->errorText()));
    // With a path given, something must follow the colon. The text for an empty path is complete
    // in itself, so it is left out of this check.
    if (!path.isEmpty())
        QVERIFY(model->errorText().size() > message.size());
    QVERIFY(model->isStopped());
}

// The model is created on a port that is already closed, so the error shows up at the first send
// rather than in configure().
void TestTestModels::closedPortStopsTheRun()
{
    serial->close();
    QTRY_VERIFY_WITH_TIMEOUT(!serial->isOpen(), WaitMs);
    Run run = start(AbstractTestModel::Rssi, quickSettings(3));
    // wait() needs a signal that comes after start() has returned, so the failure has to be
    // reported through the event loop and not inside step().
    QVERIFY(run.failed->wait(WaitMs));
    QCOMPARE(run.failed->first().first().toString(), QStringLiteral("串口没打开!"));
    QCOMPARE(run.failed->size(), 1);
    QVERIFY(run.model->isStopped());
    // A frame that could not be handed to the port does not count as sent.
    QCOMPARE(run.model->sentCount(), 0);
}

QTEST_GUILESS_MAIN(TestTestModels)
#include "tst_testmodels.moc"
