/*
 * Runs airlink-cli as a child process and judges it by its exit status, its JSON objects on
 * standard output and its text on standard error. The module at the other end is a simulator
 * process, or a peer inside the test whose answer function picks the reply to a request, so that a
 * reply can be withheld, refused or followed by a lost line. Functions ending in _data fill the
 * table whose rows their namesakes run through. The runs share one configure folder; a test that
 * swaps in its own puts the shared one back before it judges the result.
 */
#include "CliProcess.h"
#include "SimProcess.h"
#include "UpgradePeer.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

// airlink-cli against the simulator over a real pseudo-terminal, as a shell script runs it.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls these slots in the order of declaration, initTestCase first. The _data partner
    // of a slot is called before it and is matched by name, so renaming one without the other
    // leaves the test without its rows.
    void initTestCase();
    void info_data();
    void info();
    void infoOnFaultyLine_data();
    void infoOnFaultyLine();
    void searchListsRemotes();
    void searchAnswers_data();
    void searchAnswers();
    void setThenGet_data();
    void setThenGet();
    void loginRequiredForWrites();
    void exportThenImportOntoAnotherModule_data();
    void exportThenImportOntoAnotherModule();
    void monitorEndsAfterItsTime();
    void badInput_data();
    void badInput();
    void sendPrintsTheReply_data();
    void sendPrintsTheReply();
    void hostileScriptsAreRefused_data();
    void hostileScriptsAreRefused();
    void jsonErrorIsTheMessage();
    void missingScriptIsNamed();
    void linksNoWindowLibrary();
    void upgradeIsByteIdentical_data();
    void upgradeIsByteIdentical();
    void interruptedUpgradeEndsWithTheModule();
    void interruptedScanSendsItsStop();
    void commandsEndUnderFaults_data();
    void commandsEndUnderFaults();
    void linkTest_data();
    void linkTest();
    void scanListsNetworks_data();
    void scanListsNetworks();
    void importRefusesBadProfiles_data();
    void importRefusesBadProfiles();
    void upgradeWithLostEndReply_data();
    void upgradeWithLostEndReply();
    void upgradeNothingToTransferNeedsTheEnd_data();
    void upgradeNothingToTransferNeedsTheEnd();
    void toolsFailWhenUnansweredOrLineLost_data();
    void toolsFailWhenUnansweredOrLineLost();

private:
    using Result = CliProcess::Result;
    // Runs airlink-cli on port (none when empty) with arguments.
    static Result run(const QString &port, const QStringList &arguments, int timeoutMs = CliProcess::BoundMs);
    // The answer of an HR17 to the program's 0x0F read, or nothing for other requests.
    static QList<FrameProtocol> hr17Basics(const FrameProtocol &request);
    static QByteArray randomImage(int size);
    // The configure folder the runs share. It is a member so that it lives as long as the test
    // object; QTemporaryDir deletes the folder when it is destroyed.
    QTemporaryDir configureCopy;
};

// A check that fails here makes Qt Test skip the remaining test functions, so a missing folder or
// program shows as one failure instead of one per row.
void TestCli::initTestCase()
{
    QVERIFY(configureCopy.isValid());
    TestEnv::useConfigureCopy(configureCopy);
    QVERIFY(QFile::exists(TestEnv::binDir() + QStringLiteral("/airlink-cli")));
}

// Puts the port option in front, so the command and its options follow it. An empty port adds
// nothing, which leaves the caller free to pass --port itself, as upgradeIsByteIdentical() and one
// row of badInput() do.
TestCli::Result TestCli::run(const QString &port, const QStringList &arguments, int timeoutMs)
{
    QStringList all;
    if (!port.isEmpty())
        all << QStringLiteral("--port") << port;
    return CliProcess::run(all + arguments, timeoutMs);
}

void TestCli::infoOnFaultyLine_data()
{
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<int>("status");
    // The reply's data holds the bytes of a whole frame and arrives in small pieces.
    QTest::newRow("frame pattern in a slow reply") << QStringList{QStringLiteral("--frame-pattern")} << 0;
    // Every answer comes as an active report: no request is answered, each ends by its time-out.
    QTest::newRow("answers as reports") << QStringList{QStringLiteral("--report-replies")} << 1;
}

void TestCli::infoOnFaultyLine()
{
    QFETCH(QStringList, simArguments);
    QFETCH(int, status);
    SimProcess sim;
    QVERIFY2(sim.start(simArguments), qPrintable(sim.errorText()));
    // The reply time-out is cut to 500 ms so that the row without answers ends soon. The run as a
    // whole gets TestEnv::WaitMs as its bound, in place of the default of run().
    const Result result = run(sim.portPath(), {QStringLiteral("--timeout"), QStringLiteral("500"), QStringLiteral("info")},
                              TestEnv::WaitMs);
    QCOMPARE(result.status, status);
    // The tags matter only in the successful row. value(0) gives an empty object when nothing was
    // printed, so a missing line shows as a failed check and not as an access past the end of the
    // list.
    if (status == 0)
        QVERIFY(result.objects.value(0).value(QStringLiteral("tags")).toObject().contains(QStringLiteral("0xfe")));
}

void TestCli::info_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("HR17") << QStringLiteral("HR17");
    QTest::newRow("TQV701") << QStringLiteral("TQV701");
}

// Asks the local module first, then takes an address from a search and asks that remote. One
// simulator serves the three runs, so the address the search printed still holds for the last one.
void TestCli::info()
{
    QFETCH(QString, model);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), model}), qPrintable(sim.errorText()));
    const Result local = run(sim.portPath(), {QStringLiteral("info")});
    QVERIFY2(local.status == 0, qPrintable(local.err));
    QCOMPARE(local.objects.size(), 1);
    const QJsonObject object = local.objects.first();
    QCOMPARE(object.value(QStringLiteral("model")).toString(), model);
    QCOMPARE(object.value(QStringLiteral("location")).toString(), QStringLiteral("local"));
    // An address is printed as two hex bytes with a space between, as in 2c 21, which makes 2 + 1
    // + 2 = 5 characters.
    QCOMPARE(object.value(QStringLiteral("shortAddress")).toString().size(), 5);
    QVERIFY(!object.value(QStringLiteral("deviceType")).toObject().value(QStringLiteral("name")).toString().isEmpty());
    QVERIFY(object.value(QStringLiteral("tags")).toObject().contains(QStringLiteral("0x0d")));

    // A remote module found by the search answers info at its short address.
    const Result found = run(sim.portPath(), {QStringLiteral("search")});
    QVERIFY2(found.status == 0 && !found.objects.isEmpty(), qPrintable(found.err));
    const QString remote = found.objects.first().value(QStringLiteral("shortAddress")).toString();
    // The address goes back in as it was printed, space included, so this also checks that
    // --address reads the form that search writes.
    const Result other = run(sim.portPath(), {QStringLiteral("info"), QStringLiteral("--address"), remote});
    QVERIFY2(other.status == 0, qPrintable(other.err));
    QCOMPARE(other.objects.value(0).value(QStringLiteral("shortAddress")).toString(), remote);
    QCOMPARE(other.objects.value(0).value(QStringLiteral("location")).toString(), QStringLiteral("remote"));
}

