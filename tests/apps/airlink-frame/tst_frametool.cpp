/*
 * Starts the command-line programs as child processes and checks exit codes, standard output and
 * standard error. Qt Test calls each "_data" slot before the slot of the same name, then runs that
 * slot once per row. Most tests go through run(), which feeds standard input, waits and returns a
 * Result whose lines are then parsed as JSON or compared as hex. Each call starts a new process,
 * so tests share no state and may run in any order. The help test starts its processes directly,
 * since it also covers airlink-sim.
 */
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// Runs the built airlink-frame program as a script would.
class TestFrameTool : public QObject
{
    Q_OBJECT
private slots:
    void decodeFields();
    void decodeAllFollowsRemaining();
    void decodeReadsStandardInput();
    void encodeRoundTrips_data();
    void encodeRoundTrips();
    void badInputIsReportedAndOthersStillRun_data();
    void badInputIsReportedAndOthersStillRun();
    void notAFrameExitsOne_data();
    void notAFrameExitsOne();
    void helpAndErrorsInTheLanguage_data();
    void helpAndErrorsInTheLanguage();

private:
    struct Result {
        // Stays -1 when the program could not be started; run() stores -2 after a crash. No test
        // expects either value, so both fail the exit code checks.
        int exitCode = -1;
        QStringList lines;
        QString errors;
    };
    Result run(const QStringList &arguments, const QByteArray &input = QByteArray());
};

