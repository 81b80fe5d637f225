// The login check against a module played by the test on the far end of a socat pair, so
// that the replies the simulator never gives (an empty read reply, error 0x18 to the read,
// other errors to the write) can be sent, and every request the check makes can be seen.

#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DialogAnswerer.h"
#include "DlgCheckPassword.h"
#include "DlgLoginPassword.h"
#include "MSerial.h"
#include "ModulePeer.h"
#include "SerialSettings.h"
#include "TestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <functional>

namespace {

// Runs the login check dialog against a scripted module. One peer and one open serial port serve
// the whole run; before each test the record of requests and the reply function are cleared. A
// test then supplies a function that turns a request into a list of replies, queues the passwords
// for the prompts, and calls exec(), which blocks until the check has ended. Afterwards it
// compares the verdict, the prompts shown, the closing text and, where the traffic matters, the
// requests the peer recorded.
constexpr int ReplyTimeoutMs = TestEnv::ReplyTimeoutMs;

// Starts from a copy of the request, so the command and address already match what the check waits
// for. Bit 0 of the frame type marks a write and is carried over: kind 4 in answer to a write
// becomes 5, kind 8 to a read stays 8. kind itself must therefore have bit 0 clear.
FrameProtocol answer(const FrameProtocol &request, quint8 kind, const QByteArray &data)
{
    FrameProtocol fp = request;
    fp.frameType = quint8(kind | (request.frameType & 0x01));
    fp.data = data;
    return fp;
}

// Takes ints so that byte values can be listed without a cast on each; only the low eight bits are
// kept. bytes({8, 0x18}) gives the two bytes 08 18.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

// Takes the name of command 0x19 from the application, so the expected messages follow its command
// texts instead of repeating them.
QString loginText()
{
    return Application::instance()->commandString(Application::productFromName("TQV30S"), 0x19);
}

// Redirects the process's debug output for as long as it lives, so a test can tell whether
// anything printed a secret.
class MessageCapture
{
public:
    // qInstallMessageHandler returns the handler it replaces, and the destructor puts that one
    // back. Nested captures must therefore end in reverse order. Nothing is passed on to the
    // earlier handler while a capture lives.
    MessageCapture() { previous = qInstallMessageHandler(&MessageCapture::handler); }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    // Static because Qt's message handler is a plain function pointer and gets no object. The list
    // outlives each capture and the constructor does not empty it, so a test clears it before
    // relying on it.
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text) { lines() << text; }
    QtMessageHandler previous = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(QList<QByteArray>)

class TestLoginPeer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void promptForm();
    void check_data();
    void check();
    void repliesOfOtherCommandsAreIgnored();
    void timeoutEndsCheck();
    void passwordNeverPrinted();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    // Lives from initTestCase to cleanupTestCase, longer than the serial connection that uses its
    // port.
    ModulePeer *peer = nullptr;
};

void TestLoginPeer::initTestCase()
{
    qRegisterMetaType<FrameProtocol>();
    Application::instance()->core()->setMessageModel(Application::productFromName("TQV30S"));
    peer = new ModulePeer;
    // The peer has to be running before its port name is asked for below; a failed QVERIFY leaves
    // the function at once.
    QVERIFY(peer->start());
    SerialSettings settings;
    settings.portName = peer->port();
    settings.timeout = ReplyTimeoutMs;
    // Connected before open() so that the signal cannot be missed. wait() runs the event loop and
    // counts only signals that arrive while it waits, so this relies on serialOpen coming after
    // open() has returned.
    QSignalSpy opened(serial(), &MSerial::serialOpen);
    serial()->open(settings);
    QVERIFY(opened.wait(5000));
}

void TestLoginPeer::cleanupTestCase()
{
    serial()->close();
    // close() may take effect later, so the event loop runs until the port reports closed. Only
    // then is the peer, the far end of the line, deleted.
    QVERIFY(QTest::qWaitFor([this] { return !serial()->isOpen(); }, 5000));
    delete peer;
}

void TestLoginPeer::init()
{
    peer->clearRequests();
    // With no reply function the peer stays silent, which timeoutEndsCheck relies on. This also
    // drops the function set by check(), which refers to local variables of a test that has ended.
    peer->setReplies(nullptr);
}

// Looks at the prompt without running it; the widgets are found by object name, so renaming one in
// the form fails the first check.
void TestLoginPeer::promptForm()
{
    DlgLoginPassword dialog;
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    auto *confirm = dialog.findChild<QPushButton *>(QStringLiteral("confirm"));
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("cancel"));
    QVERIFY(edit && confirm && cancel);
    QCOMPARE(dialog.title(), QStringLiteral("登陆密码"));
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(confirm->text(), QStringLiteral("确定"));
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
    QVERIFY(confirm->isDefault());
    // In a QDialog an auto-default button takes over the Enter key when it has the focus. With it
    // off for both, Enter means "confirm" even while "cancel" is focused.
    QVERIFY(!confirm->autoDefault() && !cancel->autoDefault());
    QCOMPARE(dialog.size(), QSize(270, 130));

    dialog.setPrompt(QStringLiteral("请输入密码！"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("请输入密码！"));
    // 21 letters, a to u, are typed; the field keeps the first 16, which end at p, and drops the
    // rest.
    QTest::keyClicks(edit, QStringLiteral("abcdefghijklmnopqrstu"));
    QCOMPARE(dialog.password(), QStringLiteral("abcdefghijklmnop")); // at most 16 characters
    // displayText() is what the user sees, so the typed 'a' must appear there only as a mask
    // character.
    QVERIFY(!edit->displayText().contains(QLatin1Char('a')));
}

