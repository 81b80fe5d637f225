/*
 * Drives the airlink-cli program against simulated modules and checks its exit status, its JSON
 * lines and its error text. Each test that needs a module starts its own SimProcess and hands that
 * simulator's port path to run(), which launches the tool once per command. State between commands
 * therefore lives only in the simulator, and a test proves a write by reading the value back with
 * a separate call. Status 0 means success, 2 a request refused for its arguments, and 1 a failure
 * with the port or the login.
 */
#include "SimProcess.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// airlink-cli against the simulator over a real pseudo-terminal, as a shell script runs it.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before all other slots, and if it fails none of the tests run.
    void initTestCase();
    void info_data();
    void info();
    void searchListsRemotes();
    void setThenGet_data();
    void setThenGet();
    void loginRequiredForWrites();
    void exportThenImportOntoAnotherModule();
    void badInput_data();
    void badInput();
    void sendPrintsTheReply();
    void linksNoWindowLibrary();

private:
    struct Result {
        // -1 covers a crash, a timeout and a program that did not start; "err" holds a message of
        // its own in the last two cases.
        int status = -1;
        // The output lines that parse as a JSON object, in the order printed. Other lines are left
        // out, so a check that nothing at all was printed has to look at "out".
        QList<QJsonObject> objects;
        QByteArray out;
        QString err;
    };
    Result run(const QString &port, const QStringList &arguments, int timeoutMs = 30000);
    // The directory is deleted when this object is destroyed, so it is a member and lasts for all
    // the tests rather than for initTestCase() alone.
    QTemporaryDir configureCopy;
};

void TestCli::initTestCase()
{
    QVERIFY(configureCopy.isValid());
    TestEnv::useConfigureCopy(configureCopy);
    QVERIFY(QFile::exists(TestEnv::binDir() + QStringLiteral("/airlink-cli")));
}

// An empty port leaves out --port, for callers that pass the option themselves. The port otherwise
// goes ahead of the command and its arguments.
TestCli::Result TestCli::run(const QString &port, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProgram(TestEnv::binDir() + QStringLiteral("/airlink-cli"));
    QStringList all;
    if (!port.isEmpty())
        all << QStringLiteral("--port") << port;
    process.setArguments(all + arguments);
    process.start();
    Result result;
    // Also false when the program could not be started. After the kill, the second wait lets the
    // process end before the QProcess is destroyed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("airlink-cli did not end");
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    // Each line is parsed by itself, so the tool has to print one compact object per line; an
    // object spread over several lines would give no objects here. The empty piece after the last
    // newline fails to parse and is skipped.
    for (const QByteArray &line : result.out.split('\n')) {
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            result.objects << doc.object();
    }
    return result;
}

void TestCli::info_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("HR17") << QStringLiteral("HR17");
    QTest::newRow("TQV701") << QStringLiteral("TQV701");
}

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
    // Five characters fit two hex bytes with a space between them, such as "12 34".
    QCOMPARE(object.value(QStringLiteral("shortAddress")).toString().size(), 5);
    QVERIFY(!object.value(QStringLiteral("deviceType")).toObject().value(QStringLiteral("name")).toString().isEmpty());
    QVERIFY(object.value(QStringLiteral("tags")).toObject().contains(QStringLiteral("13")));

    // A remote module found by the search answers info at its short address.
    const Result found = run(sim.portPath(), {QStringLiteral("search")});
    // The list must be checked before first() is used below, as first() on an empty list is an
    // error.
    QVERIFY2(found.status == 0 && !found.objects.isEmpty(), qPrintable(found.err));
    const QString remote = found.objects.first().value(QStringLiteral("shortAddress")).toString();
    // The address contains a space but is passed as one argument, exactly as search printed it.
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
    // Four objects alone could be one module listed twice and another missed. The set drops
    // duplicates, so it has four entries only if all the addresses differ.
    QSet<QString> addresses;
    for (const QJsonObject &object : result.objects)
        addresses.insert(object.value(QStringLiteral("shortAddress")).toString());
    QCOMPARE(addresses.size(), 4);
}