void TestCli::searchListsRemotes()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--remotes"), QStringLiteral("4")}), qPrintable(sim.errorText()));
    const Result result = run(sim.portPath(), {QStringLiteral("search"), QStringLiteral("--seconds"), QStringLiteral("5")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QCOMPARE(result.objects.size(), 4);
    // The set folds equal addresses into one, so four objects and four entries together mean that
    // no remote was listed twice.
    QSet<QString> addresses;
    for (const QJsonObject &object : result.objects)
        addresses.insert(object.value(QStringLiteral("shortAddress")).toString());
    QCOMPARE(addresses.size(), 4);
}

// What the modules answer the broadcast with: remotes report with 0x18 or 0x06, the local
// module may report with the broadcast address or its own, a refusal may carry no address.
void TestCli::searchAnswers_data()
{
    QTest::addColumn<QList<FrameProtocol>>("answers");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("message");

    const QByteArray router(1, 1);
    // Four answers come in and two lines are expected. ffff is the broadcast address and 0001 is
    // what the module gives as its own in the reply to 0x06 below, so both stand for the local
    // module and are left out. 2c21 comes by 0x06 and 2c22 by 0x18, and both are listed.
    QTest::newRow("remotes with 0x18 and 0x06, the local module with the broadcast address and its own")
        << QList<FrameProtocol>{ModulePeer::report(0x18, {QByteArray::fromHex("ffff")}, router),
                                ModulePeer::report(0x06, {QByteArray::fromHex("2c21"), QByteArray::fromHex("0011223344556677")}, router),
                                ModulePeer::report(0x18, {QByteArray::fromHex("0001")}, router),
                                ModulePeer::report(0x18, {QByteArray::fromHex("2c22")}, router)}
        << 0 << QStringList{QStringLiteral("2c 21"), QStringLiteral("2c 22")} << QString();
    FrameProtocol refused = ModulePeer::report(0x18, {}, QByteArray(1, char(0x02)));
    // The type is overwritten after the report has been built. The low bit marks a write, the same
    // bit commandsEndUnderFaults() tests in a request, so this is the refusal of a write.
    refused.frameType = FrameProtocol::KindAbnormalResponse | 0x01;
    QTest::newRow("the broadcast refused without its address")
        << QList<FrameProtocol>{refused} << 1 << QStringList() << QStringLiteral("命令不支持");
}

void TestCli::searchAnswers()
{
    QFETCH(QList<FrameProtocol>, answers);
    QFETCH(int, status);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);

    UpgradePeer module;
    QVERIFY(module.start());
    // The answers are captured by value because this function is stored and called later, while
    // the program runs. 0x0F gives the model and 0x06 the local address, which a search cannot do
    // without.
    module.answer = [answers](const FrameProtocol &request) {
        if (request.cmd == 0x0F)
            return hr17Basics(request);
        if (request.cmd == 0x06)
            return QList<FrameProtocol>{
                UpgradePeer::reply(request, FrameProtocol::KindNormalResponse, QByteArray::fromHex("020001"))};
        if (request.cmd == 0x18)
            return answers;
        // An empty list sends nothing back, so the program sees silence.
        return QList<FrameProtocol>();
    };
    const Result result = run(module.programSide(), {QStringLiteral("search"), QStringLiteral("--seconds"), QStringLiteral("5")});
    QVERIFY2(result.status == status, qPrintable(result.err));
    QStringList shown;
    for (const QJsonObject &object : result.objects)
        shown << object.value(QStringLiteral("shortAddress")).toString();
    // The lists are compared in order, so the addresses must come out as the answers arrived,
    // without repeats and without the local module.
    QCOMPARE(shown, listed);
    if (!message.isEmpty())
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

void TestCli::setThenGet_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("code");
    // What get must print, part by part, which need not be the text that was set. 0x24=20,#2 has
    // two parts, the second chosen by number, and reads back as 20 and 分钟; abcd reads back as ab
    // cd.
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("HR17 name") << QStringLiteral("HR17") << QStringList() << QStringLiteral("0x04=bench-7")
                               << QStringLiteral("0x04") << QStringList{QStringLiteral("bench-7")};
    QTest::newRow("HR17 item by text") << QStringLiteral("HR17") << QStringList() << QStringLiteral("0x21=4 dBm")
                                       << QStringLiteral("0x21") << QStringList{QStringLiteral("4 dBm")};
    QTest::newRow("HR17 two parts") << QStringLiteral("HR17") << QStringList() << QStringLiteral("0x24=20,#2")
                                    << QStringLiteral("0x24") << QStringList{QStringLiteral("20"), QStringLiteral("分钟")};
    QTest::newRow("HR17 hex regrouped") << QStringLiteral("HR17") << QStringList() << QStringLiteral("0x0e=abcd")
                                        << QStringLiteral("0x0e") << QStringList{QStringLiteral("ab cd")};
    // The middle list goes in front of the command, and its last entry also becomes the
    // simulator's password, so the order inside it matters.
    QTest::newRow("TQV30S with password")
        << QStringLiteral("TQV30S") << QStringList{QStringLiteral("--password"), QStringLiteral("s3cret")}
        << QStringLiteral("0x04=line-3") << QStringLiteral("0x04") << QStringList{QStringLiteral("line-3")};
}

void TestCli::setThenGet()
{
    QFETCH(QString, model);
    QFETCH(QStringList, extra);
    QFETCH(QString, assignment);
    QFETCH(QString, code);
    QFETCH(QStringList, shown);
    SimProcess sim;
    QStringList simArgs{QStringLiteral("--model"), model};
    if (!extra.isEmpty())
        simArgs << QStringLiteral("--password") << extra.last();
    QVERIFY2(sim.start(simArgs), qPrintable(sim.errorText()));

    const Result written = run(sim.portPath(), extra + QStringList{QStringLiteral("set"), assignment});
    QVERIFY2(written.status == 0, qPrintable(written.err));
    QCOMPARE(written.objects.value(0).value(QStringLiteral("result")).toString(), QStringLiteral("written"));

    // A new process does the reading, so nothing held in memory by the run that wrote can supply
    // the value. The login options are left out here: reading works without them in the password
    // row too.
    const Result read = run(sim.portPath(), {QStringLiteral("get"), code});
    QVERIFY2(read.status == 0, qPrintable(read.err));
    QCOMPARE(read.objects.value(0).value(QStringLiteral("code")).toString(), code);
    QStringList values;
    for (const QJsonValue &value : read.objects.value(0).value(QStringLiteral("text")).toArray())
        values << value.toString();
    QCOMPARE(values, shown);
}

// Two writes must fail, one without a password and one with a wrong one, while the reads around
// them need none. Comparing those reads shows that neither attempt changed 0x04.
void TestCli::loginRequiredForWrites()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("TQV30S"), QStringLiteral("--password"),
                        QStringLiteral("right")}),
             qPrintable(sim.errorText()));
    const Result before = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    QVERIFY2(before.status == 0, qPrintable(before.err));

    const Result none = run(sim.portPath(), {QStringLiteral("set"), QStringLiteral("0x04=intruder")});
    QCOMPARE(none.status, 1);
    QVERIFY(none.err.contains(QStringLiteral("--password")));
    // The wrong password is an ordinary English word, and the check on this run forbids that word
    // in the whole error text. An English message that used it would fail the test even if the
    // password itself was not printed.
    const Result wrong = run(sim.portPath(), {QStringLiteral("--password"), QStringLiteral("wrong"), QStringLiteral("set"),
                                              QStringLiteral("0x04=intruder")});
    QCOMPARE(wrong.status, 1);
    QVERIFY(wrong.err.contains(QStringLiteral("密码错误")));
    // The password never shows in what the tool prints.
    QVERIFY(!wrong.err.contains(QStringLiteral("wrong")));

    const Result after = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    QCOMPARE(after.objects.value(0), before.objects.value(0));
}

