// airlink-cli as a machine interface for unattended scripts: a value means what it names,
// output and profiles are the same under every interface language, profiles refuse what is
// ambiguous, and the shell habits (-, options anywhere, the password kept out of sight) hold.
#include "CliProcess.h"
#include "SimProcess.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// Each test starts its own simulated modules, drives airlink-cli against them through run(), and
// judges the exit status and the JSON objects the tool prints. Where a setting is meant to change
// or to stay, a separate get asks the module afterwards, so the tool's own report is not the only
// evidence. The tests share one configuration folder, set up once by initTestCase(), and keep
// their other files in temporary folders of their own.
class TestCliMachine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void setWritesWhatItNames_data();
    void setWritesWhatItNames();
    void outputIsTheSameInEveryLanguage();
    void profileCrossesLanguages_data();
    void profileCrossesLanguages();
    void profileKeyGivenTwice_data();
    void profileKeyGivenTwice();
    void dashIsStandardStreams();
    void optionsAfterTheCommand_data();
    void optionsAfterTheCommand();
    void passwordSources_data();
    void passwordSources();
    void passwordPromptWithoutEcho_data();
    void passwordPromptWithoutEcho();

private:
    using Result = CliProcess::Result;
    // Filled by position as Run{arguments, environment, input, folder}, so the order of the fields
    // matters to the callers. An empty input leaves standard input without a redirection, and an
    // empty folder leaves the working folder as it is.
    struct Run {
        QStringList arguments;
        QStringList environment;   // NAME=value added to the test's own
        QString input;             // a file given as standard input
        QString folder;            // working folder
    };
    static Result run(const Run &how);
    static Result run(const QString &port, const QStringList &arguments, const QString &language = QString());
    // An object without the fields that hold words for a person.
    static QJsonValue machinePart(const QJsonValue &value);
    // Applies the filter to the printed objects and keeps their order, so that two runs can be
    // compared line by line.
    static QJsonArray machinePart(const Result &result);
    static bool writeFile(const QString &path, const QByteArray &text);
    // A member, not a local of initTestCase(), because the folder is deleted with the object and
    // the later tests still need it.
    QTemporaryDir configureCopy;
};

void TestCliMachine::initTestCase()
{
    // Creating a temporary folder can fail. A failure here makes Qt Test skip the test functions
    // instead of running them on a folder that does not exist.
    QVERIFY(configureCopy.isValid());
    TestEnv::useConfigureCopy(configureCopy);
}

// Starts the tool through a small shell script, because a redirection and a change of folder are
// the shell's business. The program and its arguments arrive as $0 and $@ and are never pasted
// into the script text, so spaces, quotes and line breaks in them survive.
TestCliMachine::Result TestCliMachine::run(const Run &how)
{
    CliProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Splits at the first '=' only: "A=b=c" gives the name A and the value "b=c", so a password
    // containing '=' would arrive whole.
    for (const QString &entry : how.environment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    // exec replaces the shell with the tool, so the exit status, and a signal sent to the process,
    // are the tool's own.
    QString script = QStringLiteral("exec \"$0\" \"$@\"");
    if (!how.input.isEmpty()) {
        // The path travels in a variable and is quoted where it is used, so it needs no escaping
        // for the shell.
        environment.insert(QStringLiteral("CLI_INPUT"), how.input);
        script += QStringLiteral(" < \"$CLI_INPUT\"");
    }
    if (!how.folder.isEmpty()) {
        environment.insert(QStringLiteral("CLI_FOLDER"), how.folder);
        // Put in front of exec, as nothing after exec would run. With && a folder that cannot be
        // entered ends the script before the tool starts.
        script = QStringLiteral("cd \"$CLI_FOLDER\" && ") + script;
    }
    cli.setEnvironment(environment);
    cli.setLauncher({QStringLiteral("/bin/sh"), QStringLiteral("-c"), script});
    cli.start(how.arguments);
    return cli.finish();
}

// The short form for most runs: the port and, if given, the language go before the command.
// Without a language no --lang is passed and the tool chooses by its own rules.
TestCliMachine::Result TestCliMachine::run(const QString &port, const QStringList &arguments, const QString &language)
{
    QStringList all{QStringLiteral("--port"), port};
    if (!language.isEmpty())
        all << QStringLiteral("--lang") << language;
    return run(Run{all + arguments, {}, {}, {}});
}

// Walks arrays and objects to any depth and drops the keys name, text and error wherever they
// occur. {"code":"0x20","name":"Channel","values":[15]} becomes {"code":"0x20","values":[15]}.
// Filtering goes by key alone, so a word inside values stays and has to be the same in both
// languages.
QJsonValue TestCliMachine::machinePart(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray result;
        // Elements are filtered but not removed, so a difference in the number of entries still
        // shows.
        for (const QJsonValue &element : value.toArray())
            result.append(machinePart(element));
        return result;
    }
    // Numbers, strings, booleans and null end the recursion unchanged.
    if (!value.isObject())
        return value;
    QJsonObject result;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() != QLatin1String("name") && it.key() != QLatin1String("text") && it.key() != QLatin1String("error"))
            result.insert(it.key(), machinePart(it.value()));
    }
    return result;
}

