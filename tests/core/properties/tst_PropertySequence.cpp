// The property sequence of the window and airlink-cli against a module played by the test.
#include "ByteHelpers.h"
#include "FrameManager.h"
#include "MSerial.h"
#include "ModulePeer.h"
#include "PropertyModel.h"
#include "PropertySequence.h"
#include "SerialData.h"
#include "SerialSettings.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 0x04 in the base tab (read from the 0x0F reply), 0x30 and 0x31 in the other tab.
const char PropertyJson[] = R"({
  "base": [{"treeItem": {"name": "名字"}, "edit": {"type": "FrameEditQLineEdit", "command": "0x04"}}],
  "other": [
    {"treeItem": {"name": "校验"}, "edit": {"type": "FrameEditMComboBox", "command": "0x30", "items": ["无", "奇", "偶"]}},
    {"treeItem": {"name": "周期"}, "edit": {"type": "FrameEditQLineEdit", "command": "0x31", "commandPart": 0}},
    {"treeItem": {"name": "单位"}, "edit": {"type": "FrameEditQLineEdit", "command": "0x31", "commandPart": 1}}
  ]
})";

// Reads and writes carry the values as bytes; replies give one value per data byte.
const char FrameJs[] = R"(var HR17 = {};
[4, 0x30, 0x31].forEach(function (code) {
  var hex = code.toString(16);
  HR17["read_" + hex] = function () { return [0, 0, code]; };
  HR17["write_" + hex] = function (v) { return [0, 1, code].concat(v.map(function (x) { return parseInt(x, 10); })); };
  HR17["readNR_" + hex] = function (p) { return p.slice(3).map(String); };
});
HR17.readNR_4 = function (p) { return [String.fromCharCode.apply(null, p.slice(3))]; };
)";

// One byte of tag, two bytes of length with the high byte first, then the value: tlv(4, "abc")
// gives 04 00 03 61 62 63.
QByteArray tlv(int tag, const QByteArray &value)
{
    return QByteArray(1, char(tag)) + toBigEndian16(value.size()) + value;
}

// Creates missing directories and replaces old content, since frame.js is written again for each
// sequence. The file is closed when the function returns, so the content is complete before anyone
// reads it.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

}

// The peer, the serial port and the property model are set up once and shared by all tests. A test
// changes the module's behaviour through the maps answers and abnormal, and the script through the
// text it passes to sequence(). It then checks both what the sequence reports and which commands
// reached the peer.
class TestPropertySequence : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void readsBaseFromOneReplyAndOthersOneByOne();
    void readFailures_data();
    void readFailures();
    void writes_data();
    void writes();
    void sendReportsOnce_data();
    void sendReportsOnce();
    void cancelWithdrawsTheRequest();

private:
    // A sequence on the script as it is now, with extra appended to it.
    std::unique_ptr<PropertySequence> sequence(const QByteArray &extra = QByteArray());

    QTemporaryDir dir;
    ModulePeer peer;
    MSerial serial;
    PropertyModel model;
    // The sequence gets a plain pointer to this object, so it has to outlive the sequence. Calling
    // sequence() again replaces it, which means an earlier sequence must no longer be used by
    // then.
    std::unique_ptr<FrameManager> frames;
    // The module's answers: data of a normal reply per command; a missing command is silence.
    QMap<int, QByteArray> answers;
    // Data of a refusal per command. An entry here wins over one for the same command in answers.
    QMap<int, QByteArray> abnormal;
};