void TestCli::exportThenImportOntoAnotherModule_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("login");
    QTest::addColumn<QStringList>("assignments");
    QTest::newRow("HR17") << QStringLiteral("HR17") << QStringList()
                          << QStringList{QStringLiteral("0x04=profiled"), QStringLiteral("0x20=18 (2440 MHz)"),
                                         QStringLiteral("0x31=7")};
    QTest::newRow("TQV30S with password")
        << QStringLiteral("TQV30S") << QStringList{QStringLiteral("--password"), QStringLiteral("p4ss")}
        << QStringList{QStringLiteral("0x04=profiled"), QStringLiteral("0x21=14 dBm"), QStringLiteral("0x25=9")};
}

// The assignments go to the first module alone, so the second one gets them through the exported
// file. Reading both modules back afterwards checks the values themselves and not just what import
// says it did.
void TestCli::exportThenImportOntoAnotherModule()
{
    QFETCH(QString, model);
    QFETCH(QStringList, login);
    QFETCH(QStringList, assignments);
    SimProcess first;
    SimProcess second;
    QStringList simArgs{QStringLiteral("--model"), model};
    if (!login.isEmpty())
        simArgs << QStringLiteral("--password") << login.last();
    QVERIFY2(first.start(simArgs + QStringList{QStringLiteral("--seed"), QStringLiteral("1")}), qPrintable(first.errorText()));
    QVERIFY2(second.start(simArgs + QStringList{QStringLiteral("--seed"), QStringLiteral("2")}), qPrintable(second.errorText()));
    const Result set = run(first.portPath(), login + QStringList{QStringLiteral("set")} + assignments);
    QVERIFY2(set.status == 0, qPrintable(set.err));

    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile.json"));
    const Result exported = run(first.portPath(), {QStringLiteral("export"), profile});
    QVERIFY2(exported.status == 0, qPrintable(exported.err));

    const Result imported = run(second.portPath(), login + QStringList{QStringLiteral("import"), profile});
    QVERIFY2(imported.status == 0, qPrintable(imported.err));
    int written = 0;
    for (const QJsonObject &object : imported.objects) {
        const QString result = object.value(QStringLiteral("result")).toString();
        QVERIFY2(result == QLatin1String("written") || result == QLatin1String("unchanged"), qPrintable(result));
        // The comparison adds 1 for true and 0 for false. An unchanged value is accepted because
        // the second module may already hold it, but at least three must be written, as many as a
        // row has assignments.
        written += result == QLatin1String("written");
    }
    QVERIFY(written >= 3);

    QStringList codes;
    // Keeps the part before the first equals sign: 0x20=18 (2440 MHz) gives 0x20. Both modules are
    // then asked for the same codes in the same order, which makes the two object lists
    // comparable.
    for (const QString &assignment : assignments)
        codes << assignment.section(QLatin1Char('='), 0, 0);
    const Result a = run(first.portPath(), QStringList{QStringLiteral("get")} + codes);
    const Result b = run(second.portPath(), QStringList{QStringLiteral("get")} + codes);
    QCOMPARE(b.objects, a.objects);

    // A second import finds nothing to write.
    const Result again = run(second.portPath(), login + QStringList{QStringLiteral("import"), profile});
    for (const QJsonObject &object : again.objects)
        QCOMPARE(object.value(QStringLiteral("result")).toString(), QStringLiteral("unchanged"));
}

void TestCli::monitorEndsAfterItsTime()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // A module left alone sends nothing; the monitor ends on its own after the time given.
    const Result result = run(sim.portPath(), {QStringLiteral("monitor"), QStringLiteral("--seconds"), QStringLiteral("1")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QVERIFY(result.objects.isEmpty());
    // A time that is not a number is refused as wrong input; it does not fall back to a default
    // time.
    QCOMPARE(run(sim.portPath(), {QStringLiteral("monitor"), QStringLiteral("--seconds"), QStringLiteral("x")}).status, 2);
}

void TestCli::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Status 2 is for input that is wrong in itself. The port that does not open ends with 1, like
    // a failure on the line.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2 << QStringLiteral("frobnicate");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("get"), QStringLiteral("--colour")} << 2
                                    << QStringLiteral("--colour");
    QTest::newRow("unknown command code") << QStringList{QStringLiteral("get"), QStringLiteral("0x7f")} << 2
                                          << QStringLiteral("0x7f");
    // The first assignment is valid and the second is not. badInput() reads 0x04 before and after,
    // so this row fails if the program writes the first value before it has checked the other.
    QTest::newRow("value out of range") << QStringList{QStringLiteral("set"), QStringLiteral("0x04=ok"), QStringLiteral("0x31=99")}
                                        << 2 << QStringLiteral("99");
    QTest::newRow("not an item") << QStringList{QStringLiteral("set"), QStringLiteral("0x21=99 dBm")} << 2
                                 << QStringLiteral("99 dBm");
    QTest::newRow("read-only") << QStringList{QStringLiteral("set"), QStringLiteral("0x2b=V9")} << 2
                               << QStringLiteral("0x2b");
    QTest::newRow("wrong part count") << QStringList{QStringLiteral("set"), QStringLiteral("0x24=5")} << 2
                                      << QStringLiteral("0x24");
    QTest::newRow("bad address") << QStringList{QStringLiteral("info"), QStringLiteral("--address"), QStringLiteral("zz")}
                                 << 2 << QStringLiteral("zz");
    QTest::newRow("unreadable profile") << QStringList{QStringLiteral("import"), QStringLiteral("/nonexistent/p.json")} << 2
                                        << QStringLiteral("/nonexistent/p.json");
    // The @ is a mark for badInput(), which writes a profile for the named model and puts its path
    // in the argument's place.
    QTest::newRow("profile of another model") << QStringList{QStringLiteral("import"), QStringLiteral("@TQV30S")} << 2
                                              << QStringLiteral("TQV30S");
    QTest::newRow("port that does not open") << QStringList{QStringLiteral("--port"), QStringLiteral("/nonexistent/tty"),
                                                            QStringLiteral("info")}
                                             << 1 << QStringLiteral("/nonexistent/tty");
}

