// Requests through their handles against a module played by the test on a socat pair: each
// ends exactly once, by the one matching rule, within its own time-out.
#include "CommandRequest.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "ModulePeer.h"
#include "SerialData.h"
#include "SerialLineLoss.h"
#include "SerialSettings.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// The "other address" row of matching() uses 2c22, which differs from this address in its last
// byte alone, so a match has to compare the whole address.
const QByteArray Remote = QByteArray::fromHex("2c21");
// Milliseconds. init() puts it in the port's settings, and matching() and readWriteBit() pass -1
// instead of a time-out of their own. Rows that end in TimedOut wait this long, so a larger value
// slows the whole test.
constexpr int ShortTimeout = 400;

// Builds the command 0x25 that the tests send. A write carries the one data byte 07 and a read
// carries none, so the two differ in the read/write bit and in their data.
FrameProtocol request(bool write, const QByteArray &address = Remote)
{
    FrameProtocol frame = write ? FrameProtocol::writeRequest(0x25, address) : FrameProtocol::readRequest(0x25, address);
    if (write)
        frame.data = QByteArray::fromHex("07");
    return frame;
}
}

// Each test runs on a module and a port of its own: init() builds the pair and opens the line,
// cleanup() takes both down. What the module does with a request is set per test by setAnswer();
// without it the module stays silent, which the tests on closing and cancelling depend on.
class tst_CommandPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void matching_data();
    void matching();
    void readWriteBit_data();
    void readWriteBit();
    void lateReplyAnswersNothing();
    void lineClosedWithRequestsQueued();
    void slowReplyWithFramePattern_data();
    void slowReplyWithFramePattern();
    void callerNeverBlocked();
    void withdrawnWhenHandleGoes();

private:
    // Waits until the handle has ended; false after the bound.
    static bool ended(CommandRequest *handle)
    {
        // qWaitFor runs the event loop while it waits, so replies and timers are handled
        // meanwhile. WaitMs has to be longer than ShortTimeout, or the rows that expect TimedOut
        // would give up before the request does.
        return QTest::qWaitFor([handle] { return handle->isDone(); }, TestEnv::WaitMs);
    }

    // Declared before serial, so that the port is destroyed first here too, as in cleanup().
    std::unique_ptr<ModulePeer> module;
    std::unique_ptr<MSerial> serial;
};

void tst_CommandPath::initTestCase()
{
    // Both types travel as signal arguments. Registering them lets such signals be queued between
    // threads and recorded by QSignalSpy.
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
}

void tst_CommandPath::init()
{
    // The module has to be started first, since its port() is the name the settings need.
    module.reset(new ModulePeer);
    QVERIFY(module->start());
    serial.reset(new MSerial);
    QSignalSpy opened(serial.get(), &MSerial::serialOpen);
    SerialSettings settings;
    settings.portName = module->port();
    settings.timeout = ShortTimeout;
    serial->open(settings);
    // wait() counts only signals that arrive after it is called, so this relies on serialOpen
    // coming from the event loop and not from within open().
    QVERIFY(opened.wait(TestEnv::WaitMs));
}

void tst_CommandPath::cleanup()
{
    // The port goes before the module; the other way round it would see its line lost during the
    // teardown.
    serial.reset();
    module.reset();
}