QJsonArray TestCliMachine::machinePart(const Result &result)
{
    QJsonArray lines;
    for (const QJsonObject &object : result.objects)
        lines.append(machinePart(object));
    return lines;
}

// Returns false if the file cannot be opened or takes fewer bytes than given. The file is closed
// on return, so the tool started next reads the full text.
bool TestCliMachine::writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The values column holds JSON text that is parsed for the comparison, so a number and a string
// differ: [20,"#2"] is the number 20 followed by the string "#2".
void TestCliMachine::setWritesWhatItNames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("values");   // of get afterwards; empty: nothing changed
    QTest::newRow("channel by its number") << "HR17" << "0x20=15" << 0 << QByteArray("[15]");
    // The value may be given the way the tool displays it. The number 11 in front is what counts,
    // not the 2405 in the brackets.
    QTest::newRow("channel as shown") << "HR17" << "0x20=11 (2405 MHz)" << 0 << QByteArray("[11]");
    QTest::newRow("power by its number") << "HR17" << "0x21=8" << 0 << QByteArray("[8]");
    QTest::newRow("a position said so") << "HR17" << "0x24=20,#2" << 0 << QByteArray("[20,\"#2\"]");
    QTest::newRow("no such power") << "TQV30S" << "0x21=4" << 2 << QByteArray();
    // Paired with the row "0x24=20,#2": a position needs the # sign, and without it the 2 is taken
    // as a value, which this command does not have.
    QTest::newRow("a bare number is no position") << "HR17" << "0x24=20,2" << 2 << QByteArray();
    QTest::newRow("a stray letter in hex") << "HR17" << "0x0e=abXcd" << 2 << QByteArray();
    // The C++ escape puts a real line break into the argument. The message must still fit on one
    // line, which the test checks for the refused rows.
    QTest::newRow("a line break in a name") << "HR17" << "0x04=a\nb" << 2 << QByteArray();
    // The name has 17 characters and must be refused, not cut to fit.
    QTest::newRow("a name too long") << "HR17" << "0x04=12345678901234567" << 2 << QByteArray();
}

void TestCliMachine::setWritesWhatItNames()
{
    QFETCH(QString, model);
    QFETCH(QString, assignment);
    QFETCH(int, status);
    QFETCH(QByteArray, values);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), model}), qPrintable(sim.errorText()));
    // The part before the first '=' is the code to read back: "0x20=11 (2405 MHz)" gives "0x20".
    const QString code = assignment.section(QLatin1Char('='), 0, 0);
    // Read before the write, so that a refused row can be compared with what the module held,
    // whatever its starting values are.
    const Result before = run(sim.portPath(), {QStringLiteral("get"), code});
    QVERIFY2(before.status == 0, qPrintable(before.err));

    const Result set = run(sim.portPath(), {QStringLiteral("set"), assignment}, QStringLiteral("en"));
    QVERIFY2(set.status == status, qPrintable(set.err));
    const Result after = run(sim.portPath(), {QStringLiteral("get"), code});
    if (status != 0) {
        // Told once, on one line, in words; nothing written.
        QVERIFY(set.out.isEmpty());
        // Trimming takes off the final line break, so a count of 0 means exactly one line.
        QCOMPARE(set.err.trimmed().count(QLatin1Char('\n')), 0);
        QVERIFY2(!set.err.contains(QLatin1String(".{")), qPrintable(set.err));
        // Compares the whole objects, with their words, which works because both reads were made
        // without a language option and so under the same settings.
        QCOMPARE(after.objects, before.objects);
        return;
    }
    // value(0) on an empty list yields an empty object, so a run that printed nothing fails the
    // comparison instead of crashing. The check of the tool's answer and the fresh read after it
    // are both needed, as the answer alone would not show that the module kept the value.
    QCOMPARE(set.objects.value(0).value(QStringLiteral("values")).toArray(), QJsonDocument::fromJson(values).array());
    QCOMPARE(after.objects.value(0).value(QStringLiteral("values")).toArray(), QJsonDocument::fromJson(values).array());
}