void TestCli::badInput()
{
    QFETCH(QStringList, arguments);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QTemporaryDir dir;
    // The loop changes the fetched copy, so the row in the table stays as it was. The file is
    // closed at the end of the inner block, before the program starts, and is complete by then.
    // The folder is declared outside the loop because it deletes its contents when it goes out of
    // scope.
    for (QString &argument : arguments) {
        if (argument.startsWith(QLatin1Char('@'))) {
            const QString path = dir.filePath(QStringLiteral("other.json"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(QJsonObject{{QStringLiteral("model"), argument.mid(1)},
                                                 {QStringLiteral("values"), QJsonObject{{QStringLiteral("0x04"),
                                                                                         QJsonArray{QStringLiteral("x")}}}}})
                           .toJson());
            argument = path;
        }
    }
    const Result before = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    // A row that brings its own --port gets none from run(), so the option is not given twice.
    const bool ownPort = arguments.contains(QStringLiteral("--port"));
    const Result result = run(ownPort ? QString() : sim.portPath(), arguments);
    // QTEST compares with the status column of the current row directly, which is why that column
    // is not fetched.
    QTEST(result.status, "status");
    QVERIFY(result.out.isEmpty());
    QFETCH(QString, message);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // After trimming, 20 line breaks are 21 lines: a wrong argument must get a short message and
    // not pages of text.
    QCOMPARE(result.err.trimmed().count(QLatin1Char('\n')) <= 20, true);
    // Nothing was written to the module.
    const Result after = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    QCOMPARE(after.objects, before.objects);
}

void TestCli::hostileScriptsAreRefused_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The script is added to the model's own and replaces write_4, the function behind 0x04. Its
    // result holds 5 where 4 belongs, and the message has to name both commands.
    QTest::newRow("write of another command")
        << QByteArray("HR17.write_4 = function (v) { return [0, 1, 5, 0x41]; };")
        << QStringList{QStringLiteral("set"), QStringLiteral("0x04=x")}
        << QStringLiteral("生成的是命令0x05的帧，不是0x04，未发送");
    // The command is right here, but the second value is 0 where the row above has 1, and the
    // frame no longer counts as a write.
    QTest::newRow("write that is a read")
        << QByteArray("HR17.write_4 = function (v) { return [0, 0, 4, 0x41]; };")
        << QStringList{QStringLiteral("set"), QStringLiteral("0x04=x")} << QStringLiteral("生成的不是写命令，未发送");
    QTest::newRow("read of another command")
        << QByteArray("HR17.read_30 = function () { return [0, 0, 0x04]; };")
        << QStringList{QStringLiteral("get"), QStringLiteral("0x30")}
        << QStringLiteral("生成的是命令0x04的帧，不是0x30，未发送");
    // A getter runs as soon as the property is read, so the loop starts when the program looks
    // read_19 up, before it calls anything. The 500 ms limit must therefore cover look-ups as well
    // as calls.
    QTest::newRow("login look-up hangs")
        << QByteArray("Object.defineProperty(HR17, 'read_19', { get: function () { for (;;) {} } });")
        << QStringList{QStringLiteral("set"), QStringLiteral("0x04=x")} << QStringLiteral("运行超过500毫秒，已中止");
    // What hangs here is the script for the reply, not the one that builds the request. Just the
    // command code is looked for in the output.
    QTest::newRow("reply script loops")
        << QByteArray("HR17.readNR_30 = function () { for (;;) {} };")
        << QStringList{QStringLiteral("get"), QStringLiteral("0x30")} << QStringLiteral("0x30");
}

// Model scripts in a configure folder of the test's own: what they build wrongly is not sent,
// what hangs is stopped, and the run ends with status 1.
void TestCli::hostileScriptsAreRefused()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("HR17")}), qPrintable(sim.errorText()));
    // These reads use the intact scripts, and so do those at the end. With read_30 replaced, a
    // read of 0x30 would itself fail and say nothing about the state of the module.
    const Result before = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04"), QStringLiteral("0x30")});
    QVERIFY2(before.status == 0, qPrintable(before.err));

    QTemporaryDir hostile;
    const QString folder = TestEnv::useConfigureCopy(hostile);
    QFile frameJs(folder + QStringLiteral("/HR17/frame.js"));
    // Appending keeps the model's own functions, and the added text runs after them, so its
    // assignment wins over the earlier definition. The file is closed before the run, or the
    // program could read it without the added lines.
    QVERIFY(frameJs.open(QIODevice::Append));
    frameJs.write("\n" + script + "\n");
    frameJs.close();
    const Result result = run(sim.portPath(), arguments);
    // The shared folder is put back before the result is checked. A failed QCOMPARE returns at
    // once, and the tests that follow would then be left with a folder that has been deleted.
    TestEnv::useConfigureCopy(configureCopy);

    QCOMPARE(result.status, 1);
    // Said on standard error, or in the command's line of output.
    const QString said = result.err + QString::fromUtf8(result.out);
    QVERIFY2(said.contains(message), qPrintable(said));
    // Nothing reached the module as a write.
    const Result after = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04"), QStringLiteral("0x30")});
    QCOMPARE(after.objects, before.objects);
}

void TestCli::missingScriptIsNamed()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("HR17")}), qPrintable(sim.errorText()));
    QTemporaryDir broken;
    const QString folder = TestEnv::useConfigureCopy(broken);
    // The script is removed after the copy is made, so the rest of the folder is complete and the
    // failure points to this one file.
    QVERIFY(QFile::remove(folder + QStringLiteral("/HR17/frame.js")));
    const Result result = run(sim.portPath(), {QStringLiteral("set"), QStringLiteral("0x04=line-7")});
    TestEnv::useConfigureCopy(configureCopy);
    QVERIFY(result.status != 0);
    // The failure names the script it concerns, once.
    const QString said = result.err + QString::fromUtf8(result.out);
    // The full path is asked for, so the message must name the file in the folder of this run and
    // not just say that a script failed.
    QVERIFY2(said.contains(folder + QStringLiteral("/HR17/frame.js")), qPrintable(said));
}

void TestCli::sendPrintsTheReply_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("status");
    // The checksum is added when it is missing.
    QTest::newRow("read request") << "7e 00 00 00 03 00 00 0f 00" << 0;
    // A frame shaped like an answer is not answered by the module: its own echo is no reply.
    QTest::newRow("answer-shaped frame") << "7e 00 00 00 03 00 04 0f 00" << 1;
}

// Only the frames the module sends back are printed, and only they can end the wait.
void TestCli::sendPrintsTheReply()
{
    // The two frames differ in the byte before 0f: 00 makes a request and 04 an answer, the same
    // numbers that the printed frameType carries.
    QFETCH(QString, frame);
    QFETCH(int, status);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const Result result = run(sim.portPath(), {QStringLiteral("send"), frame});
    QVERIFY2(result.status == status, qPrintable(result.err));
    bool sawReply = false;
    for (const QJsonObject &object : result.objects) {
        // The |= keeps an earlier hit, so the reply may stand anywhere among the printed frames.
        sawReply |= object.value(QStringLiteral("cmd")).toString() == QLatin1String("0x0f")
            && object.value(QStringLiteral("frameType")).toInt() == 4;
        // toInt() gives 0 for a missing field too, so an object without a frameType fails here
        // just like a printed request.
        QVERIFY2(object.value(QStringLiteral("frameType")).toInt() != 0, "the request itself was printed");
    }
    // Works in both directions: with status 0 a reply must have been seen, with status 1 none may
    // have been.
    QCOMPARE(sawReply, status == 0);
    if (status != 0) {
        QVERIFY(result.objects.isEmpty());
        QVERIFY2(result.err.contains(QStringLiteral("没有应答")), qPrintable(result.err));
    }
}