// Passing no input still closes the program's standard input, so a command that falls back to
// reading it sees an empty stream instead of waiting.
TestFrameTool::Result TestFrameTool::run(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(TestEnv::framePath(), arguments);
    if (!process.waitForStarted(5000))
        return {};
    process.write(input);
    // Without this end of input, a decode or encode that reads standard input would keep waiting
    // for more lines.
    process.closeWriteChannel();
    process.waitForFinished(10000);
    Result result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    // Output ends with a newline, so a plain split would add an empty last entry and upset the
    // line counts in the tests. Blank lines in the output are dropped too and so are not noticed
    // here.
    result.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestFrameTool::decodeFields()
{
    // One argument mixes upper case, dashes and spaces. The two bytes before 7E must be skipped
    // and the FF after the frame must come back as "remaining". The last byte of the frame, 6D, is
    // the low byte of the sum of those before it: they add up to 621, and 621 - 512 = 109 = 0x6D.
    const Result r = run({QStringLiteral("decode"), QStringLiteral("00 11 7E-00-01-02-12-34-00-03-00-04-11-07-0A-C8-B5-6D FF")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.lines.size(), 1);
    const QJsonObject o = QJsonDocument::fromJson(r.lines.first().toUtf8()).object();
    QCOMPARE(o.value("error").toString(), QStringLiteral("NoError"));
    QCOMPARE(o.value("errorString").toString(), QString());
    QCOMPARE(o.value("frameType").toInt(), 4);
    QCOMPARE(o.value("cmd").toString(), QStringLiteral("0x11"));
    QCOMPARE(o.value("infoFlag").toInt(), 7);
    QCOMPARE(o.value("data").toString(), QString());
    QCOMPARE(o.value("info").toString(), QStringLiteral("0a c8 b5"));
    QCOMPARE(o.value("frameBytes").toString(), QStringLiteral("7e 00 01 02 12 34 00 03 00 04 11 07 0a c8 b5 6d"));
    QCOMPARE(o.value("remaining").toString(), QStringLiteral("ff"));
    QCOMPARE(o.value("addresses").toArray(), QJsonArray{QStringLiteral("12 34")});
    const QStringList keys = {"error", "errorString", "commType", "seq", "frameType", "cmd", "infoFlag",
                              "data", "info", "frameBytes", "remaining", "addresses"};
    // Equal counts plus the presence of every listed key make the set exact, so adding a key to
    // the output means adding it to this list.
    QCOMPARE(o.keys().size(), keys.size());
    for (const QString &key : keys)
        QVERIFY2(o.contains(key), qPrintable(key));
}

void TestFrameTool::decodeAllFollowsRemaining()
{
    // Two ten-byte frames and a stray byte in one argument. The first nine bytes of each frame sum
    // to 0x7e + 0x03 + 0x0f = 0x90, so the first frame matches and the second, ending in 91, does
    // not. The lone aa has no 7e to start from, which gives HeadError.
    const Result r = run({QStringLiteral("--lang"), QStringLiteral("zh"), QStringLiteral("decode"), QStringLiteral("--all"),
                          QStringLiteral("7e0000000300000f0090 7e0000000300000f0091 aa")});
    // Every part is still decoded; a bad checksum and a bad header make the input not frames.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.lines.size(), 3);
    const QStringList errors = {"NoError", "ChecknumError", "HeadError"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(QJsonDocument::fromJson(r.lines.at(i).toUtf8()).object().value("error").toString(), errors.at(i));
    // "error" keeps its English name under --lang zh; only "errorString" follows the language.
    QCOMPARE(QJsonDocument::fromJson(r.lines.at(1).toUtf8()).object().value("errorString").toString(),
             QStringLiteral("校验错误"));
}

void TestFrameTool::decodeReadsStandardInput()
{
    // Each line is an input of its own: the short first line is not completed with bytes from the
    // next, and the blank line between them yields no result.
    const Result r = run({QStringLiteral("decode")}, "7E 00\n\n7e 00 00 00 03 00 00 0f 00 90\n");
    // The first line is cut short.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.lines.size(), 2);
    QCOMPARE(QJsonDocument::fromJson(r.lines.at(0).toUtf8()).object().value("error").toString(),
             QStringLiteral("IncompleteError"));
    QCOMPARE(QJsonDocument::fromJson(r.lines.at(1).toUtf8()).object().value("cmd").toString(), QStringLiteral("0x0f"));
}

void TestFrameTool::encodeRoundTrips_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("hex");
    // An empty object is valid, as every field has a default. The sum is 0x7e + 0x03 = 0x81.
    QTest::newRow("defaults") << "{}" << "7e 00 00 00 03 00 00 00 00 81";
    QTest::newRow("read 0x0f") << "{\"cmd\":15}" << "7e 00 00 00 03 00 00 0f 00 90";
    QTest::newRow("code as written out") << "{\"cmd\":\"0x0F\"}" << "7e 00 00 00 03 00 00 0f 00 90";
    // The single data byte raises the 00 03 of the rows above to 00 04. In the next row three info
    // bytes follow the flag and it stays 00 03.
    QTest::newRow("write save to 1234") << "{\"cmd\":17,\"frameType\":3,\"data\":\"01\",\"addresses\":[\"12 34\"]}"
                                        << "7e 00 01 02 12 34 00 04 00 03 11 01 00 e0";
    QTest::newRow("info bytes") << "{\"cmd\":17,\"frameType\":4,\"infoFlag\":7,\"info\":\"0a c8 b5\",\"addresses\":[\"1234\"]}"
                                << "7e 00 01 02 12 34 00 03 00 04 11 07 0a c8 b5 6d";
}

void TestFrameTool::encodeRoundTrips()
{
    QFETCH(QString, json);
    QFETCH(QString, hex);
    const Result encoded = run({QStringLiteral("encode"), json});
    QCOMPARE(encoded.exitCode, 0);
    QCOMPARE(encoded.lines, QStringList{hex});

    // Decoding the result and encoding the decoded fields gives the same bytes.
    const Result decoded = run({QStringLiteral("decode"), hex});
    QCOMPARE(decoded.lines.size(), 1);
    // The whole decoded object goes back in, including "error", "errorString", "frameBytes" and
    // "remaining". Encode must therefore accept these keys even though it rejects unknown ones,
    // and must take "cmd" in the "0x0f" form that decode prints.
    const Result again = run({QStringLiteral("encode")}, decoded.lines.first().toUtf8());
    QCOMPARE(again.lines, QStringList{hex});
}

void TestFrameTool::badInputIsReportedAndOthersStillRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("bad");
    // In each row the first input gives one output line and the second is refused. Here "7e 00" is
    // only a cut-off frame, but it is valid hex and so still gets its line.
    QTest::newRow("not hex") << QStringList{"decode", "7e 00", "hello world"} << "hello world";
    QTest::newRow("not json") << QStringList{"encode", "{}", "{cmd:1"} << "{cmd:1";
    QTest::newRow("array root") << QStringList{"encode", "{}", "[1]"} << "[1]";
    // A string is taken as a code only with the 0x prefix: "0x0F" works in the round-trip rows,
    // while "15" is refused rather than read as decimal.
    QTest::newRow("string number") << QStringList{"encode", "{}", "{\"cmd\":\"15\"}"} << "{\"cmd\":\"15\"}";
    // 0x100 is 256, one more than a byte can hold.
    QTest::newRow("code past a byte") << QStringList{"encode", "{}", "{\"cmd\":\"0x100\"}"} << "{\"cmd\":\"0x100\"}";
    QTest::newRow("code with a sign") << QStringList{"encode", "{}", "{\"cmd\":\"0x-1\"}"} << "{\"cmd\":\"0x-1\"}";
    QTest::newRow("out of range") << QStringList{"encode", "{}", "{\"seq\":256}"} << "{\"seq\":256}";
    QTest::newRow("fraction") << QStringList{"encode", "{}", "{\"seq\":1.5}"} << "{\"seq\":1.5}";
    QTest::newRow("data not hex") << QStringList{"encode", "{}", "{\"data\":\"xyz\"}"} << "{\"data\":\"xyz\"}";
    QTest::newRow("addresses not array") << QStringList{"encode", "{}", "{\"addresses\":\"1234\"}"} << "{\"addresses\":\"1234\"}";
    QTest::newRow("unknown key") << QStringList{"encode", "{}", "{\"command\":15}"} << "unknown key \"command\"";
    // Flag 7 calls for three info bytes, so two are refused. The row below is the opposite case:
    // flag 0, the default, allows none, so a single byte is too many.
    QTest::newRow("flag without info") << QStringList{"encode", "{}", "{\"infoFlag\":7,\"info\":\"0a c8\"}"}
                                       << "\"infoFlag\" 7 announces 3 info bytes but \"info\" holds 2";
    QTest::newRow("info without flag") << QStringList{"encode", "{}", "{\"info\":\"b5\"}"}
                                       << "\"infoFlag\" 0 announces 0 info bytes but \"info\" holds 1";
}

void TestFrameTool::badInputIsReportedAndOthersStillRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, bad);
    const Result r = run(arguments);
    QCOMPARE(r.exitCode, 1);
    // One line means the good input was still handled and the bad one printed nothing to standard
    // output; its report is looked for in standard error.
    QCOMPARE(r.lines.size(), 1);
    QVERIFY2(r.errors.contains(bad), qPrintable(r.errors));
}