void TestPropertySequence::initTestCase()
{
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    const QString configure = TestEnv::useEmptyConfigure(dir);
    writeFile(configure + QStringLiteral("/HR17/property.json"), PropertyJson);
    QString errorText;
    QCOMPARE(model.load(configure + QStringLiteral("/HR17/property.json"), errorText), 0);
    QVERIFY(peer.start());
    // The maps are looked up anew for each request, so tests can change them without setting
    // another answer function. A command found in neither map gets no reply and runs into the
    // time-out.
    peer.setAnswer([this](ModulePeer &p, const FrameProtocol &request) {
        if (abnormal.contains(request.cmd))
            p.send(ModulePeer::reply(request, FrameProtocol::KindAbnormalResponse, abnormal.value(request.cmd)));
        else if (answers.contains(request.cmd))
            p.send(ModulePeer::reply(request, FrameProtocol::KindNormalResponse, answers.value(request.cmd)));
    });
    SerialSettings settings;
    settings.portName = peer.port();
    settings.timeout = TestEnv::ReplyTimeoutMs;
    // The spy exists before open() is called, so the signal cannot be missed. The check accepts an
    // open port as well, in case the signal came before the wait began.
    QSignalSpy opened(&serial, &MSerial::serialOpen);
    serial.open(settings);
    QVERIFY(opened.wait(TestEnv::WaitMs) || serial.isOpen());
}

void TestPropertySequence::cleanupTestCase()
{
    serial.close();
    // The port may close after close() has returned, so the test waits for the state to change.
    QVERIFY(QTest::qWaitFor([this] { return !serial.isOpen(); }, TestEnv::WaitMs));
}

void TestPropertySequence::init()
{
    // Tests compare the full list of commands received, so requests of the test before must not
    // remain in it.
    peer.clearRequests();
    // The reply to 0x0F holds tag 4 with "abc" and tag 13 with "HR17". 0x30 answers with the
    // single byte 2, and 0x31 with 05 03, one byte for each of its two editors.
    answers = {{0x0F, tlv(4, "abc") + tlv(13, "HR17")}, {0x30, QByteArray(1, 2)}, {0x31, QByteArray::fromHex("0503")}};
    abnormal.clear();
}

std::unique_ptr<PropertySequence> TestPropertySequence::sequence(const QByteArray &extra)
{
    // The script is written before the FrameManager is made. The extra text comes last, so a
    // function it assigns replaces the one of the same name from FrameJs.
    writeFile(qEnvironmentVariable("AIRLINKPANEL_CONFIGURE") + QStringLiteral("/HR17/frame.js"),
              QByteArray(FrameJs) + extra);
    frames = std::make_unique<FrameManager>(QStringLiteral("HR17"));
    auto result = std::make_unique<PropertySequence>(&serial, frames.get(), &model);
    result->setTarget(DeviceTarget(QVariant(), QByteArray::fromHex("1a2b")));
    return result;
}

void TestPropertySequence::readsBaseFromOneReplyAndOthersOneByOne()
{
    auto run = sequence();
    QMap<int, QStringList> values;
    QMap<int, QString> errors;
    // 0x04 belongs to the base section and is taken from the 0x0F reply, so three commands are
    // asked for and the peer sees 0x0F, 0x30 and 0x31.
    QCOMPARE(run->read({0x04, 0x30, 0x31}, values, errors), 0);
    QVERIFY(errors.isEmpty());
    QCOMPARE(values.value(0x04), QStringList{"abc"});
    // The value of the combo box is its number as text, not the item at that place.
    QCOMPARE(values.value(0x30), QStringList{"2"});
    // The two data bytes 05 03 become one value for each commandPart, in order.
    QCOMPARE(values.value(0x31), (QStringList{"5", "3"}));
    QCOMPARE(peer.requestCommands(), (QList<int>{0x0F, 0x30, 0x31}));
    // Every frame went to the target.
    for (const FrameProtocol &request : peer.requests())
        QCOMPARE(request.addresses.value(0), QByteArray::fromHex("1a2b"));
}