// readReply / writeReplies: kind byte then data of the module's answers to the read and to
// each write in turn; passwords typed at each prompt (null: cancel).
void TestLoginPeer::check_data()
{
    QTest::addColumn<QByteArray>("readReply");
    QTest::addColumn<QList<QByteArray>>("writeReplies");
    QTest::addColumn<QStringList>("passwords");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("finalText");

    const QString ask = QStringLiteral("请输入密码！");
    const QString wrong = QStringLiteral("密码错误！");
    // The first byte is the kind: 4 for a normal answer, 8 for an abnormal one. After an 8 comes
    // the error code, here 0x18.
    const QByteArray ok = bytes({4});
    const QByteArray wrongPassword = bytes({8, 0x18});

    QTest::newRow("granted at once") << bytes({4, 1}) << QList<QByteArray>{} << QStringList{} << true
                                      << QStringList{} << QString();
    QTest::newRow("asked, accepted") << bytes({4, 0}) << QList<QByteArray>{ok} << QStringList{"s3cret"} << true
                                      << QStringList{ask} << QString();
    // No byte follows the kind, so there is no 1 to grant access and the check asks, just as for
    // 0. The next row shows the same for 2: only the value 1 skips the prompt.
    QTest::newRow("empty read reply asks") << bytes({4}) << QList<QByteArray>{ok} << QStringList{"s3cret"}
                                            << true << QStringList{ask} << QString();
    QTest::newRow("read byte other than 1 asks") << bytes({4, 2}) << QList<QByteArray>{ok}
                                                  << QStringList{"x"} << true << QStringList{ask} << QString();
    // Each write uses up one reply. The first prompt asks plainly and each one after a 0x18 says
    // the password was wrong, so three passwords give ask, wrong, wrong.
    QTest::newRow("wrong twice, then right")
        << bytes({4, 0}) << QList<QByteArray>{wrongPassword, wrongPassword, ok} << QStringList{"a", "b", "c"}
        << true << QStringList{ask, wrong, wrong} << QString();
    // A null QString cancels the prompt, so no write follows and the single read is the only
    // request.
    QTest::newRow("cancelled") << bytes({4, 0}) << QList<QByteArray>{} << QStringList{QString()} << false
                                << QStringList{ask} << QStringLiteral("取消登陆！");
    QTest::newRow("cancelled after a wrong password")
        << bytes({4, 0}) << QList<QByteArray>{wrongPassword} << QStringList{"a", QString()} << false
        << QStringList{ask, wrong} << QStringLiteral("取消登陆！");
    // 0x18 leads to another prompt only as the answer to a write. In answer to the read it ends
    // the check like other errors; check() puts the command's name in place of %1.
    QTest::newRow("0x18 to the read is no wrong password")
        << bytes({8, 0x18}) << QList<QByteArray>{} << QStringList{} << false << QStringList{}
        << QStringLiteral("命令%1异常应答：0x18（密码错误）。");
    QTest::newRow("other error to the write ends the check")
        << bytes({4, 0}) << QList<QByteArray>{bytes({8, 0x17})} << QStringList{"a"} << false
        << QStringList{ask} << QStringLiteral("命令%1异常应答：0x17（无访问权限）。");
    // An 8 with no error code after it is reported as 0xff, the text for other errors.
    QTest::newRow("abnormal write reply without data")
        << bytes({4, 0}) << QList<QByteArray>{bytes({8})} << QStringList{"a"} << false << QStringList{ask}
        << QStringLiteral("命令%1异常应答：0xff（其它错误）。");
}

