// Damaged model data against airlink-cli on a real line: the model is refused before anything
// of it is sent, the message names the file and the entry, and the program exits 2.
#include "CliProcess.h"
#include "ModulePeer.h"
#include "TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be read comes back empty. For a row that replaces a part of the file, the
// search for that part then fails, so a wrong path does not pass unnoticed.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates first, so damaged content that is shorter than the original leaves nothing of it
// behind.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The local module's answer to the 0x0F read: an HR17.
QList<FrameProtocol> hr17Basics(const FrameProtocol &request)
{
    // An empty list means no answer. A request that goes beyond this first read therefore runs
    // into a timeout and still shows up in the peer's list of requests.
    if (request.cmd != 0x0F)
        return {};
    const QByteArray model("HR17");
    // The reply data is seven bytes: 13, the length of the name as 0 and 4 with the high byte
    // first, then the four letters.
    QByteArray data(1, 13);
    data.append(char(0)).append(char(model.size())).append(model);
    return {ModulePeer::reply(request, FrameProtocol::KindNormalResponse, data)};
}

}

// Each slot works on its own configure copy in a local QTemporaryDir, so the damage done for one
// row is gone before the next one starts.
class TestCliModelData : public QObject
{
    Q_OBJECT
private slots:
    void damagedModelIsRefused_data();
    void damagedModelIsRefused();
    void timeoutNamedAlikeOnOneAndManyPorts();
};

void TestCliModelData::damagedModelIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("from");   // empty: the whole file becomes `to`
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QStringList>("message");
    // The text to look for in property.json. The test replaces its first occurrence, and the
    // messages expected below name base/无线/信道, so that entry has to stay the first one in the file
    // with this command.
    const QByteArray channel = R"("command": "0x20")";
    QTest::newRow("property.json an array") << "property.json" << QByteArray() << QByteArray("[{\"base\": []}]")
                                            << QStringList{"HR17/property.json", "顶层应为对象"};
    // The old array moves to another key, which keeps the file valid JSON. What is left to
    // complain about is the type of base.
    QTest::newRow("base not an array") << "property.json" << QByteArray(R"("base": [)")
                                       << QByteArray(R"("base": {"x": 1}, "unused": [)")
                                       << QStringList{"HR17/property.json", "base应为数组"};
    QTest::newRow("factory restore") << "property.json" << channel << QByteArray(R"("command": "0x12")")
                                     << QStringList{"HR17/property.json", "base/无线/信道", "0x12", "恢复出厂设置"};
    QTest::newRow("reset") << "property.json" << channel << QByteArray(R"("command": "0x11")")
                           << QStringList{"base/无线/信道", "0x11", "复位"};
    // Written without the 0x prefix, and the entry must be refused all the same.
    QTest::newRow("search") << "property.json" << channel << QByteArray(R"("command": "18")")
                            << QStringList{"base/无线/信道", "搜索"};
    QTest::newRow("upgrade") << "property.json" << channel << QByteArray(R"("command": "0x1d")")
                             << QStringList{"base/无线/信道", "升级"};
    // 0x111 is 273 and does not fit in a byte. Cut down to its low byte it would be 0x11, the very
    // command that the reset row has refused, so the value must be rejected whole.
    QTest::newRow("beyond a byte") << "property.json" << channel << QByteArray(R"("command": "0x111")")
                                   << QStringList{"base/无线/信道", "0x111", "超出一个字节"};
    QTest::newRow("not hex") << "property.json" << channel << QByteArray(R"("command": "0xzz")")
                             << QStringList{"base/无线/信道", "0xzz"};
    QTest::newRow("command missing") << "property.json" << channel << QByteArray(R"("unused": "0x20")")
                                     << QStringList{"base/无线/信道", "缺少command"};
    QTest::newRow("command a number") << "property.json" << channel << QByteArray(R"("command": 32)")
                                      << QStringList{"base/无线/信道", "缺少command"};
    // The text spans a line break and the indentation after it, so laying out property.json
    // differently makes this row fail at the search, before airlink-cli is run.
    QTest::newRow("negative part") << "property.json" << QByteArray("\"command\": \"0x20\",\n            \"commandPart\": 0")
                                   << QByteArray("\"command\": \"0x20\",\n            \"commandPart\": -1")
                                   << QStringList{"base/无线/信道", "commandPart"};
    QTest::newRow("frame.js throws") << "frame.js" << QByteArray() << QByteArray("throw new Error('broken model');")
                                     << QStringList{"HR17/frame.js", "broken model"};
    QTest::newRow("frame.js loops") << "frame.js" << QByteArray() << QByteArray("for (;;) {}")
                                    << QStringList{"HR17/frame.js", "已中止"};
    // A built-in the engine cannot interrupt, filling a hundred million elements.
    QTest::newRow("items script builds a huge array")
        << "property.json" << QByteArray("var items = [];")
        << QByteArray("var items = []; new Array(100000000).fill(0);")
        << QStringList{"HR17/property.json", "base/无线/信道", "选项脚本", "已中止"};
    QTest::newRow("items script loops") << "property.json" << QByteArray("var items = [];")
                                        << QByteArray("var items = []; for (;;) {}")
                                        << QStringList{"base/无线/信道", "选项脚本", "已中止"};
}