// A read that gets no answer carries in its JSON the message standard error shows.
void TestCli::jsonErrorIsTheMessage()
{
    QStringList jsonErrors;
    QString err;
    // Replies are dropped at random, so a given seed may lose none that matters. Seeds are tried
    // from 1 to 20 until a run prints an error. The loop stops with that run and err is
    // overwritten in each round, so it holds the standard error that belongs to the collected
    // messages.
    for (int seed = 1; seed <= 20 && jsonErrors.isEmpty(); ++seed) {
        SimProcess sim;
        QVERIFY2(sim.start({QStringLiteral("--drop"), QStringLiteral("0.4"), QStringLiteral("--seed"), QString::number(seed)}),
                 qPrintable(sim.errorText()));
        const Result result = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x20"), QStringLiteral("0x21"),
                                                   QStringLiteral("0x25"), QStringLiteral("0x31")});
        for (const QJsonObject &object : result.objects) {
            if (object.contains(QStringLiteral("error")))
                jsonErrors << object.value(QStringLiteral("error")).toString();
        }
        err = result.err;
    }
    QVERIFY2(!jsonErrors.isEmpty(), "no seed lost a reply");
    for (const QString &text : jsonErrors) {
        QVERIFY2(err.contains(text), qPrintable(text + QStringLiteral(" / ") + err));
    }
}

void TestCli::linksNoWindowLibrary()
{
    // Production lines run it on machines without a display.
    QProcess ldd;
    // ldd also lists the libraries that other libraries bring in, so an indirect link to a window
    // library is caught as well.
    ldd.start(QStringLiteral("ldd"), {TestEnv::binDir() + QStringLiteral("/airlink-cli")});
    // waitForFinished() is also false when ldd cannot be started, so a system without it skips the
    // test instead of failing it.
    if (!ldd.waitForFinished(10000) || ldd.exitCode() != 0)
        QSKIP("ldd is not available");
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // Finding libQt5Core shows that the list is a real one. On empty output the three checks below
    // would pass without having looked at anything.
    QVERIFY(libraries.contains(QStringLiteral("libQt5Core")));
    QVERIFY2(!libraries.contains(QStringLiteral("libQt5Widgets")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QStringLiteral("libQt5Gui")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QStringLiteral("qwt")), qPrintable(libraries));
}

// Gives the same bytes on each call, so a failure can be repeated, and a shorter image equals the
// start of a longer one. The unsigned arithmetic wraps at 32 bits by definition. The top byte is
// taken because the low bits of such a sequence repeat quickly: the lowest one just alternates
// between 0 and 1.
QByteArray TestCli::randomImage(int size)
{
    QByteArray image(size, Qt::Uninitialized);
    quint32 value = 0x12345678u;
    for (char &byte : image) {
        value = value * 1664525u + 1013904223u;
        byte = char(value >> 24);
    }
    return image;
}

void TestCli::upgradeIsByteIdentical_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QStringList>("cliArgs");
    // Says whether the summary must count retries. With false the count has to be 0, so a needless
    // resend on a good line fails as well.
    QTest::addColumn<bool>("retried");
    QTest::newRow("HR17 local") << QStringList{} << QStringList{} << false;
    // The address is fixed and not taken from a search as in info(), so this row depends on the
    // simulator having a remote at 2c 21.
    QTest::newRow("TQV700 remote") << QStringList{QStringLiteral("--model"), QStringLiteral("TQV700")}
                                   << QStringList{QStringLiteral("--address"), QStringLiteral("2c 21")} << false;
    // Lost replies are sent again; the module names where to go on.
    QTest::newRow("dropped replies") << QStringList{QStringLiteral("--drop"), QStringLiteral("0.1"), QStringLiteral("--seed"),
                                                    QStringLiteral("5")}
                                     << QStringList{QStringLiteral("--retries"), QStringLiteral("50")} << true;
}

void TestCli::upgradeIsByteIdentical()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QStringList, cliArgs);
    QFETCH(bool, retried);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("received.bin"));
    SimProcess sim;
    QVERIFY2(sim.start(simArgs + QStringList{QStringLiteral("--chunk-size"), QStringLiteral("128"),
                                             QStringLiteral("--firmware-out"), out}),
             qPrintable(sim.errorText()));
    const QByteArray image = randomImage(6000);
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    // Closing writes out what is still buffered; the program opens the file from another process
    // and would otherwise find it incomplete.
    file.close();

    const Result result = run(QString(), QStringList{QStringLiteral("--port"), sim.portPath(), QStringLiteral("--timeout"),
                                                     QStringLiteral("400"), QStringLiteral("upgrade"), path}
                                             + cliArgs);
    QVERIFY2(result.status == 0, qPrintable(result.err));
    const QJsonObject summary = result.objects.value(0);
    QCOMPARE(summary.value(QStringLiteral("result")).toString(), QStringLiteral("upgraded"));
    QCOMPARE(summary.value(QStringLiteral("bytes")).toInt(), image.size());
    // The division rounds up: (6000 + 127) / 128 is 47, that is 46 full chunks and a last one of
    // 112 bytes. The size is no multiple of 128, so a short last chunk is covered.
    QCOMPARE(summary.value(QStringLiteral("chunks")).toInt(), (image.size() + 127) / 128);
    QCOMPARE(summary.value(QStringLiteral("retries")).toInt() > 0, retried);
    QFile received(out);
    // The simulator writes this file in its own process, so it may appear a little after the
    // program has ended. QTRY_VERIFY looks again for up to five seconds.
    QTRY_VERIFY(received.exists());
    QVERIFY(received.open(QIODevice::ReadOnly));
    QVERIFY(received.readAll() == image);
}

void TestCli::interruptedUpgradeEndsWithTheModule()
{
    // A module played by the test, which stops answering chunks after the second one, so the
    // upgrade is waiting when Ctrl-C comes.
    UpgradePeer module;
    QVERIFY(module.start());
    // The reply function is stored in the module and calls back into it, so it captures a pointer.
    // The module stays in scope until the program has ended.
    UpgradePeer *peer = &module;
    peer->answer = [peer](const FrameProtocol &request) {
        if (request.cmd == 0x0F) {
            const QByteArray model("HR17");
            QByteArray data = QByteArray(1, 13) + toBigEndian16(model.size()) + model;
            return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindNormalResponse, data)};
        }
        // A chunk request starts with its index, two bytes with the high one first. Chunks 0 and 1
        // are answered, those from 2 on are not.
        if (request.cmd == 0x1D && fromBigEndian16(request.data.left(2)) >= 2)
            return QList<FrameProtocol>();
        return peer->moduleReply(request);
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(randomImage(4000));
    file.close();

    CliProcess cli;
    cli.start({QStringLiteral("--port"), module.programSide(), QStringLiteral("--timeout"), QStringLiteral("3000"),
               QStringLiteral("upgrade"), path});
    // The third chunk request is the first without an answer, and the reply time-out of 3000 ms
    // leaves room to send the signal while the program still waits for it. The macro runs the
    // event loop meanwhile, so replies can go out from this process.
    QTRY_VERIFY_WITH_TIMEOUT(module.commands().count(0x1D) >= 3, 20000);
    cli.sendSignal(SIGINT);
    // The chunk in flight is given up and the end command goes out.
    const CliProcess::Result result = cli.finish();
    // A shell reports a process ended by a signal as 128 plus the signal number, 128 + 2 = 130 for
    // SIGINT, and the program returns the same value.
    QCOMPARE(result.status, 128 + SIGINT);
    // The end has to be the last command, carry the single byte 3 and go out once, so neither
    // another chunk nor a second end may follow it.
    QCOMPARE(module.commands().last(), 0x1E);
    QCOMPARE(module.requests.last().data, QByteArray(1, 3));
    QCOMPARE(module.commands().count(0x1E), 1);
    // The whole output is parsed as one document. A second object or stray text would make parsing
    // fail, leave the summary empty and so fail the next check.
    const QJsonObject summary = QJsonDocument::fromJson(result.out.trimmed()).object();
    QCOMPARE(summary.value(QStringLiteral("result")).toString(), QStringLiteral("interrupted"));
}

