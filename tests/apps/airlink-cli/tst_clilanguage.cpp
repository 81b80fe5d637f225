/*
 * Checks which language airlink-cli speaks by running it as a child process and reading its exit
 * status, standard output and standard error. The data functions supply rows of arguments, system
 * language and settings, and the test of the same name runs once for each row. The children are
 * started through run(), which builds their environment, and chineseIn() is the measure of whether
 * a text counts as English. Qt Test calls init() before each row, so a choice written with
 * Translation::store() has to be made inside the test body, before the child starts. The failure
 * cases may also start a simulated module and put its port in front of the arguments.
 */
#include "CliProcess.h"
#include "SimProcess.h"
#include "TestEnv.h"
#include "Translation.h"

#include <QTemporaryDir>
#include <QtTest>

// airlink-cli's language: --lang, else AIRLINK_LANG, else the stored choice, else the system's
// language; help and messages in English read without a Chinese character; a language that is
// not one is bad usage.
class TestCliLanguage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void helpInEnglish_data();
    void helpInEnglish();
    void languageChoice_data();
    void languageChoice();
    void failuresInEnglish_data();
    void failuresInEnglish();
    void badLanguageIsUsageError_data();
    void badLanguageIsUsageError();

private:
    // Differs from CliProcess::Result in that out is already decoded from UTF-8, so that it can be
    // searched for Chinese characters. The status of -1 stands until a run fills it in and matches
    // none of the expected codes 0, 1 and 2.
    struct Result {
        int status = -1;
        QString out;
        QString err;
    };
    // Runs the tool with LANGUAGE=system (the system's language as Qt reads it) and
    // AIRLINK_LANG=choice when choice is not empty; no AIRLINK_PORT.
    static Result run(const QStringList &arguments, const QString &system, const QString &choice = QString());
    // The Chinese characters and full-width punctuation in text.
    static QString chineseIn(const QString &text);
    // Held by pointer because each row needs a new folder. Replacing the object deletes the
    // previous folder with its contents, and the last one goes when the test object is destroyed.
    QScopedPointer<QTemporaryDir> dir;
};

namespace {

// Source of the per-command help rows: twelve names with three rows each, plus three general rows,
// make 39 runs in helpInEnglish(). A command that is not listed here gets no check of its help.
const QStringList commands{QStringLiteral("info"),   QStringLiteral("search"),  QStringLiteral("get"),
                           QStringLiteral("set"),    QStringLiteral("export"),  QStringLiteral("import"),
                           QStringLiteral("upgrade"), QStringLiteral("linktest"), QStringLiteral("scan"),
                           QStringLiteral("send"),   QStringLiteral("monitor"), QStringLiteral("ports")};

}

void TestCliLanguage::init()
{
    // A user folder of its own for each case, so a stored language never leaks into the next.
    dir.reset(new QTemporaryDir);
    // Must follow the reset, since it takes the new folder. The new folder is created before
    // reset() deletes the old one, so two neighbouring rows do not share a path.
    TestEnv::useConfigureCopy(*dir);
}

TestCliLanguage::Result TestCliLanguage::run(const QStringList &arguments, const QString &system, const QString &choice)
{
    // Starts from the environment of the test itself, so whatever init() or the caller's shell put
    // there reaches the child, except for the variables changed below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A port inherited from the developer's shell would defeat the "no port named" row, which
    // expects the tool to complain and name this variable.
    env.remove(QStringLiteral("AIRLINK_PORT"));
    // An inherited value would outrank the stored choice and the system's language, and so decide
    // rows that mean to test those.
    env.remove(QStringLiteral("AIRLINK_LANG"));
    env.insert(QStringLiteral("LANGUAGE"), system);
    // An empty choice leaves the variable unset instead of setting it to nothing, so the rows with
    // "" test its absence.
    if (!choice.isEmpty())
        env.insert(QStringLiteral("AIRLINK_LANG"), choice);
    const CliProcess::Result result = CliProcess::run(arguments, env);
    return Result{result.status, QString::fromUtf8(result.out), result.err};
}