// Each row gives the request's direction, the frames the module sends back for it, and the
// outcome. The wrong answers differ from a right one in a single respect, so a row that fails
// points at the rule that broke.
void tst_CommandPath::matching_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QList<FrameProtocol>>("answers");
    QTest::addColumn<int>("outcome");

    const FrameProtocol read = request(false);
    const FrameProtocol written = request(true);
    // Same command and address as the read; the kind alone marks it as no answer.
    FrameProtocol report = ModulePeer::reply(read, FrameProtocol::KindActiveReport, QByteArray::fromHex("07"));
    FrameProtocol otherAddress = ModulePeer::reply(read, FrameProtocol::KindNormalResponse);
    otherAddress.addresses = {QByteArray::fromHex("2c22")};
    FrameProtocol command = ModulePeer::reply(read, FrameProtocol::KindCommand);

    QTest::newRow("normal reply") << false << QList<FrameProtocol>{ModulePeer::reply(read, FrameProtocol::KindNormalResponse)}
                                  << int(CommandRequest::Replied);
    QTest::newRow("abnormal reply") << true
                                    << QList<FrameProtocol>{ModulePeer::reply(written, FrameProtocol::KindAbnormalResponse,
                                                                              QByteArray::fromHex("05"))}
                                    << int(CommandRequest::Abnormal);
    QTest::newRow("active report of the same command, then nothing")
        << false << QList<FrameProtocol>{report} << int(CommandRequest::TimedOut);
    QTest::newRow("a command frame of the same code") << false << QList<FrameProtocol>{command} << int(CommandRequest::TimedOut);
    // Command, address and kind all fit here. The read/write bit is what rules the frame out, and
    // the next row checks the same the other way round.
    QTest::newRow("reply to a read for a write") << true << QList<FrameProtocol>{ModulePeer::reply(read, FrameProtocol::KindNormalResponse)}
                                                 << int(CommandRequest::TimedOut);
    QTest::newRow("reply to a write for a read") << false << QList<FrameProtocol>{ModulePeer::reply(written, FrameProtocol::KindNormalResponse)}
                                                 << int(CommandRequest::TimedOut);
    QTest::newRow("other address") << false << QList<FrameProtocol>{otherAddress} << int(CommandRequest::TimedOut);
    // The report must neither end the request nor use up its chance: the reply behind it still has
    // to be taken.
    QTest::newRow("report before the reply") << false
                                             << QList<FrameProtocol>{report, ModulePeer::reply(read, FrameProtocol::KindNormalResponse)}
                                             << int(CommandRequest::Replied);
}

void tst_CommandPath::matching()
{
    QFETCH(bool, write);
    QFETCH(QList<FrameProtocol>, answers);
    QFETCH(int, outcome);

    // The list is captured by value because the module keeps this function until cleanup(), after
    // the locals of this test are gone.
    module->setAnswer([answers](ModulePeer &peer, const FrameProtocol &) {
        for (const FrameProtocol &frame : answers)
            peer.send(frame);
    });
    QSignalSpy frames(serial.get(), &MSerial::serialFrame);
    CommandRequest *handle = serial->request(request(write), -1, this);
    // The spy is connected after request() has returned, so the count of one below also shows that
    // done is not emitted from within request().
    QSignalSpy done(handle, &CommandRequest::done);
    QVERIFY(ended(handle));
    QCOMPARE(int(handle->outcome()), outcome);
    // Every frame is still reported on the line, answer or not.
    QTRY_COMPARE(frames.size(), answers.size());
    // An abnormal reply counts as answered too: it hands over its frame, but with an error text,
    // where a normal reply must leave the text empty.
    if (handle->isAnswered()) {
        // In every answered row the matching frame is the last one sent. A new row with frames
        // behind the reply would need another comparison.
        QCOMPARE(handle->reply(), answers.last());
        QCOMPARE(handle->errorString().isEmpty(), outcome == CommandRequest::Replied);
    } else {
        QCOMPARE(handle->errorString(), CommandRequest::timeoutText(0x25));
    }
    // Exactly once.
    QTest::qWait(2 * ShortTimeout);
    // Two more time-outs of 400 ms have passed since the end, so a timer left running after the
    // reply would have emitted a second done by now.
    QCOMPARE(done.size(), 1);
    delete handle;
}

void tst_CommandPath::readWriteBit_data()
{
    // The column write is the direction of the request; the module replies with the opposite bit.
    // The column answered says whether such a reply may still end the request.
    QTest::addColumn<int>("cmd");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("answered");

    // Commands sent one way only are answered whatever bit the reply carries.
    QTest::newRow("reset") << 0x11 << true << true;
    QTest::newRow("factory restore") << 0x12 << true << true;
    QTest::newRow("upgrade start") << 0x1C << true << true;
    QTest::newRow("upgrade chunk") << 0x1D << true << true;
    QTest::newRow("upgrade end") << 0x1E << true << true;
    QTest::newRow("link test echo") << 0x10 << true << true;
    QTest::newRow("scan start") << 0x83 << true << true;
    QTest::newRow("scan stop") << 0x84 << true << true;
    QTest::newRow("basic properties, reply with the bit set") << 0x0F << false << true;
    QTest::newRow("local address, reply with the bit set") << 0x06 << false << true;
    // A property command is read and written: the bit tells the two answers apart.
    QTest::newRow("property write") << 0x25 << true << false;
    QTest::newRow("property read") << 0x25 << false << false;
    QTest::newRow("join time write") << 0x29 << true << false;
    // The log-in is read, then written: a late read reply must not accept a wrong password.
    QTest::newRow("log-in write") << 0x19 << true << false;
    QTest::newRow("log-in read") << 0x19 << false << false;
}