void TestLoginPeer::check()
{
    QFETCH(QByteArray, readReply);
    QFETCH(QList<QByteArray>, writeReplies);
    QFETCH(QStringList, passwords);
    QFETCH(bool, passed);
    QFETCH(QStringList, prompts);
    QFETCH(QString, finalText);

    // Used up from the front by the reply function, one entry for each write.
    QList<QByteArray> pending = writeReplies;
    // Captures the locals by reference, which holds because the check is over before this test
    // returns.
    peer->setReplies([&](const FrameProtocol &request) -> QList<FrameProtocol> {
        // Bit 0 tells a write from the read. Once the planned write replies are used up the plan
        // is empty and nothing is sent, so a write too many ends in a time-out and fails the row.
        // A plan of 08 18 becomes kind 8 with data 18.
        const QByteArray planned = (request.frameType & 0x01) ? (pending.isEmpty() ? QByteArray() : pending.takeFirst())
                                                           : readReply;
        if (planned.isEmpty())
            return {};
        return {answer(request, quint8(planned.at(0)), planned.mid(1))};
    });

    // The answerer has to exist and hold its passwords before exec(), since the prompts appear
    // while exec() is still blocking.
    DialogAnswerer op;
    op.passwords = passwords;
    AbstractPropertyWin win(serial(), Application::productFromName("TQV30S"));
    DlgCheckPassword check(serial(), &win);
    check.exec();

    QCOMPARE(check.passed(), passed);
    QCOMPARE(op.prompts(), prompts);
    const QString text = check.findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText();
    // arg() is called only where there is a %1 to fill; without one QString prints a warning.
    if (finalText.isEmpty())
        QVERIFY2(text.isEmpty(), qPrintable(text));
    else
        QCOMPARE(text, finalText.contains(QLatin1String("%1")) ? finalText.arg(loginText()) : finalText);

    // One read, then one write per typed password: 01 and the password's UTF-8 bytes.
    const int typed = int(std::count_if(passwords.cbegin(), passwords.cend(), [](const QString &p) { return !p.isNull(); }));
    // A cancelled prompt adds no request: "a" followed by a cancel gives one read and one write,
    // two in all.
    QCOMPARE(peer->requests().size(), 1 + typed);
    QCOMPARE(peer->requests().first().cmd, quint8(0x19));
    QCOMPARE(peer->requests().first().frameType & 0x01, 0);
    QVERIFY(peer->requests().first().data.isEmpty());
    for (int i = 1; i < peer->requests().size(); ++i) {
        QCOMPARE(peer->requests().at(i).cmd, quint8(0x19));
        QCOMPARE(peer->requests().at(i).frameType & 0x01, 1);
        // Cancels come last in the rows, so write i belongs to password i - 1. "a" is sent as 01
        // 61.
        QCOMPARE(peer->requests().at(i).data, QByteArray(1, 1) + passwords.at(i - 1).toUtf8());
    }
}

void TestLoginPeer::repliesOfOtherCommandsAreIgnored()
{
    // A report of another command and a reply from another device come first; neither is
    // taken as the module's answer.
    peer->setReplies([](const FrameProtocol &request) -> QList<FrameProtocol> {
        // Both foreign frames carry 1, which would grant access, while the module's real answer
        // carries 0. Had either been accepted, the check would pass without a prompt.
        FrameProtocol otherCommand = answer(request, FrameProtocol::KindNormalResponse, bytes({1}));
        otherCommand.cmd = 0x0f;
        FrameProtocol otherDevice = answer(request, FrameProtocol::KindNormalResponse, bytes({1}));
        otherDevice.setAddress(bytes({0x12, 0x34}));
        return {otherCommand, otherDevice, answer(request, FrameProtocol::KindNormalResponse, bytes({0}))};
    });
    DialogAnswerer op;
    // Cancelling the one prompt ends exec() without a write.
    op.passwords = QStringList{QString()};
    AbstractPropertyWin win(serial(), Application::productFromName("TQV30S"));
    DlgCheckPassword check(serial(), &win);
    check.exec();
    QVERIFY(!check.passed());
    QCOMPARE(op.prompts(), QStringList{QStringLiteral("请输入密码！")});
}

// No replies are set, so the read goes unanswered and the check has to end by itself. It must not
// ask for a password when the module has not answered.
void TestLoginPeer::timeoutEndsCheck()
{
    DialogAnswerer op;
    AbstractPropertyWin win(serial(), Application::productFromName("TQV30S"));
    DlgCheckPassword check(serial(), &win);
    check.exec();
    QVERIFY(!check.passed());
    QVERIFY(op.prompts().isEmpty());
    QCOMPARE(check.findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText(),
             QStringLiteral("命令%1超时！").arg(loginText()));
}

void TestLoginPeer::passwordNeverPrinted()
{
    const QString secret = QStringLiteral("Zq7-unique-pw");
    // The password is refused so that the error path runs too, where a message might quote what
    // was sent. The second entry then cancels.
    peer->setReplies([](const FrameProtocol &request) -> QList<FrameProtocol> {
        if (request.frameType & 0x01)
            return {answer(request, FrameProtocol::KindAbnormalResponse, bytes({0x18}))};
        return {answer(request, FrameProtocol::KindNormalResponse, bytes({0}))};
    });
    MessageCapture capture;
    // The list is static and may hold lines from an earlier capture.
    MessageCapture::lines().clear();
    DialogAnswerer op;
    op.passwords = QStringList{secret, QString()};
    AbstractPropertyWin win(serial(), Application::productFromName("TQV30S"));
    DlgCheckPassword check(serial(), &win);
    check.exec();
    QVERIFY(!check.passed());
    const QString text = check.findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText();
    QVERIFY(!text.contains(secret));
    for (const QString &line : MessageCapture::lines())
        QVERIFY2(!line.contains(secret), qPrintable(line));
}

// dir is declared before app so that it is destroyed after it and the temporary directory lasts as
// long as the application. The configuration is set up before Application is constructed.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestLoginPeer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_login_peer.moc"