// Returns the offending characters, not just a yes or no, so that a failed check can print them.
// For "用法：" it returns all three characters, for "Usage: " an empty string.
QString TestCliLanguage::chineseIn(const QString &text)
{
    QString found;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        // The script test alone misses punctuation: the ideographic full stop U+3002 and the
        // full-width colon U+FF1A are not Han, and are caught by the ranges 3000-303F and
        // FF00-FFEF.
        if (c.script() == QChar::Script_Han || (code >= 0x3000 && code <= 0x303F) || (code >= 0xFF00 && code <= 0xFFEF))
            found += c;
    }
    return found;
}

// Where a row asks for English by option, the system is Chinese, so English output can come from
// the option alone. The option stands before the command, after it, and after --help, which means
// the language must be known before the help is printed.
void TestCliLanguage::helpInEnglish_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("shown");
    QTest::newRow("--help, English system") << QStringList{"--help"} << "en_US" << "--lang";
    QTest::newRow("--help, --lang en") << QStringList{"--lang", "en", "--help"} << "zh_CN" << "--lang";
    QTest::newRow("help, --lang=en after it") << QStringList{"help", "--lang=en"} << "zh_CN" << "--lang";
    for (const QString &command : commands) {
        // A command's own help must contain its synopsis, "airlink-cli get" for get, which tells
        // it from a run that merely printed something in English.
        const QString synopsis = QStringLiteral("airlink-cli ") + command;
        QTest::addRow("help %s, English system", qPrintable(command))
            << QStringList{"help", command} << "en_US" << synopsis;
        QTest::addRow("help %s, --lang en", qPrintable(command))
            << QStringList{"--lang", "en", "help", command} << "zh_CN" << synopsis;
        QTest::addRow("%s --help --lang=en", qPrintable(command))
            << QStringList{command, "--help", "--lang=en"} << "zh_CN" << synopsis;
    }
}

void TestCliLanguage::helpInEnglish()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, system);
    QFETCH(QString, shown);
    const Result result = run(arguments, system);
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QVERIFY2(result.out.contains(shown), qPrintable(result.out));
    // The stray characters come first in the failure text, since they are hard to find in a full
    // page of help.
    QVERIFY2(chineseIn(result.out).isEmpty(), qPrintable(chineseIn(result.out) + QLatin1Char('\n') + result.out));
    // Help that was asked for belongs on standard output, so even a warning on standard error
    // fails the row.
    QCOMPARE(result.err, QString());
}

// In each row that sets one source against another, the losing source would give the other
// language or an error, so a wrong order of precedence changes the result.
void TestCliLanguage::languageChoice_data()
{
    QTest::addColumn<QString>("system");       // LANGUAGE
    QTest::addColumn<QString>("choice");       // AIRLINK_LANG ("" unset)
    QTest::addColumn<QString>("stored");       // the language key of settings.ini ("" none)
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("english");
    QTest::newRow("Chinese system") << "zh_CN" << "" << "" << QStringList() << false;
    QTest::newRow("English system") << "en_US" << "" << "" << QStringList() << true;
    // LANGUAGE is a colon-separated list of preferences. Neither entry is Chinese or English, so
    // this row pins English as the fallback.
    QTest::newRow("German system reads English") << "de_DE:de" << "" << "" << QStringList() << true;
    QTest::newRow("stored en over a Chinese system") << "zh_CN" << "" << "en" << QStringList() << true;
    QTest::newRow("stored zh over an English system") << "en_US" << "" << "zh" << QStringList() << false;
    QTest::newRow("AIRLINK_LANG over stored") << "zh_CN" << "en" << "zh" << QStringList() << true;
    // The environment, the stored choice and the system all say English here, which leaves --lang
    // as the one possible cause of Chinese output.
    QTest::newRow("--lang over AIRLINK_LANG and stored") << "en_US" << "en" << "en" << QStringList{"--lang", "zh"} << false;
    QTest::newRow("--lang auto follows the system, not stored") << "en_US" << "" << "zh" << QStringList{"--lang=auto"} << true;
    // Taken by itself a bad AIRLINK_LANG is refused with status 2, as badLanguageIsUsageError()
    // checks. A valid --lang must keep it from mattering.
    QTest::newRow("--lang over a bad AIRLINK_LANG") << "zh_CN" << "klingon" << "" << QStringList{"--lang", "en"} << true;
    QTest::newRow("the last --lang wins") << "zh_CN" << "" << "" << QStringList{"--lang", "zh", "--lang", "en"} << true;
}