void tst_CommandPath::readWriteBit()
{
    QFETCH(int, cmd);
    QFETCH(bool, write);
    QFETCH(bool, answered);

    // The module answers with the other read/write bit than the request's.
    module->setAnswer([](ModulePeer &peer, const FrameProtocol &frame) {
        // The reply is built to fit the request and then has its lowest frameType bit turned
        // round. A read of 0x0F goes out with bit 0 and is answered with bit 1; a write of 0x11
        // goes out with 1 and is answered with 0.
        FrameProtocol reply = ModulePeer::reply(frame, FrameProtocol::KindNormalResponse);
        if (frame.frameType & 0x01)
            reply = ModulePeer::bitCleared(reply);
        else
            reply.frameType |= 0x01;
        peer.send(reply);
    });
    const FrameProtocol sent = write ? FrameProtocol::writeRequest(quint8(cmd), Remote)
                                     : FrameProtocol::readRequest(quint8(cmd), Remote);
    CommandRequest *handle = serial->request(sent, -1, this);
    QVERIFY(ended(handle));
    QCOMPARE(handle->outcome(), answered ? CommandRequest::Replied : CommandRequest::TimedOut);
    // The handle must give the reply as it came, with the turned bit still in it: 0 for a write, 1
    // for a read.
    if (answered)
        QCOMPARE(int(handle->reply().frameType & 0x01), write ? 0 : 1);
    else
        QCOMPARE(handle->errorString(), CommandRequest::timeoutText(cmd));
    delete handle;
}

void tst_CommandPath::lateReplyAnswersNothing()
{
    // The module answers the read only once the write is out, and never answers the write: the
    // read's late reply must not pass for the write's.
    FrameProtocol readRequest;
    // The read is stored and left unanswered. When the write arrives, the reply built from the
    // stored read goes out in its place, so it reaches the port while the write is waiting.
    module->setAnswer([&readRequest](ModulePeer &peer, const FrameProtocol &frame) {
        if (!(frame.frameType & 0x01))
            readRequest = frame;
        else
            peer.send(ModulePeer::reply(readRequest, FrameProtocol::KindNormalResponse, QByteArray::fromHex("03")));
    });
    QSignalSpy frames(serial.get(), &MSerial::serialFrame);
    CommandRequest *read = serial->request(request(false), ShortTimeout, this);
    // The read has to be over before the write is queued; otherwise the reply would still find the
    // request it belongs to.
    QVERIFY(ended(read));
    QCOMPARE(read->outcome(), CommandRequest::TimedOut);
    CommandRequest *write = serial->request(request(true), ShortTimeout, this);
    QVERIFY(ended(write));
    QCOMPARE(write->outcome(), CommandRequest::TimedOut);
    // Shows that the late reply did arrive and was reported, so the write timed out because the
    // frame was turned down and not because the line was silent. The data byte 03 identifies it.
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first().first().value<FrameProtocol>().data, QByteArray::fromHex("03"));
    delete read;
    delete write;
}

void tst_CommandPath::lineClosedWithRequestsQueued()
{
    // Silent module, long time-outs: only the line's end can end these requests early.
    QList<CommandRequest *> handles;
    for (int i = 0; i < 3; ++i)
        handles << serial->request(request(false), 60000, this);
    // Once the module has seen a request, the first one is in flight and the other two are queued
    // behind it, so the loss of the line is tested on both states.
    QVERIFY(QTest::qWaitFor([this] { return !module->requests().isEmpty(); }, TestEnv::WaitMs));
    module->dropLine();
    for (CommandRequest *handle : handles) {
        QVERIFY(ended(handle));
        QCOMPARE(handle->outcome(), CommandRequest::LineError);
        QVERIFY(!handle->errorString().isEmpty());
        // Said in words, not as the system's bare "Input/output error".
        QCOMPARE(handle->errorString(), SerialLineLoss::reason());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!serial->isOpen(), TestEnv::WaitMs);
    // Queued after the line has gone: refused, and still ended through the handle.
    CommandRequest *late = serial->request(request(false), 60000, this);
    // The refusal must not end the handle inside request(), or a caller could not connect to done
    // in time.
    QVERIFY(!late->isDone());
    QVERIFY(ended(late));
    QCOMPARE(late->outcome(), CommandRequest::LineError);
    qDeleteAll(handles);
    delete late;
}