void TestCli::setThenGet_data()
{
    QTest::addColumn<QString>("model");
    // Options for the tool, either none or --password and its value; the test relies on the
    // password being last.
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("code");
    // What get must print for the value, one string per part. It can differ from the text that was
    // assigned.
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("HR17 name") << QStringLiteral("HR17") << QStringList() << QStringLiteral("0x04=bench-7")
                               << QStringLiteral("0x04") << QStringList{QStringLiteral("bench-7")};
    QTest::newRow("HR17 item by text") << QStringLiteral("HR17") << QStringList() << QStringLiteral("0x21=4 dBm")
                                       << QStringLiteral("0x21") << QStringList{QStringLiteral("4 dBm")};
    // A comma separates the parts of a value. The second part is set by its number, 2, and read
    // back as the item's text.
    QTest::newRow("HR17 two parts") << QStringLiteral("HR17") << QStringList() << QStringLiteral("0x24=20,2")
                                    << QStringLiteral("0x24") << QStringList{QStringLiteral("20"), QStringLiteral("分钟")};
    // Hex may be given without spaces, and it is read back in groups of two digits.
    QTest::newRow("HR17 hex regrouped") << QStringLiteral("HR17") << QStringList() << QStringLiteral("0x0e=abcd")
                                        << QStringLiteral("0x0e") << QStringList{QStringLiteral("ab cd")};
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
    // The simulator gets the same password as the tool, so the login can succeed. Rows without
    // extra options start a simulator with no password.
    if (!extra.isEmpty())
        simArgs << QStringLiteral("--password") << extra.last();
    QVERIFY2(sim.start(simArgs), qPrintable(sim.errorText()));

    const Result written = run(sim.portPath(), extra + QStringList{QStringLiteral("set"), assignment});
    QVERIFY2(written.status == 0, qPrintable(written.err));
    QCOMPARE(written.objects.value(0).value(QStringLiteral("result")).toString(), QStringLiteral("written"));

    // The password is left out on purpose, because reading needs no login even on a module that
    // has one.
    const Result read = run(sim.portPath(), {QStringLiteral("get"), code});
    QVERIFY2(read.status == 0, qPrintable(read.err));
    QCOMPARE(read.objects.value(0).value(QStringLiteral("code")).toString(), code);
    QStringList values;
    for (const QJsonValue &value : read.objects.value(0).value(QStringLiteral("values")).toArray())
        values << value.toString();
    QCOMPARE(values, shown);
}

void TestCli::loginRequiredForWrites()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("TQV30S"), QStringLiteral("--password"),
                        QStringLiteral("right")}),
             qPrintable(sim.errorText()));
    // Reading works without a login, which gives the value to compare with after both refused
    // writes.
    const Result before = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    QVERIFY2(before.status == 0, qPrintable(before.err));

    const Result none = run(sim.portPath(), {QStringLiteral("set"), QStringLiteral("0x04=intruder")});
    QCOMPARE(none.status, 1);
    // Without a password the message has to name the option that supplies one.
    QVERIFY(none.err.contains(QStringLiteral("--password")));
    const Result wrong = run(sim.portPath(), {QStringLiteral("--password"), QStringLiteral("wrong"), QStringLiteral("set"),
                                              QStringLiteral("0x04=intruder")});
    QCOMPARE(wrong.status, 1);
    QVERIFY(wrong.err.contains(QStringLiteral("密码错误")));
    // The password never shows in what the tool prints.
    QVERIFY(!wrong.err.contains(QStringLiteral("wrong")));

    const Result after = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    QCOMPARE(after.objects.value(0), before.objects.value(0));
}

void TestCli::exportThenImportOntoAnotherModule()
{
    SimProcess first;
    SimProcess second;
    // Different seeds give two simulated modules that need not start with the same settings. Both
    // must keep running to the end, as each is read again after the import.
    QVERIFY2(first.start({QStringLiteral("--seed"), QStringLiteral("1")}), qPrintable(first.errorText()));
    QVERIFY2(second.start({QStringLiteral("--seed"), QStringLiteral("2")}), qPrintable(second.errorText()));
    // Three settings go in one call: a free text, an item given by its full text and a number.
    // They are the same codes that are compared at the end.
    QVERIFY(run(first.portPath(), {QStringLiteral("set"), QStringLiteral("0x04=profiled"), QStringLiteral("0x20=18 (2440 MHz)"),
                                   QStringLiteral("0x31=7")})
                .status
            == 0);

    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile.json"));
    const Result exported = run(first.portPath(), {QStringLiteral("export"), profile});
    QVERIFY2(exported.status == 0, qPrintable(exported.err));

    const Result imported = run(second.portPath(), {QStringLiteral("import"), profile});
    QVERIFY2(imported.status == 0, qPrintable(imported.err));
    int written = 0;
    for (const QJsonObject &object : imported.objects) {
        const QString result = object.value(QStringLiteral("result")).toString();
        QVERIFY2(result == QLatin1String("written") || result == QLatin1String("unchanged"), qPrintable(result));
        // The comparison counts as 1 or 0, so this adds up the settings that were really written.
        written += result == QLatin1String("written");
    }
    // At least the three values set on the first module must be new to the second one. More may be
    // written, depending on how the two modules differed at the start.
    QVERIFY(written >= 3);

    const QStringList codes{QStringLiteral("0x04"), QStringLiteral("0x20"), QStringLiteral("0x31")};
    const Result a = run(first.portPath(), QStringList{QStringLiteral("get")} + codes);
    const Result b = run(second.portPath(), QStringList{QStringLiteral("get")} + codes);
    // Whole objects are compared, codes and values in the same order, so get must not print
    // anything that differs from module to module, such as an address.
    QCOMPARE(b.objects, a.objects);

    // A second import finds nothing to write.
    const Result again = run(second.portPath(), {QStringLiteral("import"), profile});
    // Import has to compare each value with what the module holds and skip equal ones, instead of
    // writing them all again.
    for (const QJsonObject &object : again.objects)
        QCOMPARE(object.value(QStringLiteral("result")).toString(), QStringLiteral("unchanged"));
}