// Every command's lines, run against two modules that start alike, differ between the
// languages only in the fields that hold words.
void TestCliMachine::outputIsTheSameInEveryLanguage()
{
    QTemporaryDir dir;
    const QString firmware = dir.filePath(QStringLiteral("firmware.bin"));
    // Neighbouring bytes differ, and the values wrap at 256: i = 36 gives 252, i = 37 gives 259,
    // stored as 3.
    QByteArray image;
    for (int i = 0; i < 1000; ++i)
        image.append(char(i * 7));
    QVERIFY(writeFile(firmware, image));
    // One list for each language, filled with the same steps in the same order: the search, the
    // eleven commands, then the profile file, 13 entries in all.
    QJsonArray seen[2];
    const QStringList languages{QStringLiteral("zh"), QStringLiteral("en")};
    for (int l = 0; l < 2; ++l) {
        // A new module in each pass, started with the same seed, so that what the first language
        // wrote does not show in the second.
        SimProcess sim;
        QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("HR17"), QStringLiteral("--seed"), QStringLiteral("5"),
                            QStringLiteral("--remotes"), QStringLiteral("1"), QStringLiteral("--networks"), QStringLiteral("3")}),
                 qPrintable(sim.errorText()));
        const QString language = languages.at(l);
        const QString profile = dir.filePath(language + QStringLiteral(".json"));
        // Run ahead of the list because the commands for a remote module need an address, which is
        // taken from the first module found.
        const Result found = run(sim.portPath(), {QStringLiteral("search")}, language);
        QVERIFY2(found.status == 0 && !found.objects.isEmpty(), qPrintable(found.err));
        const QString remote = found.objects.first().value(QStringLiteral("shortAddress")).toString();
        // The order matters. The set comes before the export so that the profile carries its
        // values, and the import reads the file that the export has just written. The later set of
        // 0x21 to 99 is there to compare a refusal.
        const QList<QStringList> commands{
            {QStringLiteral("info")},
            {QStringLiteral("info"), QStringLiteral("--address"), remote},
            {QStringLiteral("get")},
            {QStringLiteral("set"), QStringLiteral("0x04=same"), QStringLiteral("0x20=15"), QStringLiteral("0x24=20,#1")},
            {QStringLiteral("export"), profile},
            {QStringLiteral("import"), profile},
            {QStringLiteral("send"), QStringLiteral("7e 00 00 00 03 00 00 0f 00")},
            {QStringLiteral("linktest"), QStringLiteral("--address"), remote, QStringLiteral("--count"), QStringLiteral("2"),
             QStringLiteral("--interval"), QStringLiteral("0")},
            {QStringLiteral("scan"), QStringLiteral("--channels"), QStringLiteral("11-13"), QStringLiteral("--time"),
             QStringLiteral("100")},
            {QStringLiteral("set"), QStringLiteral("0x21=99")},
            {QStringLiteral("upgrade"), firmware},
        };
        seen[l].append(machinePart(found));
        for (const QStringList &command : commands) {
            const Result result = run(sim.portPath(), command, language);
            // Each command did its job (the last set is meant to be refused).
            const bool refused = command.value(1) == QLatin1String("0x21=99");
            QVERIFY2(result.status == (refused ? 2 : 0), qPrintable(command.join(QLatin1Char(' ')) + result.err));
            // Without this, two runs that both printed nothing would count as equal output.
            QVERIFY(refused || !result.objects.isEmpty());
            QJsonObject entry{{QStringLiteral("command"), command.first()},
                              {QStringLiteral("status"), result.status},
                              {QStringLiteral("lines"), machinePart(result)}};
            // The file's own name differs between the runs, and so does the time a run takes.
            if (command.first() == QLatin1String("export"))
                entry.insert(QStringLiteral("lines"), result.objects.value(0).value(QStringLiteral("commands")));
            // The duration must be present before it is taken out, so a report that lost the field
            // fails here and is not hidden by the removal.
            if (command.first() == QLatin1String("upgrade")) {
                QJsonObject line = machinePart(result.objects.value(0)).toObject();
                QVERIFY(line.contains(QStringLiteral("seconds")));
                line.remove(QStringLiteral("seconds"));
                entry.insert(QStringLiteral("lines"), line);
            }
            seen[l].append(entry);
        }
        QFile file(profile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The profile goes in unfiltered, which is stricter than for the printed lines: no field
        // of the file may vary with the language.
        seen[l].append(QJsonDocument::fromJson(file.readAll()).object());
    }
    // Entry by entry, so that a failure points at one command and not at the whole list. If the
    // second list is shorter, at() returns an undefined value and the comparison fails. If it is
    // longer, the size check below catches it.
    for (int i = 0; i < seen[0].size(); ++i)
        QCOMPARE(seen[1].at(i), seen[0].at(i));
    QCOMPARE(seen[1].size(), seen[0].size());
}