// In all rows 0x30 goes wrong and 0x31 must still be read. The list "sent" starts with 0x0F
// although the test does not ask for a base property.
void TestPropertySequence::readFailures_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<QString>("error");
    const QList<int> both{0x0F, 0x30, 0x31};
    // The script's frame names 0x31 in its third byte, so it is held back and 0x30 is absent from
    // the commands sent.
    QTest::newRow("frame of another command") << QByteArray("HR17.read_30 = function () { return [0, 0, 0x31]; };")
                                              << false << QByteArray() << QList<int>{0x0F, 0x31}
                                              << QStringLiteral("生成的是命令0x31的帧，不是0x30，未发送");
    // 0x30 has a single editor, so two values cannot be assigned and the whole reply is rejected,
    // not cut to fit.
    QTest::newRow("more values than editors") << QByteArray("HR17.readNR_30 = function () { return ['1', '2']; };")
                                              << false << QByteArray() << both << QStringLiteral("命令0x30的应答不能转换");
    QTest::newRow("fewer values than editors") << QByteArray("HR17.readNR_30 = function () { return []; };")
                                               << false << QByteArray() << both << QStringLiteral("命令0x30的应答不能转换");
    // The script never returns by itself. The sequence has to break it off and carry on with 0x31.
    QTest::newRow("reply script loops") << QByteArray("HR17.readNR_30 = function () { for (;;) {} };")
                                        << false << QByteArray() << both << QStringLiteral("命令0x30的应答不能转换");
    QTest::newRow("module silent") << QByteArray() << true << QByteArray() << both << QStringLiteral("命令0x30超时！");
    // The empty text matches any message; for a refusal the test merely requires that some message
    // is given.
    QTest::newRow("module refuses") << QByteArray() << false << QByteArray(1, 1) << both << QString();
}

// One command failing leaves the others read; what could not be built is not sent.
void TestPropertySequence::readFailures()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, silent);
    QFETCH(QByteArray, refusal);
    QFETCH(QList<int>, sent);
    QFETCH(QString, error);
    // Both maps are changed before the read starts, and init() restores them for the next row.
    if (silent)
        answers.remove(0x30);
    if (!refusal.isEmpty())
        abnormal.insert(0x30, refusal);
    auto run = sequence(script);
    QMap<int, QStringList> values;
    QMap<int, QString> errors;
    // One failed command makes the whole read return -1, even though the values of the others are
    // delivered.
    QCOMPARE(run->read({0x30, 0x31}, values, errors), -1);
    QCOMPARE(errors.keys(), QList<int>{0x30});
    QVERIFY2(errors.value(0x30).contains(error) && !errors.value(0x30).isEmpty(), qPrintable(errors.value(0x30)));
    QCOMPARE(values.keys(), QList<int>{0x31});
    QCOMPARE(peer.requestCommands(), sent);
}

void TestPropertySequence::writes_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<int>>("sent");
    // A script's frame starts with three bytes: 0, then 1 for a write or 0 for a read, then the
    // command. The other rows each break this header in a different way.
    QTest::newRow("written") << QByteArray() << QString() << QList<int>{0x31};
    QTest::newRow("frame of another command") << QByteArray("HR17.write_31 = function () { return [0, 1, 0x30, 1]; };")
                                              << QStringLiteral("生成的是命令0x30的帧，不是0x31，未发送") << QList<int>{};
    QTest::newRow("a read frame") << QByteArray("HR17.write_31 = function () { return [0, 0, 0x31, 1]; };")
                                  << QStringLiteral("生成的不是写命令，未发送") << QList<int>{};
    // One byte is too short to hold the three header bytes.
    QTest::newRow("no header") << QByteArray("HR17.write_31 = function () { return [1]; };")
                               << QStringLiteral("构不成写命令") << QList<int>{};
}

void TestPropertySequence::writes()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, error);
    QFETCH(QList<int>, sent);
    auto run = sequence(script);
    // The script turns the two texts into the numbers 7 and 2, so the peer should receive the data
    // 07 02 without the header bytes.
    const QString outcome = run->write(0x31, {QStringLiteral("7"), QStringLiteral("2")});
    if (error.isEmpty()) {
        QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
        QVERIFY(peer.waitRequests(1));
        QCOMPARE(peer.requests().first().data, QByteArray::fromHex("0702"));
        QCOMPARE(int(peer.requests().first().frameType & 0x01), 1);
    } else {
        QVERIFY2(outcome.startsWith(QStringLiteral("命令0x31的写入数据生成失败，未发送！")) && outcome.contains(error),
                 qPrintable(outcome));
        // Nothing should arrive, so the test waits a quiet period before it compares the empty
        // list.
        QTest::qWait(TestEnv::QuietMs);
    }
    QCOMPARE(peer.requestCommands(), sent);
}