void TestCli::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2 << QStringLiteral("frobnicate");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("get"), QStringLiteral("--colour")} << 2
                                    << QStringLiteral("--colour");
    QTest::newRow("unknown command code") << QStringList{QStringLiteral("get"), QStringLiteral("0x7f")} << 2
                                          << QStringLiteral("0x7f");
    // The first assignment is valid and the second is not. As the value of 0x04 must stay as it
    // was, every assignment has to be checked before the first one is written.
    QTest::newRow("value out of range") << QStringList{QStringLiteral("set"), QStringLiteral("0x04=ok"), QStringLiteral("0x31=99")}
                                        << 2 << QStringLiteral("99");
    QTest::newRow("not an item") << QStringList{QStringLiteral("set"), QStringLiteral("0x21=99 dBm")} << 2
                                 << QStringLiteral("99 dBm");
    QTest::newRow("read-only") << QStringList{QStringLiteral("set"), QStringLiteral("0x2b=V9")} << 2
                               << QStringLiteral("0x2b");
    // 0x24 takes two parts, as in "20,2" in setThenGet_data(), so a single 5 is refused.
    QTest::newRow("wrong part count") << QStringList{QStringLiteral("set"), QStringLiteral("0x24=5")} << 2
                                      << QStringLiteral("0x24");
    QTest::newRow("bad address") << QStringList{QStringLiteral("info"), QStringLiteral("--address"), QStringLiteral("zz")}
                                 << 2 << QStringLiteral("zz");
    QTest::newRow("unreadable profile") << QStringList{QStringLiteral("import"), QStringLiteral("/nonexistent/p.json")} << 2
                                        << QStringLiteral("/nonexistent/p.json");
    // A leading @ is a mark for badInput(), which replaces the argument with the path of a profile
    // it writes for the model named after the mark.
    QTest::newRow("profile of another model") << QStringList{QStringLiteral("import"), QStringLiteral("@TQV30S")} << 2
                                              << QStringLiteral("TQV30S");
    // The arguments themselves are in order and only opening the port fails, hence 1 and not 2.
    // This row brings its own --port.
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
    // Looping by reference changes the local copy of the row's arguments, so the tool gets a real
    // path in place of the mark.
    for (QString &argument : arguments) {
        if (argument.startsWith(QLatin1Char('@'))) {
            const QString path = dir.filePath(QStringLiteral("other.json"));
            // The file is closed at the end of this block, which flushes it to disk before the
            // tool reads it.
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
    const bool ownPort = arguments.contains(QStringLiteral("--port"));
    // Adding the simulator's port as well would give the option twice. The reads before and after
    // still use the simulator's port.
    const Result result = run(ownPort ? QString() : sim.portPath(), arguments);
    // Compares with the "status" column of the current row without fetching it into a variable
    // first.
    QTEST(result.status, "status");
    // Refused input must leave standard output empty, so a script reading it never gets half a
    // result.
    QVERIFY(result.out.isEmpty());
    QFETCH(QString, message);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // The message must stay short: at most 20 line breaks, which is 21 lines once the ends are
    // trimmed.
    QCOMPARE(result.err.trimmed().count(QLatin1Char('\n')) <= 20, true);
    // Nothing was written to the module.
    const Result after = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    QCOMPARE(after.objects, before.objects);
}

void TestCli::sendPrintsTheReply()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // The checksum is added when it is missing.
    const Result result = run(sim.portPath(), {QStringLiteral("send"), QStringLiteral("7e 00 00 00 03 00 00 0f 00")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    bool sawReply = false;
    // Other frames may be printed too, so one match is enough. "cmd" must be a JSON number here,
    // since toInt() gives 0 for a string such as "0x0f".
    for (const QJsonObject &object : result.objects)
        sawReply |= object.value(QStringLiteral("cmd")).toInt() == 15 && object.value(QStringLiteral("frameType")).toInt() == 4;
    QVERIFY(sawReply);
}

void TestCli::linksNoWindowLibrary()
{
    // Production lines run it on machines without a display.
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {TestEnv::binDir() + QStringLiteral("/airlink-cli")});
    // Skips the test when ldd cannot be started, takes too long or reports an error, for then
    // there is no list to check.
    if (!ldd.waitForFinished(10000) || ldd.exitCode() != 0)
        QSKIP("ldd is not available");
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // Shows that the list is real. With an empty one the three checks below would pass without
    // proving anything.
    QVERIFY(libraries.contains(QStringLiteral("libQt5Core")));
    // ldd also lists libraries pulled in by other libraries, so an indirect dependency is caught
    // as well.
    QVERIFY2(!libraries.contains(QStringLiteral("libQt5Widgets")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QStringLiteral("libQt5Gui")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QStringLiteral("qwt")), qPrintable(libraries));
}

QTEST_GUILESS_MAIN(TestCli)

#include "tst_cli.moc"