void TestCliMachine::profileCrossesLanguages_data()
{
    QTest::addColumn<QString>("fixture");   // an earlier version's profile; empty: exported here
    QTest::addColumn<QString>("exportLanguage");
    QTest::addColumn<QString>("importLanguage");
    // The two exporting rows leave the fixture empty, and the fixture rows leave the export
    // language empty because nothing is exported there.
    QTest::newRow("exported in Chinese, imported in English") << "" << "zh" << "en";
    QTest::newRow("exported in English, imported in Chinese") << "" << "en" << "zh";
    QTest::newRow("earlier Chinese profile, English interface") << "old-zh.json" << "" << "en";
    QTest::newRow("earlier English profile, Chinese interface") << "old-en.json" << "" << "zh";
    QTest::newRow("earlier Chinese profile, Chinese interface") << "old-zh.json" << "" << "zh";
}

void TestCliMachine::profileCrossesLanguages()
{
    QFETCH(QString, fixture);
    QFETCH(QString, exportLanguage);
    QFETCH(QString, importLanguage);
    SimProcess second;
    // The receiving module has another seed than the exporting one, so that matching values should
    // come from the import and not from a common start.
    QVERIFY2(second.start({QStringLiteral("--seed"), QStringLiteral("2")}), qPrintable(second.errorText()));
    // Used for both modules, so the two reads list the same six codes in the same order.
    const QStringList codes{QStringLiteral("get"), QStringLiteral("0x04"), QStringLiteral("0x0b"), QStringLiteral("0x20"),
                            QStringLiteral("0x21"), QStringLiteral("0x24"), QStringLiteral("0x30")};
    QTemporaryDir dir;
    // With an empty fixture this is only the folder. The branch below then replaces it with the
    // file it exports.
    QString profile = TestEnv::sourceDir() + QStringLiteral("/tests/apps/airlink-cli/profiles/") + fixture;
    QJsonArray expected;
    if (fixture.isEmpty()) {
        SimProcess first;
        QVERIFY2(first.start({QStringLiteral("--seed"), QStringLiteral("1")}), qPrintable(first.errorText()));
        // Mixes an English word and a Chinese one in a single call without --lang, so names from
        // either language must be understood whatever the interface language is.
        const Result set = run(first.portPath(), {QStringLiteral("set"), QStringLiteral("0x04=crossed"),
                                                  QStringLiteral("0x0b=Router"), QStringLiteral("0x20=18"),
                                                  QStringLiteral("0x21=4"), QStringLiteral("0x24=20,#2"),
                                                  QStringLiteral("0x30=偶校验")});
        QVERIFY2(set.status == 0, qPrintable(set.err));
        profile = dir.filePath(QStringLiteral("profile.json"));
        const Result exported = run(first.portPath(), {QStringLiteral("export"), profile}, exportLanguage);
        QVERIFY2(exported.status == 0, qPrintable(exported.err));
        // Read back from the module instead of written out here, so the expectation has the form
        // that get prints.
        expected = machinePart(run(first.portPath(), codes));
    } else {
        // What the fixtures must produce, in the order of codes and in the filtered form, with
        // just code and values. Choices appear as positions such as "#2", which carry no language.
        expected = QJsonDocument::fromJson(R"([{"code":"0x04","values":["旧配置"]},{"code":"0x0b","values":["#1"]},
            {"code":"0x20","values":[18]},{"code":"0x21","values":[4]},{"code":"0x24","values":[20,"#2"]},
            {"code":"0x30","values":["#2"]}])").array();
    }
    const Result imported = run(second.portPath(), {QStringLiteral("import"), profile}, importLanguage);
    QVERIFY2(imported.status == 0, qPrintable(imported.err));
    // Both sides are read without a language option and filtered, so neither the import language
    // nor the displayed words can affect the result.
    QCOMPARE(machinePart(run(second.portPath(), codes)), expected);
}