void TestCliLanguage::languageChoice()
{
    QFETCH(QString, system);
    QFETCH(QString, choice);
    QFETCH(QString, stored);
    QFETCH(QStringList, options);
    QFETCH(bool, english);
    // Stored from within the test process, before the child starts, and so into the folder that
    // init() has just set up. A result other than 0 ends the row here.
    if (!stored.isEmpty())
        QCOMPARE(Translation::store(stored), 0);
    const Result result = run(options + QStringList{QStringLiteral("--help")}, system, choice);
    QVERIFY2(result.status == 0, qPrintable(result.err));
    if (english) {
        QVERIFY2(chineseIn(result.out).isEmpty(), qPrintable(result.out));
        QVERIFY2(result.out.startsWith(QLatin1String("Usage: ")), qPrintable(result.out));
    } else {
        // Chinese help still holds Latin option and command names, so its opening word is what
        // identifies it.
        QVERIFY2(result.out.startsWith(QStringLiteral("用法：")), qPrintable(result.out));
    }
}

// Status 2 marks a command line that is wrong in itself or for the model, status 1 a login that
// failed. The shown column holds a piece of the user's input or a literal name, so that the
// message must point at the cause.
void TestCliLanguage::failuresInEnglish_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("simArguments");   // the simulator's, when the case needs a module
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shown");              // a part the message names
    // An empty list tells the test to start no simulator and pass no --port.
    const QStringList noSim;
    const QStringList hr17{"--model", "HR17"};
    const QStringList tqv30s{"--model", "TQV30S", "--password", "right"};
    const QStringList en{"--lang", "en"};
    // --lang mostly comes last: what is wrong before it is still told in its language.
    QTest::newRow("unknown session option") << QStringList{"--colour", "info"} + en << noSim << 2 << "--colour";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} + en << noSim << 2 << "frobnicate";
    QTest::newRow("no command") << en << noSim << 2 << "airlink-cli --help";
    QTest::newRow("bad --baud") << QStringList{"--baud", "fast", "info"} + en << noSim << 2 << "fast";
    QTest::newRow("bad --timeout") << QStringList{"--timeout", "0", "info"} + en << noSim << 2 << "--timeout";
    // Here the language has to come first: put after --address, "--lang" would stand where the
    // missing value belongs.
    QTest::newRow("option without its value") << en + QStringList{"info", "--address"} << noSim << 2 << "--address";
    QTest::newRow("option of another command") << QStringList{"get", "--seconds", "5"} + en << noSim << 2 << "--seconds";
    QTest::newRow("help of an unknown command") << QStringList{"help", "bogus"} + en << noSim << 2 << "bogus";
    // Works because run() removes AIRLINK_PORT from the child's environment.
    QTest::newRow("no port named") << QStringList{"info"} + en << noSim << 2 << "AIRLINK_PORT";
    QTest::newRow("bad address") << QStringList{"info", "--address", "zz"} + en << hr17 << 2 << "zz";
    QTest::newRow("command the model lacks") << QStringList{"get", "0x7f"} + en << hr17 << 2 << "0x7f";
    QTest::newRow("set without an assignment") << QStringList{"set"} + en << hr17 << 2 << "CMD=VALUE";
    QTest::newRow("not an assignment") << QStringList{"set", "0x04"} + en << hr17 << 2 << "0x04";
    QTest::newRow("read-only command") << QStringList{"set", "0x2b=V9"} + en << hr17 << 2 << "0x2b";
    QTest::newRow("export to two files") << QStringList{"export", "a", "b"} + en << hr17 << 2 << "export";
    QTest::newRow("send without hex") << QStringList{"send", "zz"} + en << hr17 << 2 << "zz";
    QTest::newRow("channel out of range") << QStringList{"scan", "--channels", "99"} + en << hr17 << 2 << "99";
    QTest::newRow("bad --seconds") << QStringList{"monitor", "--seconds", "x"} + en << hr17 << 2 << "--seconds";
    QTest::newRow("linktest without address") << QStringList{"linktest"} + en << hr17 << 2 << "--address";
    QTest::newRow("bad linktest mode") << QStringList{"linktest", "--address", "12 34", "--mode", "loud"} + en << hr17 << 2
                                       << "loud";
    QTest::newRow("upgrade without file") << QStringList{"upgrade"} + en << hr17 << 2 << "upgrade";
    // No password is given to a module that wants one, while the next row gives "wrong" where the
    // simulator was started with "right".
    QTest::newRow("login without password") << QStringList{"set", "0x04=x"} + en << tqv30s << 1 << "--password";
    QTest::newRow("wrong password") << QStringList{"--password", "wrong", "set", "0x04=x"} + en << tqv30s << 1 << "password";
}