// Damages one file in a fresh copy of the model data, then runs two commands against a module that
// reports that model. Both have to end the same way, with status 2, nothing on standard output and
// every expected part in the error text.
void TestCliModelData::damagedModelIsRefused()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QStringList, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = TestEnv::useConfigureCopy(dir) + QStringLiteral("/HR17/") + file;
    QByteArray content = readFile(path);
    if (!from.isEmpty()) {
        // Stops the row when the text is missing. Otherwise indexOf() would give -1 and the model
        // would not be damaged as intended.
        QVERIFY2(content.contains(from), from.constData());
        content.replace(content.indexOf(from), from.size(), to);
    } else {
        content = to;
    }
    QVERIFY(writeFile(path, content));

    ModulePeer module;
    QVERIFY(module.start());
    module.setReplies(hr17Basics);
    // One command asks for the damaged entry's own number and the other does not name it, so the
    // model must be refused as a whole and not on use.
    for (const QStringList &command : {QStringList{"get", "0x20"}, QStringList{"info"}}) {
        // Without this the second command would also see the 0x0F request of the first, and the
        // list compared below would hold two entries.
        module.clearRequests();
        const CliProcess::Result result = CliProcess::run(QStringList{"--port", module.port()} + command);
        QCOMPARE(result.status, 2);
        QVERIFY(result.out.isEmpty());
        for (const QString &part : message)
            QVERIFY2(result.err.contains(part), qPrintable(part + QStringLiteral(" not in: ") + result.err));
        // The local module's read, and nothing of the refused model.
        QCOMPARE(module.requestCommands(), QList<int>{0x0F});
    }
}

// The same unanswered command on one port and on two: both name it from the model's table.
void TestCliModelData::timeoutNamedAlikeOnOneAndManyPorts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TestEnv::useConfigureCopy(dir);
    ModulePeer first;
    ModulePeer second;
    for (ModulePeer *module : {&first, &second}) {
        QVERIFY(module->start());
        // The local read is answered, the sleep period never.
        module->setReplies(hr17Basics);
    }
    // The text in brackets is the name the model gives the command, so the message shows that the
    // model's table was consulted.
    const QString expected = QStringLiteral("命令0x24（休眠周期）超时！");
    const QStringList get{"--timeout", "300", "get", "0x24"};
    const CliProcess::Result one = CliProcess::run(QStringList{"--port", first.port()} + get);
    // Here the model is in order and the line fails, which gives status 1, unlike the 2 of a
    // refused model.
    QVERIFY2(one.status == 1, qPrintable(one.err + QString::number(one.status)));
    QVERIFY2(one.err.contains(expected), qPrintable(one.err));
    const CliProcess::Result many = CliProcess::run(QStringList{"--port", first.port(), "--port", second.port()} + get);
    QCOMPARE(many.status, 1);
    // With two ports the message may come on standard error or inside a JSON line, so both are
    // searched together.
    const QString all = many.err + QString::fromUtf8(many.out);
    QVERIFY2(all.contains(expected), qPrintable(all));
    // The short form, without the name, must not appear for either port.
    QVERIFY2(!all.contains(QStringLiteral("命令0x24超时")), qPrintable(all));
}

QTEST_GUILESS_MAIN(TestCliModelData)
#include "tst_climodeldata.moc"