// The said column is what the message must quote: the key as the JSON text spells it once decoded,
// so that the user can find it in the file.
void TestCliMachine::profileKeyGivenTwice_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("said");
    QTest::newRow("the same key twice") << QByteArray(R"({"model":"HR17","values":{"0x04":["a"],"0x04":["b"]}})")
                                        << "\"0x04\"";
    // Different as strings but the same code: 0X4 and 0x04 both mean 4. Comparing the keys as text
    // would miss the clash.
    QTest::newRow("upper-case spelling") << QByteArray(R"({"model":"HR17","values":{"0x04":["a"],"0X4":["b"]}})")
                                         << "\"0X4\"";
    QTest::newRow("an escaped spelling") << QByteArray(R"({"model":"HR17","values":{"0x04":["a"],"0\u00784":["b"]}})")
                                         << "\"0x4\"";
    // The repetition is one level up, at two whole values objects, so a check confined to the
    // codes inside one of them would not see it.
    QTest::newRow("values twice") << QByteArray(R"({"model":"HR17","values":{"0x04":["a"]},"values":{"0x04":["b"]}})")
                                  << "\"values\"";
    // No key is repeated here. The format number is what must be refused, and the message has to
    // name it.
    QTest::newRow("a newer format") << QByteArray(R"({"format":99,"model":"HR17","values":{"0x04":["a"]}})") << "99";
}

// Refused before anything is written: which of two values was meant cannot be told.
void TestCliMachine::profileKeyGivenTwice()
{
    QFETCH(QByteArray, profile);
    QFETCH(QString, said);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("twice.json"));
    QVERIFY(writeFile(path, profile));
    // The starting name is read first, since the test has to show that neither "a" nor "b" was
    // written.
    const Result before = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    const Result result = run(sim.portPath(), {QStringLiteral("import"), path});
    QCOMPARE(result.status, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(said), qPrintable(result.err));
    QCOMPARE(run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")}).objects, before.objects);
}

// "-" is standard output for export and standard input for import, never a file named "-".
void TestCliMachine::dashIsStandardStreams()
{
    SimProcess first;
    SimProcess second;
    QVERIFY2(first.start({QStringLiteral("--seed"), QStringLiteral("1")}), qPrintable(first.errorText()));
    QVERIFY2(second.start({QStringLiteral("--seed"), QStringLiteral("2")}), qPrintable(second.errorText()));
    QVERIFY(run(first.portPath(), {QStringLiteral("set"), QStringLiteral("0x04=piped")}).status == 0);
    QTemporaryDir dir;
    // Runs in the temporary folder so that a file named "-", if one were made, would turn up where
    // the next check looks for it.
    const Result exported = run(Run{{QStringLiteral("--port"), first.portPath(), QStringLiteral("export"), QStringLiteral("-")},
                                    {}, {}, dir.path()});
    QVERIFY2(exported.status == 0, qPrintable(exported.err));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("-"))));
    // Parsed from the raw bytes as one document, because here standard output is the profile
    // itself.
    const QJsonObject profile = QJsonDocument::fromJson(exported.out).object();
    QCOMPARE(profile.value(QStringLiteral("format")).toInt(), 2);
    QCOMPARE(profile.value(QStringLiteral("values")).toObject().value(QStringLiteral("0x04")).toArray(),
             QJsonArray{QStringLiteral("piped")});

    const QString path = dir.filePath(QStringLiteral("piped.json"));
    // The bytes are stored as they came out and then fed to the second module's import, which is
    // what a shell pipe between the two commands would do.
    QVERIFY(writeFile(path, exported.out));
    const Result imported = run(Run{{QStringLiteral("--port"), second.portPath(), QStringLiteral("import"), QStringLiteral("-")},
                                    {}, path, dir.path()});
    QVERIFY2(imported.status == 0, qPrintable(imported.err));
    const Result read = run(second.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    QCOMPARE(read.objects.value(0).value(QStringLiteral("values")).toArray(), QJsonArray{QStringLiteral("piped")});
}