void TestCli::interruptedScanSendsItsStop()
{
    // The module acknowledges the scan and then stays quiet; Ctrl-C must stop it.
    UpgradePeer module;
    QVERIFY(module.start());
    UpgradePeer *peer = &module;
    peer->answer = [peer](const FrameProtocol &request) {
        if (request.cmd == 0x0F) {
            const QByteArray model("HR17");
            const QByteArray data = QByteArray(1, 13) + toBigEndian16(model.size()) + model;
            return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindNormalResponse, data)};
        }
        return peer->moduleReply(request);
    };
    CliProcess cli;
    cli.start({QStringLiteral("--port"), module.programSide(), QStringLiteral("scan"), QStringLiteral("--time"),
               QStringLiteral("60000")});
    // 0x83 starts the scan and 0x84 stops it. The signal is held back until the start has arrived,
    // since before that there is nothing to stop. The scan time is far longer than the test should
    // take, so the stop cannot come from the scan running out.
    QTRY_VERIFY_WITH_TIMEOUT(module.commands().contains(0x83), 20000);
    cli.sendSignal(SIGINT);
    QCOMPARE(cli.finish().status, 128 + SIGINT);
    QCOMPARE(module.commands().last(), 0x84);
}

void TestCli::commandsEndUnderFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    const QStringList get{QStringLiteral("get"), QStringLiteral("0x25")};
    const QStringList set{QStringLiteral("set"), QStringLiteral("0x25=7")};
    QTest::newRow("get answered by a report of the same command") << "report" << get << 1;
    QTest::newRow("set answered with the read bit") << "otherBit" << set << 1;
    QTest::newRow("get, line dropped with the request out") << "drop" << get << 1;
    // 128 + SIGTERM is 143. commandsEndUnderFaults() takes the 128 off again to learn which signal
    // to send, so in the silent rows this column sets the signal as well as the expected status.
    QTest::newRow("get, SIGTERM while the module is silent") << "silent" << get << 128 + SIGTERM;
    QTest::newRow("set, SIGINT while the module is silent") << "silent" << set << 128 + SIGINT;
    // Many reads: none after the signal.
    QTest::newRow("export, SIGTERM while the module is silent")
        << "silent" << QStringList{QStringLiteral("export")} << 128 + SIGTERM;
}

void TestCli::commandsEndUnderFaults()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);

    UpgradePeer module;
    QVERIFY(module.start());
    UpgradePeer *peer = &module;
    peer->answer = [peer, fault](const FrameProtocol &request) {
        if (request.cmd == 0x0F) {
            const QByteArray model("HR17");
            const QByteArray data = QByteArray(1, 13) + toBigEndian16(model.size()) + model;
            return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindNormalResponse, data)};
        }
        const bool write = request.frameType & 0x01;
        if (fault == QLatin1String("report"))
            return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindActiveReport, QByteArray(1, 3))};
        // Reads get a normal answer in this row, so a read made along the way is not what ends the
        // run; the fault is kept for the write.
        if (fault == QLatin1String("otherBit") && !write)
            return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindNormalResponse, QByteArray(1, 3))};
        if (fault == QLatin1String("otherBit")) {
            // The frame is built to match the request, and its type is then set to a plain normal
            // response without the write bit. The answer has the right command but is that of a
            // read, and set must not take it for its own.
            FrameProtocol reply = UpgradePeer::reply(request, FrameProtocol::KindNormalResponse, QByteArray());
            reply.frameType = FrameProtocol::KindNormalResponse;
            return QList<FrameProtocol>{reply};
        }
        // The line is not closed from inside this function, which is still being called for a
        // request. The zero timer closes it once control is back in the event loop. With the peer
        // as context, the timer is dropped if the peer is gone by then.
        if (fault == QLatin1String("drop"))
            QTimer::singleShot(0, peer, [peer] { peer->stop(); });
        return QList<FrameProtocol>{};
    };
    CliProcess cli;
    cli.start(QStringList{QStringLiteral("--port"), module.programSide(), QStringLiteral("--timeout"), QStringLiteral("1000")}
              + arguments);
    if (fault == QLatin1String("silent")) {
        // Waits until a command other than 0x0F has come in: the question for the model is then
        // over and the request under test is out. A signal sent earlier would hit the start of the
        // run instead.
        QTRY_VERIFY_WITH_TIMEOUT(module.commands().count(0x0F) < module.commands().size(), TestEnv::WaitMs);
        cli.sendSignal(status - 128);
    }
    // A crash or a run that does not end reads as -1.
    const CliProcess::Result result = cli.finish();
    QCOMPARE(result.status, status);
    QVERIFY(!result.out.contains("written"));
    // In these rows the commands other than 0x0F must come to exactly one. That matters most for
    // export, which has many reads to make and must stop at the first.
    if (fault == QLatin1String("silent")) {
        // Nothing was sent after the signal but what was already out.
        QCOMPARE(module.commands().size() - module.commands().count(0x0F), 1);
    }
}

void TestCli::linkTest_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("acknowledged");
    // In RSSI mode the answer is the acknowledgement, as each frame's line says.
    QTest::newRow("HR17 rssi") << QStringLiteral("HR17") << QStringList{} << 3;
    QTest::newRow("TQV301 echo") << QStringLiteral("TQV301")
                                 << QStringList{QStringLiteral("--mode"), QStringLiteral("echo"), QStringLiteral("--data"),
                                                QStringLiteral("01 02 03")}
                                 << 3;
}

void TestCli::linkTest()
{
    QFETCH(QString, model);
    QFETCH(QStringList, arguments);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), model}), qPrintable(sim.errorText()));
    const Result found = run(sim.portPath(), {QStringLiteral("search")});
    QVERIFY2(found.status == 0 && !found.objects.isEmpty(), qPrintable(found.err));
    const QString remote = found.objects.first().value(QStringLiteral("shortAddress")).toString();

    const Result result = run(sim.portPath(), QStringList{QStringLiteral("linktest"), QStringLiteral("--address"), remote,
                                                          QStringLiteral("--count"), QStringLiteral("3"),
                                                          QStringLiteral("--interval"), QStringLiteral("50")}
                                                  + arguments);
    QVERIFY2(result.status == 0, qPrintable(result.err));
    // One object for each of the three frames and the summary, which comes last.
    QCOMPARE(result.objects.size(), 4);
    // Each frame's line: acknowledged or not, and the signal the module reported for it.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject frame = result.objects.at(i);
        QCOMPARE(frame.value(QStringLiteral("frame")).toInt(), i + 1);
        // Compared as a JSON value, so the field must be the boolean true; a missing field or the
        // number 1 fails. In the summary the same key holds a count.
        QCOMPARE(frame.value(QStringLiteral("acknowledged")), QJsonValue(true));
        QVERIFY(frame.value(QStringLiteral("rssi")).toObject().value(QStringLiteral("local")).toDouble() < 0);
    }
    const QJsonObject summary = result.objects.last();
    QVERIFY(summary.value(QStringLiteral("summary")).toBool());
    QCOMPARE(summary.value(QStringLiteral("sent")).toInt(), 3);
    QCOMPARE(summary.value(QStringLiteral("received")).toInt(), 3);
    QTEST(summary.value(QStringLiteral("acknowledged")).toInt(), "acknowledged");
    QCOMPARE(summary.value(QStringLiteral("successRate")).toDouble(), 100.0);
    const QJsonObject local = summary.value(QStringLiteral("localRssi")).toObject();
    QVERIFY(local.value(QStringLiteral("min")).toDouble() <= local.value(QStringLiteral("avg")).toDouble());
    QVERIFY(local.value(QStringLiteral("avg")).toDouble() <= local.value(QStringLiteral("max")).toDouble());

    // There is no default target: without --address the command is wrong input.
    const Result noAddress = run(sim.portPath(), {QStringLiteral("linktest")});
    QCOMPARE(noAddress.status, 2);
}