void TestFrameTool::notAFrameExitsOne_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::newRow("a frame") << "7e 00 00 00 03 00 00 0f 00 90" << 0 << "NoError";
    QTest::newRow("bad checksum") << "7e 00 00 00 03 00 00 0f 00 91" << 1 << "ChecknumError";
    // With 7f in place of 7e there is no header byte anywhere in the input. Junk followed by a 7e,
    // as in decodeFields(), is no error.
    QTest::newRow("bad header") << "7f 00 00 00 03 00 00 0f 00 90" << 1 << "HeadError";
    QTest::newRow("cut short") << "7e 00 00 00 03 00 00" << 1 << "IncompleteError";
}

// The help's promise: 1 when an input was not a frame, its line still printed.
void TestFrameTool::notAFrameExitsOne()
{
    QFETCH(QString, input);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    const Result r = run({QStringLiteral("decode"), QStringLiteral("7e 00 00 00 03 00 00 0f 00 90"), input});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.lines.size(), 2);
    QCOMPARE(QJsonDocument::fromJson(r.lines.at(1).toUtf8()).object().value("error").toString(), error);
}

void TestFrameTool::helpAndErrorsInTheLanguage_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("checksum");   // errorString of a bad checksum; empty: not asked
    QTest::addColumn<QString>("wrongModel"); // what airlink-sim says of an unknown model; empty: not asked
    QTest::newRow("airlink-frame in English") << "frame" << "en" << "usage: airlink-frame" << "Checksum error" << "";
    QTest::newRow("airlink-frame in Chinese") << "frame" << "zh" << "用法：airlink-frame" << "校验错误" << "";
    QTest::newRow("airlink-sim in English") << "sim" << "en" << "usage: airlink-sim" << "" << "expected one of";
    QTest::newRow("airlink-sim in Chinese") << "sim" << "zh" << "用法：airlink-sim" << "" << "应为其中之一";
}

void TestFrameTool::helpAndErrorsInTheLanguage()
{
    QFETCH(QString, program);
    QFETCH(QString, language);
    QFETCH(QString, help);
    QFETCH(QString, checksum);
    QFETCH(QString, wrongModel);
    QProcess process;
    process.start(program == QLatin1String("sim") ? TestEnv::simPath() : TestEnv::framePath(),
                  {QStringLiteral("--lang"), language, QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(TestEnv::WaitMs));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(text.startsWith(help), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("--lang")), qPrintable(text));
    if (!wrongModel.isEmpty()) {
        QProcess sim;
        // X is not a known model, so airlink-sim must give up at once with code 2 and list the
        // choices in the requested language.
        sim.start(TestEnv::simPath(), {QStringLiteral("--lang"), language, QStringLiteral("--model"), QStringLiteral("X")});
        QVERIFY(sim.waitForFinished(TestEnv::WaitMs));
        QCOMPARE(sim.exitCode(), 2);
        const QString said = QString::fromUtf8(sim.readAllStandardError());
        QVERIFY2(said.contains(wrongModel), qPrintable(said));
    }
    if (checksum.isEmpty())
        return;
    const Result r = run({QStringLiteral("--lang"), language, QStringLiteral("decode"), QStringLiteral("7e0000000300000f0091")});
    // value(0) gives an empty string when nothing was printed, so the comparison fails cleanly
    // where first() would assert.
    QCOMPARE(QJsonDocument::fromJson(r.lines.value(0).toUtf8()).object().value("errorString").toString(), checksum);
}

// A QCoreApplication is enough for QProcess, so the tests need no display.
QTEST_GUILESS_MAIN(TestFrameTool)
#include "tst_frametool.moc"
