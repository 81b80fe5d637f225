/*
 * Writes short JavaScript files into a temporary folder, builds a FrameManager for the model
 * concerned and compares the bytes, frames, strings and error texts it returns with fixed
 * expectations. initTestCase has to run first, because it points the environment variable at the
 * folder in which the bridge looks for its scripts. The folder is shared by the tests and a new
 * script replaces the old one for the same model, so a test writes its script before it constructs
 * the bridge. One test leaves the bridge out and drives a script engine and its watchdog directly.
 */
#include "Application.h"
#include "FrameManager.h"
#include "ScriptWatchdog.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QTemporaryDir>
#include <QtTest>

// The bridge against small scripts written into a temporary configure folder.
class TestFrameManager : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so a script written by one test is still there for the
    // next until writeScript replaces it. A test that needs a missing script has to name a model
    // that no other test writes.
    QTemporaryDir dir;

    // Returns the full path, which tests compare with the path quoted in error messages, or an
    // empty string when the file cannot be opened.
    QString writeScript(const QByteArray &text, const QString &model = QStringLiteral("HR17"))
    {
        // QFile does not create folders, so the model's folder has to exist before the open.
        // Calling this for an existing folder does no harm.
        QDir().mkpath(dir.path() + QLatin1Char('/') + model);
        const QString path = QStringLiteral("%1/%2/frame.js").arg(dir.path(), model);
        QFile file(path);
        // Truncating matters because successive scripts differ in length; the tail of a longer one
        // would otherwise follow the new text.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        // The file closes when the function returns, which flushes the buffered text before the
        // caller can load it.
        file.write(text);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Has to be set before the first bridge is built, since the tests pass a model name and no
        // path.
        qputenv("AIRLINKPANEL_CONFIGURE", dir.path().toLocal8Bit());
    }

    void lookupNames_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("cmd");
        // The last byte of the expected payload, or -1 where no function may answer.
        QTest::addColumn<int>("marker");
        // Markers tell which function answered; only lower-case hex without leading zeros counts.
        QTest::newRow("write 0x0a") << 0 << 0x0A << 1;
        // Zero keeps one digit: the name is write_0, and write_00 is a decoy.
        QTest::newRow("write 0x00") << 0 << 0x00 << 2;
        QTest::newRow("write 0x1a") << 0 << 0x1A << 3;
        QTest::newRow("read 0x05") << 1 << 0x05 << 4;
        QTest::newRow("read 0x83") << 1 << 0x83 << 5;
        // Code 0x0b asks for write_b. The script offers the padded and the upper-case spelling,
        // neither of which may match, so the payload stays empty.
        QTest::newRow("write 0x0b (only write_0b, write_B)") << 0 << 0x0B << -1;
    }

    void lookupNames()
    {
        QFETCH(int, direction);
        QFETCH(int, cmd);
        QFETCH(int, marker);
        // Values from 90 up belong to spellings that must not be found. For 0x0a the right
        // function is write_a, which returns 1; a lookup that padded the code would return 90, one
        // in upper case 91.
        writeScript("var HR17 = {\n"
                    "  write_a: function () { return [0, 0, 0, 1]; },\n"
                    "  write_0a: function () { return [0, 0, 0, 90]; },\n"
                    "  write_A: function () { return [0, 0, 0, 91]; },\n"
                    "  write_0: function () { return [0, 0, 0, 2]; },\n"
                    "  write_00: function () { return [0, 0, 0, 92]; },\n"
                    "  write_1a: function () { return [0, 0, 0, 3]; },\n"
                    "  write_1A: function () { return [0, 0, 0, 93]; },\n"
                    "  write_0b: function () { return [0, 0, 0, 94]; },\n"
                    "  write_B: function () { return [0, 0, 0, 95]; },\n"
                    "  read_5: function () { return [0, 0, 0, 4]; },\n"
                    "  read_05: function () { return [0, 0, 0, 96]; },\n"
                    "  read_83: function () { return [0, 0, 0, 5]; }\n"
                    "};\n");
        FrameManager bridge(QStringLiteral("HR17"));
        QVERIFY2(bridge.errorString().isEmpty(), qPrintable(bridge.errorString()));
        const QByteArray payload = direction == 0 ? bridge.writeData(cmd, {}) : bridge.readData(cmd, {});
        // The payload is the whole array with its three leading bytes still in place. Those are
        // zeros here and do not match cmd, so this also fixes that writeData and readData return
        // the bytes without comparing the command; that check shows up in writeFrame.
        if (marker < 0)
            QVERIFY(payload.isEmpty());
        else
            QCOMPARE(payload, QByteArray::fromHex("000000") + char(marker));
    }

    void valuesReachTheScript()
    {
        // The script describes its own argument: the number of values, then for each value its
        // length and a 1 if it is a string. A result of 9, 9, 9 means that it did not get exactly
        // one array.
        writeScript("var HR17 = { write_4: function (v) {\n"
                    "  if (arguments.length !== 1 || !Array.isArray(v)) return [9, 9, 9];\n"
                    "  var out = [0, 1, 4, v.length];\n"
                    "  for (var i = 0; i < v.length; ++i) out.push(v[i].length, typeof v[i] === 'string' ? 1 : 0);\n"
                    "  return out; } };\n");
        FrameManager bridge(QStringLiteral("HR17"));
        // After 00 01 04 comes the count 03, then 02 01 for "ab", 00 01 for the null QString and
        // 02 01 for the Chinese text. A null string therefore arrives as an empty string, and
        // lengths count UTF-16 units, not UTF-8 bytes.
        QCOMPARE(bridge.writeData(4, {QStringLiteral("ab"), QString(), QStringLiteral("名称")}),
                 QByteArray::fromHex("00010403020100010201"));
    }

    void payloadToFrame_data()
    {
        // A JavaScript expression, pasted behind "return" in the generated script.
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("seq");
        QTest::addColumn<int>("frameType");
        QTest::addColumn<int>("frameCmd");
        QTest::addColumn<QByteArray>("data");
        // Sequence, type and command need three elements. With two, nothing is taken over: the 7
        // does not become the sequence number and the 1 does not become the type.
        QTest::newRow("two elements keep the defaults") << QByteArray("[7, 1]") << 0x20 << 0 << 0 << 0x20 << QByteArray();
        QTest::newRow("empty array") << QByteArray("[]") << 0x21 << 0 << 0 << 0x21 << QByteArray();
        // A frame of another command never leaves the bridge: a bare request of the one asked for.
        QTest::newRow("another command is refused") << QByteArray("[0x12, 0x01, 0x05, 0x01, 0x02]") << 0x09
                                                    << 0 << 0 << 0x09 << QByteArray();
        // Three elements are the shortest array that fills the header; the data stays empty.
        QTest::newRow("three elements, no data") << QByteArray("[0, 3, 0x11]") << 0x11 << 0 << 3 << 0x11 << QByteArray();
        // Elements after the third turn into bytes modulo 256: 256 gives 00, -1 and 511 give ff,
        // '7' gives 07, 'x' is not a number and gives 00, 3.9 is cut to 03, null gives 00 and true
        // gives 01.
        QTest::newRow("wrapping") << QByteArray("[0, 1, 0x22, 256, -1, 511, '7', 'x', 3.9, null, true]") << 0x22
                                  << 0 << 1 << 0x22 << QByteArray::fromHex("00ffff0700030001");
        // A string has a length and indexes too, but its characters must not be taken for bytes.
        QTest::newRow("not an array") << QByteArray("'0102'") << 0x23 << 0 << 0 << 0x23 << QByteArray();
        // The expression is a function called on the spot, so the error is thrown during the call
        // and not while the file loads.
        QTest::newRow("thrown error") << QByteArray("(function () { throw new Error('bad'); })()") << 0x24
                                      << 0 << 0 << 0x24 << QByteArray();
        // The lookup uses the whole code, write_125, while the frame has one byte for the command
        // and carries 0x25. The script's third element is compared with that low byte.
        QTest::newRow("code above 255, found") << QByteArray("[0, 1, 0x25, 8]") << 0x125 << 0 << 1 << 0x25
                                               << QByteArray::fromHex("08");
        QTest::newRow("code above 255, low byte") << QByteArray("[1]") << 0x125 << 0 << 0 << 0x25 << QByteArray();
    }

    // The same script answers write_ and read_, so both frame builders see one result.
    void payloadToFrame()
    {
        QFETCH(QByteArray, result);
        QFETCH(int, cmd);
        QFETCH(int, seq);
        QFETCH(int, frameType);
        QFETCH(int, frameCmd);
        QFETCH(QByteArray, data);
        // Gives lower-case hex without padding, the spelling the lookup expects: 0x09 becomes "9"
        // and 0x125 becomes "125".
        const QByteArray code = QByteArray::number(cmd, 16);
        writeScript("var HR17 = {};\nHR17.write_" + code + " = function () { return " + result + "; };\n"
                    "HR17.read_" + code + " = HR17.write_" + code + ";\n");
        FrameManager bridge(QStringLiteral("HR17"));
        QVERIFY2(bridge.errorString().isEmpty(), qPrintable(bridge.errorString()));
        // Both frames are built before the first comparison. Rows with type 1 or 3 have to pass
        // through readFrame as well, so it does not insist on a read type.
        for (const FrameProtocol &frame : {bridge.writeFrame(cmd, {}), bridge.readFrame(cmd, {})}) {
            QCOMPARE(int(frame.seq), seq);
            QCOMPARE(int(frame.frameType), frameType);
            QCOMPARE(int(frame.cmd), frameCmd);
            QCOMPARE(frame.data, data);
            // The script's array has no place for these fields, so they keep their defaults
            // whatever it returns.
            QCOMPARE(int(frame.commType), 0);
            QVERIFY(frame.addresses.isEmpty());
            QCOMPARE(int(frame.infoFlag), 0);
        }
    }

    void readNRGetsThePayload()
    {
        // readNR_2b echoes what it was given and adds the type of the first element, which makes
        // the argument visible in the result.
        writeScript("var HR17 = { readNR_2b: function (p) {\n"
                    "  if (arguments.length !== 1 || !Array.isArray(p)) return ['bad'];\n"
                    "  var out = []; for (var i = 0; i < p.length; ++i) out.push(p[i]);\n"
                    "  out.push(typeof p[0]); return out; },\n"
                    "  readNR_c: function () { return [1.5, null, 'x', {}]; },\n"
                    "  readNR_d: function () { return 'not a list'; } };\n");
        FrameManager bridge(QStringLiteral("HR17"));
        FrameProtocol reply;
        reply.seq = 0x80;
        reply.frameType = 0x84;
        reply.cmd = 0x2B;
        reply.data = QByteArray::fromHex("ff0080");
        // Addresses and the info part are filled in to show that they do not reach the script: the
        // expected list below has no trace of them.
        reply.addresses = {QByteArray::fromHex("1234")};
        reply.infoFlag = 1;
        reply.info = QByteArray::fromHex("b5");
        // Sequence 0x80, type 0x84 and command 0x2b come first, then the data ff 00 80. Bytes are
        // unsigned, so 0x80 reads 128 and not -128, and the script sees numbers, not strings.
        QCOMPARE(bridge.readNR(reply), QStringList({"128", "132", "43", "255", "0", "128", "number"}));

        // The command alone selects the function. Its results are turned into text as JavaScript
        // would do it: 1.5 keeps its fraction and null becomes the word "null".
        reply.cmd = 0x0C;
        QCOMPARE(bridge.readNR(reply), QStringList({"1.5", "null", "x", "[object Object]"}));
        // A result that is not an array and a function that does not exist, tried next with 0x0E,
        // look the same to the caller: an empty list.
        reply.cmd = 0x0D;
        QVERIFY(bridge.readNR(reply).isEmpty());
        reply.cmd = 0x0E;
        QVERIFY(bridge.readNR(reply).isEmpty());
    }

    void scriptWithoutModelObject()
    {
        // The file is valid JavaScript but defines another model's object. Loading reports no
        // error for that; it shows later as calls without a result.
        writeScript("var TQV30S = { write_4: function () { return [0, 1, 4, 1]; } };\n");
        FrameManager bridge(QStringLiteral("HR17"));
        QVERIFY(bridge.errorString().isEmpty());
        QVERIFY(bridge.writeData(4, {}).isEmpty());
        QVERIFY(bridge.readNR(FrameProtocol()).isEmpty());
        // Without a function the frame falls back to type 0 with the requested command and no
        // data, so the value "x" is dropped.
        const FrameProtocol frame = bridge.writeFrame(4, {QStringLiteral("x")});
        QCOMPARE(int(frame.cmd), 4);
        QCOMPARE(int(frame.frameType), 0);
        QVERIFY(frame.data.isEmpty());
    }

    void syntaxErrorIsKept()
    {
        // The parameter list is never closed, so the parser rejects the file before any of it runs
        // and HR17 is not defined.
        const QString path = writeScript("var HR17 = {\n  write_4: function ( { return [0, 1, 4]; }\n};\n");
        FrameManager bridge(QStringLiteral("HR17"));
        const QString error = bridge.errorString();
        QVERIFY2(error.startsWith(QStringLiteral("执行") + path + QStringLiteral("失败！\n")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("SyntaxError")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("\nstack:")), qPrintable(error));
        QVERIFY(bridge.writeData(4, {}).isEmpty());

        // A later good load leaves the old text alone but makes the functions available.
        writeScript("var HR17 = { write_4: function () { return [0, 1, 4, 7]; } };\n");
        QCOMPARE(bridge.load(path), 0);
        // errorString is no status of the latest load. Whoever loads again has to look at the
        // return value, 0 for success.
        QCOMPARE(bridge.errorString(), error);
        QCOMPARE(bridge.writeData(4, {}), QByteArray::fromHex("00010407"));
    }

    void thrownErrorAtLoadNamesFileAndLine()
    {
        const QString path = writeScript("var HR17 = {};\n\nthrow new Error('boom');\n");
        FrameManager bridge(QStringLiteral("HR17"));
        const QString error = bridge.errorString();
        QVERIFY2(error.startsWith(QStringLiteral("执行") + path + QStringLiteral("失败！\nError: boom\nstack:")),
                 qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("frame.js:3")), qPrintable(error));
    }

    void missingFile()
    {
        // No test writes a script for this model, so the open fails in the constructor.
        FrameManager bridge(QStringLiteral("TQV701"));
        const QString path = QStringLiteral("%1/TQV701/frame.js").arg(dir.path());
        QVERIFY2(bridge.errorString().startsWith(QStringLiteral("打开%1失败:\n").arg(path)), qPrintable(bridge.errorString()));
        // Some reason has to follow the prefix. Its wording depends on the system, so the length
        // is all that is compared.
        QVERIFY(bridge.errorString().size() > QStringLiteral("打开%1失败:\n").arg(path).size());
        // An explicit load reports a file it cannot open with -1, and the bridge stays usable for
        // the frame request that follows.
        QCOMPARE(bridge.load(dir.path() + QStringLiteral("/none.js")), -1);
        QVERIFY(bridge.readFrame(0x0F, {}).data.isEmpty());
    }

    void textEndsAtNul()
    {
        QByteArray text("var HR17 = { write_4: function () { return [0, 1, 4, 1]; } };\n");
        // QByteArray keeps its length, so the NUL and the text behind it do reach the file. That
        // text would be a syntax error, so an empty errorString shows that loading stopped at the
        // NUL.
        text.append('\0');
        text.append("this is not javascript (");
        writeScript(text);
        FrameManager bridge(QStringLiteral("HR17"));
        QVERIFY2(bridge.errorString().isEmpty(), qPrintable(bridge.errorString()));
        QCOMPARE(bridge.writeData(4, {}), QByteArray::fromHex("00010401"));
    }

    // The property windows hand over the product value itself; its key names folder and object.
    void productValueNamesTheModel()
    {
        writeScript("var TQV700 = { write_21: function () { return [0, 3, 0x21, 22]; } };\n", QStringLiteral("TQV700"));
        // Passed as an enum value in a QVariant, not as a string. modelName has to be the enum
        // key, since a number would match neither the folder nor the object in the script.
        FrameManager bridge(QVariant::fromValue(Application::TQV700));
        QCOMPARE(bridge.modelName(), QStringLiteral("TQV700"));
        QVERIFY2(bridge.errorString().isEmpty(), qPrintable(bridge.errorString()));
        QCOMPARE(bridge.writeData(0x21, {}), QByteArray::fromHex("00032116"));
    }

    void readFrameKeepsDefaultsWithoutScript()
    {
        writeScript("var HR17 = {};\n");
        FrameManager bridge(QStringLiteral("HR17"));
        const FrameProtocol frame = bridge.readFrame(0x0F, {});
        // Compares whole frames, so a field that differs from a plain read request fails the test
        // even if it is not named here.
        QCOMPARE(frame, FrameProtocol::readRequest(0x0F));
    }
    // Scripts that hang stop at the deadline, name file and function, and leave the bridge
    // working for every other function.
    void runawayScriptStops_data()
    {
        // Appended after HR17 has been created. The rows place the endless loop at different
        // moments: in the function, in the property lookup before it, or in the conversion of its
        // result after it.
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("direction"); // 0 write_5, 1 read_5, 2 readNR_5
        QTest::newRow("write loops") << QByteArray("HR17.write_5 = function () { for (;;) {} };") << 0;
        QTest::newRow("read loops") << QByteArray("HR17.read_5 = function () { while (true) {} };") << 1;
        QTest::newRow("readNR loops") << QByteArray("HR17.readNR_5 = function () { for (;;) {} };") << 2;
        // The getter runs while the bridge fetches the property, so the deadline has to cover the
        // lookup and not just the call.
        QTest::newRow("lookup getter loops")
            << QByteArray("Object.defineProperty(HR17, 'write_5', { get: function () { for (;;) {} } });") << 0;
        // The function returns at once; valueOf runs later, when the fourth element is turned into
        // a byte.
        QTest::newRow("element conversion loops")
            << QByteArray("HR17.write_5 = function () { return [0, 1, 5, { valueOf: function () { for (;;) {} } }]; };") << 0;
        QTest::newRow("string conversion loops")
            << QByteArray("HR17.readNR_5 = function () { return [{ toString: function () { for (;;) {} } }]; };") << 2;
    }

    void runawayScriptStops()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, direction);
        const QString path = writeScript("var HR17 = { write_6: function () { return [0, 1, 6, 9]; } };\n" + script + "\n");
        FrameManager bridge(QStringLiteral("HR17"));
        // Loading succeeds because the loops are defined here but not yet entered.
        QVERIFY2(bridge.errorString().isEmpty(), qPrintable(bridge.errorString()));
        FrameProtocol reply;
        reply.cmd = 5;
        // The second round shows that an aborted call leaves nothing behind: the function may be
        // tried again and is stopped in the same way.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (direction == 0)
                QVERIFY(bridge.writeData(5, {QStringLiteral("1")}).isEmpty());
            else if (direction == 1)
                QCOMPARE(bridge.readFrame(5, {}), FrameProtocol::readRequest(5));
            else
                QVERIFY(bridge.readNR(reply).isEmpty());
            // Has to be read before the next call, because the write_6 call below replaces the
            // outcome.
            QCOMPARE(bridge.lastCall(), FrameManager::CallRanOver);
            const QString function = QStringLiteral("HR17.%1_5").arg(direction == 0 ? "write" : direction == 1 ? "read" : "readNR");
            // Passing both arguments in one arg call keeps a percent sign in the path from being
            // taken for a placeholder.
            QCOMPARE(bridge.callError(), QStringLiteral("执行%1中的%2失败！\n运行超过500毫秒，已中止").arg(path, function));
            // Other functions of the same engine still run.
            QCOMPARE(bridge.writeData(6, {}), QByteArray::fromHex("00010609"));
            // Outcome and text describe the latest call, so a success clears the error of the one
            // before.
            QCOMPARE(bridge.lastCall(), FrameManager::CallOk);
            QVERIFY(bridge.callError().isEmpty());
        }
    }

    void runawayLoadStops()
    {
        const QString path = writeScript("var HR17 = { write_6: function () { return [0, 1, 6]; } };\nfor (;;) {}\n");
        FrameManager bridge(QStringLiteral("HR17"));
        // The same deadline holds for loading. No function is named, since the top level of the
        // file was running.
        QCOMPARE(bridge.errorString(), QStringLiteral("执行%1失败！\n运行超过500毫秒，已中止").arg(path));
        // What ran before the loop stays; the engine is usable again.
        QCOMPARE(bridge.writeData(6, {}), QByteArray::fromHex("000106"));
    }

    void resultsAreBounded_data()
    {
        QTest::addColumn<QByteArray>("function");
        // Has a meaning for the readNR rows alone; the write rows carry an unused 0.
        QTest::addColumn<int>("maxValues");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reason");
        // The largest length a JavaScript array can have, with three real elements in it. The
        // length has to be checked before anything is copied or a loop starts over it.
        QTest::newRow("write, length 2^32-1")
            << QByteArray("write_5 = function () { var a = [0, 1, 5]; a.length = 4294967295; return a; }")
            << 0 << int(FrameManager::CallTooLong) << QStringLiteral("结果超过一帧可携带的65535个字节");
        // 65536 is 65535 plus one, so this row sits just above the limit.
        QTest::newRow("write, one byte over a frame")
            << QByteArray("write_5 = function () { var a = new Array(65536); a.fill(1); return a; }")
            << 0 << int(FrameManager::CallTooLong) << QStringLiteral("结果超过一帧可携带的65535个字节");
        QTest::newRow("write, two bytes") << QByteArray("write_5 = function () { return [0, 1]; }")
            << 0 << int(FrameManager::CallTooShort) << QStringLiteral("结果只有2个字节，构不成写命令");
        QTest::newRow("write throws") << QByteArray("write_5 = function () { throw new Error('no value'); }")
            << 0 << int(FrameManager::CallThrew) << QStringLiteral("Error: no value\nstack:");
        QTest::newRow("write not an array") << QByteArray("write_5 = function () { return 3; }")
            << 0 << int(FrameManager::CallNotArray) << QStringLiteral("结果不是数组");
        QTest::newRow("write, another command")
            << QByteArray("write_5 = function () { return [0, 1, 6, 1]; }")
            << 0 << int(FrameManager::CallWrongFrame) << QStringLiteral("生成的是命令0x06的帧，不是0x05，未发送");
        // The command byte is right here. The type 0 has its lowest bit clear, and that bit marks
        // a write.
        QTest::newRow("write, a read frame")
            << QByteArray("write_5 = function () { return [0, 0, 5, 1]; }")
            << 0 << int(FrameManager::CallWrongFrame) << QStringLiteral("生成的不是写命令，未发送");
        QTest::newRow("write missing") << QByteArray("write_6 = function () { return [0, 1, 6]; }")
            << 0 << int(FrameManager::CallMissing) << QStringLiteral("没有这个函数");
        QTest::newRow("readNR, length 2^32-1")
            << QByteArray("readNR_5 = function () { var a = []; a.length = 4294967295; return a; }")
            << 2 << int(FrameManager::CallTooLong) << QStringLiteral("结果超过2项");
        QTest::newRow("readNR, one more than the editors")
            << QByteArray("readNR_5 = function () { return ['1', '2', '3']; }")
            << 2 << int(FrameManager::CallTooLong) << QStringLiteral("结果超过2项");
        // Two values for a limit of two: the bound itself is still allowed, three is the first
        // count refused.
        QTest::newRow("readNR, as many as the editors")
            << QByteArray("readNR_5 = function () { return ['1', '2']; }") << 2 << int(FrameManager::CallOk) << QString();
    }

    void resultsAreBounded()
    {
        QFETCH(QByteArray, function);
        QFETCH(int, maxValues);
        QFETCH(int, result);
        QFETCH(QString, reason);
        const QString path = writeScript("var HR17 = {};\nHR17." + function + ";\n");
        FrameManager bridge(QStringLiteral("HR17"));
        QVERIFY2(bridge.errorString().isEmpty(), qPrintable(bridge.errorString()));
        QString name;
        // The function's name in the row decides which call is made.
        if (function.startsWith("readNR")) {
            FrameProtocol reply;
            reply.cmd = 5;
            const QStringList values = bridge.readNR(reply, maxValues);
            // Too many values are refused as a whole; the list is not shortened to the limit.
            QCOMPARE(values.isEmpty(), result != FrameManager::CallOk);
            name = QStringLiteral("HR17.readNR_5");
        } else {
            const FrameProtocol frame = bridge.writeFrame(5, {});
            if (result != FrameManager::CallOk)
                QVERIFY(frame.data.isEmpty());
            name = QStringLiteral("HR17.write_5");
        }
        QCOMPARE(int(bridge.lastCall()), result);
        if (result == FrameManager::CallOk) {
            QVERIFY(bridge.callError().isEmpty());
        } else {
            // A prefix is enough because the stack of a thrown error follows the reason and
            // varies.
            const QString prefix = QStringLiteral("执行%1中的%2失败！\n").arg(path, name);
            QVERIFY2(bridge.callError().startsWith(prefix + reason), qPrintable(bridge.callError()));
        }
    }

    // A script that allocates without end is stopped by its growth, long before the deadline.
    void allocationIsBounded()
    {
        QJSEngine engine;
        // Ten minutes, so that the deadline cannot be what stops the script. It would store 600
        // times 100000, or 60 million, numbers and passes 64 MB long before it ends.
        ScriptWatchdog watchdog(&engine, 10 * 60 * 1000);
        watchdog.setMemoryBound(64 * 1024 * 1024);
        watchdog.arm();
        // Finite, so that a watchdog that fails to stop it ends the test, not the machine.
        const QJSValue result = engine.evaluate(
            QStringLiteral("var keep = []; for (var i = 0; i < 600; ++i) keep.push(new Array(100000).fill(i)); keep.length"));
        // disarm tells whether the watchdog had to step in since arm, and here it must be true.
        QVERIFY2(watchdog.disarm(), qPrintable(result.toString()));
        QVERIFY(result.isError());
        QCOMPARE(watchdog.reasonText(), QStringLiteral("占用内存超过64 MB，已中止"));
        // The engine runs the next script again.
        watchdog.arm();
        // A new arm starts afresh: the earlier interruption neither blocks this script nor shows
        // up in the next disarm.
        QCOMPARE(engine.evaluate(QStringLiteral("1 + 1")).toInt(), 2);
        QVERIFY(!watchdog.disarm());
    }

    void largestFramePayloadPasses()
    {
        // The fill comes first and the three header elements after it, as the frame is refused
        // unless it is a write of command 5.
        writeScript("var HR17 = { write_5: function () { var a = new Array(65535); a.fill(7); a[0] = 0; a[1] = 1; a[2] = 5; return a; } };\n");
        FrameManager bridge(QStringLiteral("HR17"));
        const FrameProtocol frame = bridge.writeFrame(5, {});
        QCOMPARE(bridge.lastCall(), FrameManager::CallOk);
        // 65535 elements less the three of the header leave 65532 data bytes.
        QCOMPARE(frame.data.size(), 65532);
    }
};

// No window is needed, so the tests run on a core application. The moc output is included below
// because the class is defined in this source file.
QTEST_GUILESS_MAIN(TestFrameManager)
#include "tst_framemanager.moc"