// The port is not known until the simulator runs, so the rows hold a placeholder that the test
// fills in.
void TestCliMachine::optionsAfterTheCommand_data()
{
    QTest::addColumn<QStringList>("arguments");   // @ stands for the port
    QTest::newRow("port and time-out after info") << QStringList{"info", "--port", "@", "--timeout", "2000"};
    // The option stands between two codes, so the parser must go on collecting values after it,
    // and --quiet comes last of all.
    QTest::newRow("port between values") << QStringList{"get", "0x04", "--port=@", "0x20", "--quiet"};
    QTest::newRow("language and port after set") << QStringList{"set", "0x04=after", "--lang", "en", "--port", "@"};
}

void TestCliMachine::optionsAfterTheCommand()
{
    QFETCH(QStringList, arguments);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // Taken by reference to change the list in place. Replacing within the text covers both "@"
    // alone and "--port=@".
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), sim.portPath());
    // Uses the Run form on purpose, since the shorter run() would add a --port in front and hide
    // whether the later one was read.
    const Result result = run(Run{arguments, {}, {}, {}});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QVERIFY(!result.objects.isEmpty());
}

// The simulator's password is "s3cret" in all rows, so status 1 comes from a wrong password in one
// row and from a missing one in the other.
void TestCliMachine::passwordSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::newRow("environment") << "environment" << "s3cret" << 0;
    QTest::newRow("file") << "file" << "s3cret" << 0;
    QTest::newRow("wrong one in a file") << "file" << "wr0ng" << 1;
    QTest::newRow("none, not on a terminal") << "none" << "" << 1;
}

void TestCliMachine::passwordSources()
{
    QFETCH(QString, source);
    QFETCH(QString, password);
    QFETCH(int, status);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("TQV30S"), QStringLiteral("--password"),
                        QStringLiteral("s3cret")}),
             qPrintable(sim.errorText()));
    QTemporaryDir dir;
    // The command line never carries the password itself. The branches below add a variable or the
    // path of a file.
    Run how{{QStringLiteral("--port"), sim.portPath(), QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("set"),
             QStringLiteral("0x04=guarded")},
            {}, {}, {}};
    if (source == QLatin1String("environment"))
        how.environment << QStringLiteral("AIRLINK_PASSWORD=") + password;
    if (source == QLatin1String("file")) {
        const QString path = dir.filePath(QStringLiteral("password"));
        // The line break an editor would leave at the end must not count as part of the password,
        // or the "file" row could not log in.
        QVERIFY(writeFile(path, password.toUtf8() + "\n"));
        how.arguments << QStringLiteral("--password-file") << path;
    }
    // No terminal: the program asks nobody and says where a password comes from.
    how.input = QStringLiteral("/dev/null");
    const Result result = run(how);
    QVERIFY2(result.status == status, qPrintable(result.err));
    // The guard is needed because every string contains the empty one, so the "none" row would
    // fail these checks for no reason.
    if (!password.isEmpty()) {
        QVERIFY(!result.err.contains(password));
        QVERIFY(!result.out.contains(password.toUtf8()));
    }
    if (source == QLatin1String("none"))
        QVERIFY2(result.err.contains(QStringLiteral("AIRLINK_PASSWORD")), qPrintable(result.err));
    const Result read = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    // Compares two truth values, so it holds both ways: the name is written when the status is 0
    // and is not written otherwise.
    QCOMPARE(read.objects.value(0).value(QStringLiteral("values")).toArray().at(0).toString() == QLatin1String("guarded"),
             status == 0);
}