void tst_CommandPath::slowReplyWithFramePattern_data()
{
    // The pattern in the data is 7 bytes long, so pieces of 1 or 5 bytes cut it at least once,
    // wherever the frame's header puts it.
    QTest::addColumn<int>("pieceSize");
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("pattern split across reads") << 5;
    QTest::newRow("pattern whole in one read") << 9;
}

void tst_CommandPath::slowReplyWithFramePattern()
{
    QFETCH(int, pieceSize);
    // The data holds the bytes of a whole (empty) frame; the reply arrives in pieces.
    const QByteArray data = QByteArray::fromHex("0d007e00000000007e41424344");
    // Guards the test itself: 7e, five zero bytes and 7e stand at offsets 2 to 8 of the 13 data
    // bytes. If the data is edited and loses them, the test would prove nothing.
    QVERIFY(data.contains(QByteArray::fromHex("7e00000000007e")));
    FrameProtocol reply;
    // The function only builds the reply and sends nothing; the loop below sends its bytes piece
    // by piece.
    module->setAnswer([&reply, data](ModulePeer &, const FrameProtocol &frame) {
        reply = ModulePeer::reply(frame, FrameProtocol::KindNormalResponse, data);
    });
    // A longer time-out than the port's 400 ms, because the pauses between the pieces add up to 2
    // ms or more for each byte in the first row.
    CommandRequest *handle = serial->request(request(false), TestEnv::WaitMs, this);
    // The reply is made from the arriving request, so it has no content before this point.
    QVERIFY(QTest::qWaitFor([this] { return !module->requests().isEmpty(); }, TestEnv::WaitMs));
    const QByteArray bytes = reply.toByteArray();
    for (int at = 0; at < bytes.size(); at += pieceSize) {
        module->sendBytes(bytes.mid(at, pieceSize));
        // Runs the event loop between the pieces, so that each can be written and read apart from
        // the next.
        QTest::qWait(2);
    }
    QVERIFY(ended(handle));
    QCOMPARE(handle->outcome(), CommandRequest::Replied);
    QCOMPARE(handle->reply().data, data);
    delete handle;
}

void tst_CommandPath::callerNeverBlocked()
{
    // The first request waits for a reply that never comes; queuing more must not wait for it.
    CommandRequest *waiting = serial->request(request(false), 60000, this);
    QVERIFY(QTest::qWaitFor([this] { return !module->requests().isEmpty(); }, TestEnv::WaitMs));
    QList<CommandRequest *> more;
    for (int i = 0; i < 5; ++i)
        more << serial->request(request(true), 60000, this);
    // Raw bytes are no frame, so the module's list of requests must stay at one entry while the
    // first request waits.
    serial->write(QByteArray::fromHex("0102"));
    QCoreApplication::processEvents();
    QVERIFY(!waiting->isDone());
    // The raw bytes went out behind the waiting request.
    QVERIFY(QTest::qWaitFor([this] { return module->requests().size() == 1; }, TestEnv::WaitMs));
    waiting->cancel();
    // Checked without waiting: cancel() has to end the handle before it returns. The same goes for
    // cancelAll() below, for the request in flight and for those still queued.
    QCOMPARE(waiting->outcome(), CommandRequest::Cancelled);
    // The next request goes out at once after the cancel.
    QVERIFY(QTest::qWaitFor([this] { return module->requests().size() == 2; }, TestEnv::WaitMs));
    // The waiting request was a read, so the write bit shows that this is one of the queued writes
    // and not the first request sent again.
    QVERIFY(module->requests().last().frameType & 0x01);
    serial->cancelAll();
    for (CommandRequest *handle : more)
        QCOMPARE(handle->outcome(), CommandRequest::Cancelled);
    delete waiting;
    qDeleteAll(more);
}

void tst_CommandPath::withdrawnWhenHandleGoes()
{
    // Reads get no answer, so a read that still held the line would keep the write behind it for
    // up to 60 seconds.
    module->setAnswer([](ModulePeer &peer, const FrameProtocol &frame) {
        if (frame.frameType & 0x01)
            peer.send(ModulePeer::reply(frame, FrameProtocol::KindNormalResponse));
    });
    // The handle is deleted before control returns to the event loop. Deleting it has to withdraw
    // the request as well, with nothing left that could touch the handle later.
    delete serial->request(request(false), 60000, this);
    CommandRequest *next = serial->request(request(true), 60000, this);
    QVERIFY(ended(next));
    QCOMPARE(next->outcome(), CommandRequest::Replied);
    delete next;
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_CommandPath)
#include "tst_CommandPath.moc"
