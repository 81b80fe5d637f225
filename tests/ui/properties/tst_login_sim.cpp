// The login check against airlink-sim: the module decides whether access is granted and
// whether a password is right, as a TQV30S-family module does.

#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DialogAnswerer.h"
#include "DlgCheckPassword.h"
#include "SimSession.h"
#include "TestEnv.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

// Reply time-out of the facade on the simulator.
constexpr int ReplyTimeoutMs = TestEnv::ReplyTimeoutMs;

// Each test opens a simulator session with its own model and arguments, then runs the complete
// login dialog over it through runCheck(). product has to be set and the session opened before
// that call, because the window is built for product and the check sends its read at once. A new
// session for each row keeps a login from carrying over, while checks within one test share the
// module's login state.
class TestLoginSim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void check_data();
    void check();
    void loginLastsUntilReset();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    bool runCheck(QString *text = nullptr);

    SimSession *line = nullptr;
    // Set by each test before runCheck(), to the same product as the application's message model.
    QVariant product;
};

void TestLoginSim::init()
{
    line = new SimSession(serial(), ReplyTimeoutMs);
}

void TestLoginSim::cleanup()
{
    delete line;
    line = nullptr;
    // An invalid QVariant clears the model, so a test cannot lean on the one chosen by the test
    // before it.
    Application::instance()->core()->setMessageModel(QVariant());
}

// Builds a new window and dialog for each call, so the module is asked about access afresh. The
// closing text is copied out before both are destroyed; a null text means the caller does not need
// it.
bool TestLoginSim::runCheck(QString *text)
{
    AbstractPropertyWin win(serial(), product);
    DlgCheckPassword check(serial(), &win);
    check.exec();
    if (text)
        *text = check.findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText();
    return check.passed();
}

void TestLoginSim::check_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QStringList>("passwords");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("finalText");

    const QString ask = QStringLiteral("请输入密码！");
    const QString wrong = QStringLiteral("密码错误！");
    // The answerer's mark for cancelling a prompt, distinct from "", which is entered as a
    // password.
    const QString cancel = DialogAnswerer::cancel();

    QTest::newRow("no password set") << QByteArray("TQV30S") << QStringList{} << QStringList{} << true
                                     << QStringList{} << QString();
    QTest::newRow("right at once") << QByteArray("TQV30S") << QStringList{"--password", "1234"}
                                   << QStringList{"1234"} << true << QStringList{ask} << QString();
    // "12345" begins with the right password and is still refused, so the whole length counts.
    // Four passwords give one plain prompt and three that report an error.
    QTest::newRow("three wrong, then right")
        << QByteArray("TQV30S") << QStringList{"--password", "1234"} << QStringList{"0000", "1111", "12345", "1234"}
        << true << QStringList{ask, wrong, wrong, wrong} << QString();
    // An empty entry is sent and refused by the module; it is not treated as a cancel.
    QTest::newRow("empty password is wrong, then cancelled")
        << QByteArray("TQV30S") << QStringList{"--password", "1234"} << QStringList{"", cancel} << false
        << QStringList{ask, wrong} << QStringLiteral("取消登陆！");
    // The first entry is only the beginning of the right one. In UTF-8 the full password takes 8
    // bytes, three for each Chinese character and one for each letter.
    QTest::newRow("non-ASCII password, TQV701")
        << QByteArray("TQV701") << QStringList{"--password", "密码pw"} << QStringList{"密码", "密码pw"} << true
        << QStringList{ask, wrong} << QString();
    // A password is set, yet no prompt appears, because the read that comes first gets no answer.
    QTest::newRow("no reply") << QByteArray("TQV300") << QStringList{"--password", "1234", "--drop", "1"}
                              << QStringList{} << false << QStringList{} << QStringLiteral("命令%1超时！");
}

void TestLoginSim::check()
{
    QFETCH(QByteArray, model);
    QFETCH(QStringList, simArgs);
    QFETCH(QStringList, passwords);
    QFETCH(bool, passed);
    QFETCH(QStringList, prompts);
    QFETCH(QString, finalText);

    product = Application::productFromName(model);
    Application::instance()->core()->setMessageModel(product);
    // The model comes first and the row's own arguments follow; on failure the session's error
    // text goes into the log.
    QVERIFY2(line->open(QStringList{"--model", QString::fromLatin1(model)} + simArgs), qPrintable(line->error()));
    DialogAnswerer op;
    op.passwords = passwords;
    QString text;
    QCOMPARE(runCheck(&text), passed);
    QCOMPARE(op.prompts(), prompts);
    // QFETCH made a local copy, so filling in the command's name does not change the row.
    if (finalText.contains(QLatin1String("%1")))
        finalText = finalText.arg(Application::instance()->commandString(product, 0x19));
    QCOMPARE(text, finalText);
}

void TestLoginSim::loginLastsUntilReset()
{
    product = Application::productFromName("TQV30S");
    Application::instance()->core()->setMessageModel(product);
    QVERIFY2(line->open({"--model", "TQV30S", "--password", "1234"}), qPrintable(line->error()));
    // Serves all three checks, and its list of prompts keeps growing: a count still at 1 after the
    // second check means that one did not ask.
    DialogAnswerer op;
    op.passwords = QStringList{"1234"};
    QVERIFY(runCheck());
    QCOMPARE(op.prompts().size(), 1);

    // Logged in: the module grants access without asking.
    QVERIFY(runCheck());
    QCOMPARE(op.prompts().size(), 1);

    // A reset logs out; the password is asked for again.
    line->exchange(FrameProtocol::writeRequest(0x11));
    // Supplies the password for the prompt expected after the reset, which raises the count from 1
    // to 2.
    op.passwords = QStringList{"1234"};
    QVERIFY(runCheck());
    QCOMPARE(op.prompts().size(), 2);
}

// The temporary directory is declared first and so outlives the application that uses the
// configuration set up in it.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestLoginSim test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_login_sim.moc"