void TestPropertySequence::sendReportsOnce_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("failure");
    QTest::newRow("answered") << 0x30 << false << int(FrameProtocol::KindNormalResponse) << QString();
    QTest::newRow("refused") << 0x31 << false << int(FrameProtocol::KindAbnormalResponse) << QString();
    // 0x22 is in neither map, so the peer stays silent. A kind of -1 means that the report is
    // expected through failed and not through replied.
    QTest::newRow("silence") << 0x22 << false << -1 << QStringLiteral("命令0x22超时！");
    QTest::newRow("stopped") << 0x30 << true << -1 << QStringLiteral("已中断，命令0x30未发送");
}

// A request sent without waiting ends in exactly one report: its answer (a refusal too) or the
// command path's reason; a stopped sequence sends nothing.
void TestPropertySequence::sendReportsOnce()
{
    QFETCH(int, cmd);
    QFETCH(bool, stopFirst);
    QFETCH(int, kind);
    QFETCH(QString, failure);
    // Inserted for every row but of effect just for 0x31, where it takes precedence over the
    // normal answer from init().
    abnormal.insert(0x31, QByteArray(1, 1));
    auto run = sequence();
    QSignalSpy replied(run.get(), &PropertySequence::replied);
    QSignalSpy failed(run.get(), &PropertySequence::failed);
    // The sequence is stopped before the request is handed over. It must still report once, so
    // that whoever sent the request is not left waiting.
    if (stopFirst)
        run->stop();
    run->send(FrameProtocol::readRequest(quint8(cmd), QByteArray::fromHex("1a2b")));
    // Waits for either signal, so a report of the wrong sort is caught by the checks below instead
    // of ending in a time-out here.
    QVERIFY(QTest::qWaitFor([&] { return replied.count() + failed.count() > 0; }, TestEnv::WaitMs));
    if (kind >= 0) {
        QCOMPARE(replied.count(), 1);
        const FrameProtocol reply = replied.first().first().value<FrameProtocol>();
        QCOMPARE(int(reply.cmd), cmd);
        QCOMPARE(int(reply.kind()), kind);
    } else {
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), failure);
    }
    QCOMPARE(peer.requestCommands(), stopFirst ? QList<int>() : QList<int>{cmd});

    // The next request is answered on its own: nothing more came for the first.
    if (stopFirst)
        return;
    run->send(FrameProtocol::readRequest(0x30, QByteArray::fromHex("1a2b")));
    QVERIFY(QTest::qWaitFor([&] { return replied.count() + failed.count() > 1; }, TestEnv::WaitMs));
    // One report for each of the two requests. A late second report for the first would make the
    // total too high.
    QCOMPARE(replied.count() + failed.count(), 2);
    QCOMPARE(int(replied.last().first().value<FrameProtocol>().cmd), 0x30);
}

// A withdrawn request reports nothing, not even its time-out, and the sequence goes on.
void TestPropertySequence::cancelWithdrawsTheRequest()
{
    // Without an entry the peer does not answer 0x31, so the request is still open when it is
    // cancelled.
    answers.remove(0x31);
    auto run = sequence();
    QSignalSpy replied(run.get(), &PropertySequence::replied);
    QSignalSpy failed(run.get(), &PropertySequence::failed);
    run->send(FrameProtocol::readRequest(0x31));
    // The frame must have reached the peer before the cancel; otherwise the test would cover a
    // request that was never sent.
    QVERIFY(peer.waitRequests(1));
    run->cancel();
    // Checked right after the call: cancel() itself must not report the withdrawal as a failure.
    QCOMPARE(failed.count(), 0);

    // The withdrawn request leaves the line free: the next one is answered, and only it.
    run->send(FrameProtocol::readRequest(0x30));
    QVERIFY(replied.wait(TestEnv::WaitMs));
    // The first reply seen belongs to 0x30, so the sequence did not tie it to the withdrawn 0x31.
    QCOMPARE(int(replied.first().first().value<FrameProtocol>().cmd), 0x30);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(peer.requestCommands(), (QList<int>{0x31, 0x30}));
}

QTEST_GUILESS_MAIN(TestPropertySequence)

#include "tst_PropertySequence.moc"