void TestCli::scanListsNetworks_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("HR17") << QStringLiteral("HR17");
    QTest::newRow("TQV30S") << QStringLiteral("TQV30S");
}

void TestCli::scanListsNetworks()
{
    QFETCH(QString, model);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), model, QStringLiteral("--networks"), QStringLiteral("12")}),
             qPrintable(sim.errorText()));
    // The list mixes a range and a single channel. Channels 19 to 25 lie between the two and must
    // not turn up, as they would if the list were read as 11 to 26.
    const Result result = run(sim.portPath(), {QStringLiteral("scan"), QStringLiteral("--channels"), QStringLiteral("11-18,26"),
                                               QStringLiteral("--time"), QStringLiteral("100")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QVERIFY(!result.objects.isEmpty());
    for (const QJsonObject &object : result.objects) {
        const int channel = object.value(QStringLiteral("channel")).toInt();
        QVERIFY2((channel >= 11 && channel <= 18) || channel == 26, qPrintable(QString::number(channel)));
        QVERIFY(object.value(QStringLiteral("network")).toString().startsWith(QStringLiteral("0x")));
        // A missing field reads as 0 and fails here too.
        QVERIFY(object.value(QStringLiteral("rssi")).toInt() < 0);
    }
    const Result bad = run(sim.portPath(), {QStringLiteral("scan"), QStringLiteral("--channels"), QStringLiteral("9,40")});
    QCOMPARE(bad.status, 2);
    QVERIFY(bad.out.isEmpty());
}

void TestCli::importRefusesBadProfiles_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("message");
    QTest::newRow("values missing") << QByteArray(R"({"model":"HR17"})") << QStringLiteral("缺少\"values\"");
    QTest::newRow("values not an object") << QByteArray(R"({"model":"HR17","values":[["x"]]})")
                                          << QStringLiteral("\"values\"应为对象");
    // 0x04 and 4 are the same command. Taking one of the keys would drop the other's value without
    // a word, so the profile is refused and the message names both.
    QTest::newRow("one command under two keys") << QByteArray(R"({"model":"HR17","values":{"0x04":["a"],"4":["b"]}})")
                                                << QStringLiteral("\"0x04\"和\"4\"是同一个命令");
    // Valid JSON, only too long: it must not read as cut off.
    QByteArray large(R"({"model":"HR17","values":{"0x04":[")");
    // 16 * 1024 * 1024 is 16777216 bytes, and the text around them comes on top, so the file is a
    // little over 16 MB. The quotes and brackets are all closed, so it is the size and not the
    // syntax that must be reported.
    large.append(QByteArray(16 * 1024 * 1024, 'x')).append(R"("]}})");
    QTest::newRow("over 16 MB") << large << QStringLiteral("过大");
}

void TestCli::importRefusesBadProfiles()
{
    QFETCH(QByteArray, profile);
    QFETCH(QString, message);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("profile.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A short write would leave a truncated file, and the row for the size would then test a
    // syntax error.
    QCOMPARE(file.write(profile), qint64(profile.size()));
    file.close();
    const Result before = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    const Result result = run(sim.portPath(), {QStringLiteral("import"), path});
    QCOMPARE(result.status, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // This is the word to expect from a parser that was given just the first part of the file, so
    // it must not appear in place of the real reason.
    QVERIFY2(!result.err.contains(QStringLiteral("unterminated")), qPrintable(result.err));
    const Result after = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    QCOMPARE(after.objects, before.objects);
}

QList<FrameProtocol> TestCli::hr17Basics(const FrameProtocol &request)
{
    // The empty list leaves a request unanswered. The reply functions that call this one test for
    // 0x0F first, so they do not rely on it.
    if (request.cmd != 0x0F)
        return {};
    const QByteArray model("HR17");
    // For HR17 this gives the byte 13, the length 00 04 and the four letters, 7 bytes in all. 13
    // is 0x0d, the key info() looks for among the tags.
    const QByteArray data = QByteArray(1, 13) + toBigEndian16(model.size()) + model;
    return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindNormalResponse, data)};
}

void TestCli::upgradeWithLostEndReply_data()
{
    // How many end commands get no reply, counted from the first. A negative number loses as many
    // and has the later ones refused.
    QTest::addColumn<int>("lostEndReplies");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("endCommands");
    QTest::addColumn<int>("retries");
    // --retries 2: the end goes out again up to twice, never a new start.
    QTest::newRow("lost once: the end asked again and confirmed") << 1 << 0 << 2 << 1;
    // With --retries 2 the end goes out 1 + 2 = 3 times, so 100 is simply more than a run can use
    // up.
    QTest::newRow("always lost: sent but not confirmed") << 100 << 1 << 3 << 2;
    // The module took the first end and refuses the repeat: still not a confirmed end.
    QTest::newRow("lost once, repeat refused") << -1 << 1 << 2 << 1;
}

void TestCli::upgradeWithLostEndReply()
{
    QFETCH(int, lostEndReplies);
    QFETCH(int, status);
    QFETCH(int, endCommands);
    QFETCH(int, retries);
    UpgradePeer module;
    QVERIFY(module.start());
    UpgradePeer *peer = &module;
    int lost = 0;
    int *lostCount = &lost;
    // The counter is reached through a pointer because a lambda that is not mutable cannot change
    // its captured copies. hr17Basics() is static, so this need not be captured.
    peer->answer = [peer, lostEndReplies, lostCount](const FrameProtocol &request) {
        if (request.cmd == 0x0F)
            return hr17Basics(request);
        // The module takes the end (it would answer a new start with "nothing to transfer"),
        // but its reply is lost.
        const int endsSeen = request.cmd == 0x1E ? (*lostCount)++ : -1;
        // Both tests use the count from before this end. For -1 the first end has 0: it is not
        // refused here, and in the next test 0 < 1 makes it lost; the second has 1 and is refused.
        // For 1 the second end passes both tests and gets the module's own reply.
        if (lostEndReplies < 0 && endsSeen > 0)
            return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindAbnormalResponse, QByteArray(1, 1))};
        if (endsSeen >= 0 && endsSeen < qAbs(lostEndReplies))
            return QList<FrameProtocol>();
        return peer->moduleReply(request);
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(randomImage(1000));
    file.close();

    const Result result = run(module.programSide(), {QStringLiteral("--timeout"), QStringLiteral("500"),
                                                     QStringLiteral("upgrade"), path, QStringLiteral("--retries"),
                                                     QStringLiteral("2")});
    QVERIFY2(result.status == status, qPrintable(result.err));
    // One start for the whole run. Together with 0x1E as the last command this shows that the
    // retries stayed within the end step.
    QCOMPARE(module.commands().count(0x1C), 1);
    QCOMPARE(module.commands().count(0x1E), endCommands);
    QCOMPARE(module.commands().last(), 0x1E);
    const QJsonObject summary = result.objects.value(0);
    QCOMPARE(summary.value(QStringLiteral("result")).toString(),
             status == 0 ? QStringLiteral("upgraded") : QStringLiteral("failed"));
    QCOMPARE(summary.value(QStringLiteral("retries")).toInt(), retries);
    if (status != 0)
        QVERIFY2(result.err.contains(QStringLiteral("固件已发送，但模块未确认升级结束")), qPrintable(result.err));
}