void TestCliMachine::passwordPromptWithoutEcho_data()
{
    // Chooses between typing the password and interrupting the program. The steps before and after
    // are shared, so the terminal is checked in both cases.
    QTest::addColumn<bool>("interrupt");
    QTest::newRow("typed") << false;
    QTest::newRow("Ctrl-C at the prompt") << true;
}

// On a terminal the program asks for the password without echo, gives the terminal back as it
// was, and still ends on Ctrl-C while it waits.
void TestCliMachine::passwordPromptWithoutEcho()
{
    QFETCH(bool, interrupt);
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("TQV30S"), QStringLiteral("--password"),
                        QStringLiteral("s3cret")}),
             qPrintable(sim.errorText()));
    // Opens the master side of a pseudo-terminal: the test plays the keyboard and the screen,
    // while the tool gets the slave side. O_NOCTTY keeps it from becoming the controlling terminal
    // of the test.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // Both calls must succeed before the slave side can be opened by its name.
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString terminal = QString::fromLocal8Bit(ptsname(master));
    // Lets drain() return when there is nothing more to read. A blocking read would hang the test
    // while the tool waits for input.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // The test's own hold on the terminal, to read its settings after the run.
    const int slave = ::open(terminal.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(slave >= 0);
    QByteArray shown;
    // Collects what a person would see, the prompt as well as any echo of typed characters. The
    // loop ends at 0 or at a negative result, which is also what a non-blocking read gives when no
    // data is waiting.
    const auto drain = [&] {
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            shown.append(buffer, int(n));
    };

    CliProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CLI_TTY"), terminal);
    cli.setEnvironment(environment);
    // Standard input and standard error go to the terminal, while standard output stays apart, so
    // the prompt cannot mix with the JSON result.
    cli.setLauncher({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                     QStringLiteral("exec \"$0\" \"$@\" < \"$CLI_TTY\" 2> \"$CLI_TTY\"")});
    cli.start({QStringLiteral("--port"), sim.portPath(), QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("set"),
               QStringLiteral("0x04=prompted")});
    // The comma expression reads the terminal again at each try before it looks for the prompt.
    // Waiting matters: characters typed while echo is still on would be shown by the terminal
    // itself.
    QTRY_VERIFY_WITH_TIMEOUT((drain(), shown.contains("password")), TestEnv::WaitMs);
    if (interrupt) {
        // Reaches the tool and not a shell around it, because the script used exec.
        cli.sendSignal(SIGINT);
    } else {
        // Seven bytes: the six characters of the password and the line break that ends the input.
        QCOMPARE(::write(master, "s3cret\n", 7), ssize_t(7));
    }
    const Result result = cli.finish();
    // Fetches what was written after the prompt was seen. An echoed password would be in this last
    // part, so the check on shown depends on it.
    drain();
    termios settings = {};
    // Must come before the descriptors are closed, as the settings are read through the slave
    // side.
    QCOMPARE(tcgetattr(slave, &settings), 0);
    ::close(slave);
    ::close(master);
    // An interrupted run must report 128 plus the signal number, 130 for SIGINT, as a shell does.
    QCOMPARE(result.status, interrupt ? 128 + SIGINT : 0);
    QVERIFY2(!shown.contains("s3cret"), shown.constData());
    // Echo has to be on again after the run, in the interrupted case too, or the user's shell
    // would stay blind to typing.
    QVERIFY(settings.c_lflag & ECHO);
    const Result read = run(sim.portPath(), {QStringLiteral("get"), QStringLiteral("0x04")});
    // After an interruption the name must not have been written. In the typed case the new name
    // also proves that the password was taken from the terminal.
    QCOMPARE(read.objects.value(0).value(QStringLiteral("values")).toArray().at(0).toString() == QLatin1String("prompted"),
             !interrupt);
}

QTEST_GUILESS_MAIN(TestCliMachine)

#include "tst_climachine.moc"