void TestCliLanguage::failuresInEnglish()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, simArguments);
    QFETCH(int, status);
    QFETCH(QString, shown);
    // Declared at function level so that the module outlives the run below, even though it is
    // started inside the condition.
    SimProcess sim;
    if (!simArguments.isEmpty()) {
        QVERIFY2(sim.start(simArguments), qPrintable(sim.errorText()));
        // The port goes in front so that the row's own ending, such as a trailing --lang en, stays
        // as written.
        arguments = QStringList{QStringLiteral("--port"), sim.portPath()} + arguments;
    }
    // The system is Chinese, so an English message proves that --lang was honoured even though the
    // command failed.
    const Result result = run(arguments, QStringLiteral("zh_CN"));
    QVERIFY2(result.status == status, qPrintable(result.err));
    // A script that reads standard output must not receive part of an error message or a partial
    // result.
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.contains(shown), qPrintable(result.err));
    QVERIFY2(chineseIn(result.err).isEmpty(), qPrintable(result.err));
}

void TestCliLanguage::badLanguageIsUsageError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("choice");   // AIRLINK_LANG
    QTest::addColumn<QStringList>("parts");
    // The message names what was wrong and, for a value, which values are meant.
    const QStringList choices{"zh", "en", "auto"};
    QTest::newRow("--lang xx") << QStringList{"--lang", "xx", "info"} << "" << choices + QStringList{"--lang", "xx"};
    QTest::newRow("--lang=xx after the command") << QStringList{"info", "--lang=xx"} << "" << choices + QStringList{"xx"};
    // With no value there is nothing to correct, so the message need only name the option. The
    // empty value in "--lang=" is a different case and must list the choices.
    QTest::newRow("--lang without a value") << QStringList{"info", "--lang"} << "" << QStringList{"--lang"};
    QTest::newRow("empty --lang=") << QStringList{"--lang=", "--help"} << "" << choices + QStringList{"--lang"};
    // zh_CN is good as a system language in LANGUAGE, yet the option takes just the short names.
    QTest::newRow("a locale name") << QStringList{"--lang", "zh_CN", "--help"} << "" << choices + QStringList{"zh_CN"};
    // Even an option that would print and leave at once does not hide the bad language.
    QTest::newRow("bad --lang with --version") << QStringList{"--version", "--lang", "fr"} << "" << choices + QStringList{"fr"};
    QTest::newRow("AIRLINK_LANG=xx") << QStringList{"--help"} << "xx" << choices + QStringList{"AIRLINK_LANG", "xx"};
}

void TestCliLanguage::badLanguageIsUsageError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, choice);
    QFETCH(QStringList, parts);
    const Result result = run(arguments, QStringLiteral("en_US"), choice);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.out, QString());
    // The parts are looked for one by one, so the wording and order of the message may change
    // freely.
    for (const QString &part : parts)
        QVERIFY2(result.err.contains(part), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestCliLanguage)

#include "tst_clilanguage.moc"