void TestCli::upgradeNothingToTransferNeedsTheEnd_data()
{
    QTest::addColumn<int>("secondEnd");   // how the second run's end is answered: -1 lost
    QTest::addColumn<int>("status");
    QTest::newRow("end confirmed") << int(FrameProtocol::KindNormalResponse) << 0;
    QTest::newRow("end reply lost") << -1 << 1;
    QTest::newRow("end refused") << int(FrameProtocol::KindAbnormalResponse) << 1;
}

void TestCli::upgradeNothingToTransferNeedsTheEnd()
{
    QFETCH(int, secondEnd);
    QFETCH(int, status);
    UpgradePeer module;
    QVERIFY(module.start());
    UpgradePeer *peer = &module;
    int round = 1;
    // The reply function reads the round through this pointer, so setting round to 2 later changes
    // its answers without a new function. The module object is the same in both runs and keeps
    // what it has received.
    const int *runNumber = &round;
    peer->answer = [peer, secondEnd, runNumber](const FrameProtocol &request) {
        if (request.cmd == 0x0F)
            return hr17Basics(request);
        if (request.cmd != 0x1E)
            return peer->moduleReply(request);
        // The first run's end reply is lost: the module holds the whole image from then on.
        if (*runNumber == 1 || secondEnd < 0)
            return QList<FrameProtocol>();
        // -1 has been dealt with above, so the cast to quint8 sees just the two response kinds
        // from the table.
        return QList<FrameProtocol>{UpgradePeer::reply(request, quint8(secondEnd),
                                                       secondEnd == FrameProtocol::KindNormalResponse
                                                           ? QByteArray() : QByteArray(1, 0x14))};
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(randomImage(1000));
    file.close();
    // The same arguments serve both runs, so the module is offered the same image twice. The short
    // time-out and the single retry keep the unanswered ends from taking long.
    const QStringList arguments{QStringLiteral("--timeout"), QStringLiteral("500"), QStringLiteral("upgrade"), path,
                                QStringLiteral("--retries"), QStringLiteral("1")};

    const Result first = run(module.programSide(), arguments);
    QVERIFY2(first.status == 1, qPrintable(first.err));
    // Both counts are taken between the runs because the module's records go on growing. The later
    // mid(commandsBefore) cuts out what the second run sent, and an unchanged number of chunks
    // shows that it sent none.
    const int chunksSent = module.chunkIndexes().size();
    const int commandsBefore = module.commands().size();

    round = 2;
    const Result second = run(module.programSide(), arguments);
    QVERIFY2(second.status == status, qPrintable(second.err));
    // The second start hears "nothing to transfer": no chunk, and the end goes out all the same.
    QCOMPARE(module.chunkIndexes().size(), chunksSent);
    const QList<int> secondCommands = module.commands().mid(commandsBefore);
    QCOMPARE(secondCommands.count(0x1C), 1);
    QVERIFY(secondCommands.contains(0x1E));
    QCOMPARE(secondCommands.last(), 0x1E);
    QCOMPARE(second.objects.value(0).value(QStringLiteral("result")).toString(),
             status == 0 ? QStringLiteral("upgraded") : QStringLiteral("failed"));
}

void TestCli::toolsFailWhenUnansweredOrLineLost_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The command the module never answers, or after whose answer the line goes.
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("dropLine");
    QTest::addColumn<QString>("reason");
    const QStringList scan{QStringLiteral("scan"), QStringLiteral("--time"), QStringLiteral("1")};
    // The long times belong to the rows that lose the line: the command must end because of the
    // loss and not because its own time ran out.
    const QStringList longScan{QStringLiteral("scan"), QStringLiteral("--time"), QStringLiteral("60000")};
    const QStringList search{QStringLiteral("search"), QStringLiteral("--seconds"), QStringLiteral("60")};
    // The whole scan is shorter than the reply time-out: only the start's own time-out ends it.
    QTest::newRow("scan start unanswered") << scan << 0x83 << false << QStringLiteral("超时");
    QTest::newRow("scan, line gone after the start") << longScan << 0x83 << true << QStringLiteral("串口连接已断开");
    QTest::newRow("search, local address unanswered") << search << 0x06 << false << QStringLiteral("超时");
    QTest::newRow("search, line gone after the broadcast") << search << 0x18 << true << QStringLiteral("串口连接已断开");
}

void TestCli::toolsFailWhenUnansweredOrLineLost()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, command);
    QFETCH(bool, dropLine);
    QFETCH(QString, reason);
    UpgradePeer module;
    QVERIFY(module.start());
    UpgradePeer *peer = &module;
    peer->answer = [peer, command, dropLine](const FrameProtocol &request) {
        if (request.cmd == 0x0F)
            return hr17Basics(request);
        // 0x06 is answered before the comparison with the command, so that a search gets as far as
        // its broadcast. The row that wants 0x06 unanswered cannot use this function and gets
        // another one below.
        if (request.cmd == 0x06)
            return QList<FrameProtocol>{
                UpgradePeer::reply(request, FrameProtocol::KindNormalResponse, QByteArray::fromHex("020001"))};
        if (request.cmd != command)
            return peer->moduleReply(request);
        if (!dropLine)
            return QList<FrameProtocol>();
        // Answered, then the adapter is pulled.
        QTimer::singleShot(50, peer, [peer] { peer->stop(); });
        // The reply is handed over now and the line closes 50 ms later, which gives the program
        // time to see its command accepted before it loses the port.
        return peer->moduleReply(request);
    };
    // Replaces the function above for the one row with an unanswered 0x06; here 0x0F alone gets a
    // reply.
    if (command == 0x06 && !dropLine) {
        peer->answer = [peer](const FrameProtocol &request) {
            return request.cmd == 0x0F ? hr17Basics(request) : QList<FrameProtocol>();
        };
    }
    const Result result = run(module.programSide(), QStringList{QStringLiteral("--timeout"), QStringLiteral("500")}
                                                        + arguments);
    QVERIFY2(result.status == 1, qPrintable(result.err));
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    // Shows that the run got as far as the command in question. Without this, the same reason from
    // an earlier step would pass as well.
    QVERIFY(module.commands().contains(command));
}

// Makes a main() with a QCoreApplication, so the tests need no display but still have the event
// loop that timers and child processes use. The .moc file is included after it because a Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCli)

#include "tst_cli.moc"
