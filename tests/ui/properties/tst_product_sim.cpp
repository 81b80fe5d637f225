// Product windows against airlink-sim: the TQV30S family checks the module's login before
// it writes anything and sets or clears the password; HR17 writes without a check.

#include "AbstractEditWidget.h"
#include "Application.h"
#include "DialogAnswerer.h"
#include "FrameEditWidget.h"
#include "Hr17PropertyWin.h"
#include "MLineEdit.h"
#include "ModelRegistry.h"
#include "PropertyEditors.h"
#include "PropertyWidget.h"
#include "SimSession.h"
#include "TestEnv.h"
#include "Tqv30sPropertyWin.h"
#include "Typing.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Reply time-out of the facade on the simulator.
constexpr int ReplyTimeoutMs = TestEnv::ReplyTimeoutMs;

// The window's editor, the direct reads and the rename all use this one id, so they concern the
// same value.
constexpr quint8 DeviceName = 0x04;

QLineEdit *nameEdit(AbstractPropertyWin *win)
{
    return lineOf(win->baseTree(), DeviceName, 0);
}

// Builds the login request sent directly to the module: a byte of value 1, then the password, so
// "1234" gives the five bytes 01 31 32 33 34.
FrameProtocol login(const QByteArray &password)
{
    FrameProtocol fp = FrameProtocol::writeRequest(0x19);
    fp.data = QByteArray(1, 1) + password;
    return fp;
}

} // namespace

// Each test opens the simulator through line, builds a window on the same serial port and drives
// it while a DialogAnswerer supplies the answers. The result is then read back from the module
// through line, not from the window, so a write that never arrived is noticed.
class TestProductSim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesWaitForLogin_data();
    void writesWaitForLogin();
    void setAndClearPassword();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    // A window of the model as the property panel makes it, with the device's base read.
    std::unique_ptr<AbstractPropertyWin> openWindow(const QByteArray &model);

    // Owned by the test object; created in init() and deleted in cleanup().
    SimSession *line = nullptr;
};

// Qt Test calls this before every data row as well, so no login, password or renamed device
// carries over from one row to the next.
void TestProductSim::init()
{
    line = new SimSession(serial(), ReplyTimeoutMs);
}

void TestProductSim::cleanup()
{
    delete line;
    line = nullptr;
}

// Returns null when the window can't be made, its properties don't load or the base read fails.
// The simulator must already be open, since the base is read over the port.
std::unique_ptr<AbstractPropertyWin> TestProductSim::openWindow(const QByteArray &model)
{
    const QVariant product = Application::productFromName(model);
    Application::instance()->core()->setMessageModel(product);
    std::unique_ptr<AbstractPropertyWin> win(
        qobject_cast<AbstractPropertyWin *>(ModelRegistry::createWidget(ModelRegistry::PropertyWindows, serial(), product)));
    QString errorText;
    if (!win || win->loadProperty(errorText) != 0)
        return nullptr;
    // Local to this function, so dialogs shown during the base read don't appear in the answerer a
    // test creates later.
    DialogAnswerer op;
    if (win->getBaseProperty() != 0)
        return nullptr;
    return win;
}

// operation: "save" (a changed device name) or "restore" (factory settings); the passwords
// answer the login prompts; runners: the exchanges that ran, in order.
void TestProductSim::writesWaitForLogin_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("passwords");
    QTest::addColumn<QStringList>("prompts");
    // A cancelled login leaves the check's title here, while a login that succeeds leaves only the
    // title of the write.
    QTest::addColumn<QStringList>("runners");
    QTest::addColumn<bool>("written");

    const QString ask = QStringLiteral("请输入密码！");
    const QString wrong = QStringLiteral("密码错误！");
    const QString cancel = DialogAnswerer::cancel();
    const QString check = QStringLiteral("检查登陆密码");

    // "4321" answers the first prompt and is refused, the prompt changes to the wrong-password
    // text, and "1234" then lets the save run: two answers, two prompts, one runner.
    QTest::newRow("TQV30S save: wrong once, then right")
        << QByteArray("TQV30S") << "save" << QStringList{"4321", "1234"} << QStringList{ask, wrong}
        << QStringList{"保存配置"} << true;
    QTest::newRow("TQV30S save: cancelled") << QByteArray("TQV30S") << "save" << QStringList{cancel}
                                            << QStringList{ask} << QStringList{check} << false;
    QTest::newRow("TQV700 save: right") << QByteArray("TQV700") << "save" << QStringList{"1234"}
                                        << QStringList{ask} << QStringList{"保存配置"} << true;
    QTest::newRow("TQV30S restore: right") << QByteArray("TQV30S") << "restore" << QStringList{"1234"}
                                           << QStringList{ask} << QStringList{"恢复出厂设置"} << true;
    QTest::newRow("TQV301 restore: wrong, cancelled")
        << QByteArray("TQV301") << "restore" << QStringList{"x", cancel} << QStringList{ask, wrong}
        << QStringList{check} << false;
    QTest::newRow("HR17 save: no login") << QByteArray("HR17") << "save" << QStringList{} << QStringList{}
                                         << QStringList{"保存配置"} << true;
    QTest::newRow("HR17 restore: no login") << QByteArray("HR17") << "restore" << QStringList{}
                                            << QStringList{} << QStringList{"恢复出厂设置"} << true;
}

void TestProductSim::writesWaitForLogin()
{
    QFETCH(QByteArray, model);
    QFETCH(QString, operation);
    QFETCH(QStringList, passwords);
    QFETCH(QStringList, prompts);
    QFETCH(QStringList, runners);
    QFETCH(bool, written);

    // The simulator gives HR17 modules no login, whatever the password option says.
    QVERIFY2(line->open({"--model", QString::fromLatin1(model), "--password", "1234", "--remotes", "0"}),
             qPrintable(line->error()));
    const std::unique_ptr<AbstractPropertyWin> win = openWindow(model);
    QVERIFY(win);
    // Taken from the module before anything changes, as the value a restore has to bring back.
    const QByteArray factoryName = line->read(DeviceName);
    QVERIFY(!factoryName.isEmpty());

    const QByteArray newName("Renamed-1");
    if (operation == QLatin1String("restore")) {
        // Change the name behind the window's back, so a restore shows in the module.
        if (model != "HR17")
            QCOMPARE(line->exchange(login("1234")).kind(), quint8(FrameProtocol::KindNormalResponse));
        FrameProtocol rename = FrameProtocol::writeRequest(DeviceName);
        rename.data = newName;
        QCOMPARE(line->exchange(rename).kind(), quint8(FrameProtocol::KindNormalResponse));
        // With the login still in force, the restore would go through without the prompt these
        // rows expect.
        line->exchange(FrameProtocol::writeRequest(0x11)); // logs out again
    } else {
        QLineEdit *edit = nameEdit(win.get());
        QVERIFY(edit);
        retype(edit, QString::fromLatin1(newName));
    }

    DialogAnswerer op;
    op.passwords = passwords;
    if (operation == QLatin1String("restore"))
        win->restoreFactory();
    else
        win->saveSettings();

    QCOMPARE(op.prompts(), prompts);
    QCOMPARE(op.runnerTitles(), runners);
    // The factory name is expected after a restore that ran (true == true) and after a save that
    // was cancelled (false == false). In the two mixed cases the new name stays: a save that ran,
    // or a restore that was cancelled after the rename above.
    const QByteArray expected = (operation == QLatin1String("restore")) == written ? factoryName : newName;
    QCOMPARE(line->read(DeviceName), expected);
    if (operation == QLatin1String("restore"))
        QCOMPARE(op.messages(), QStringList{QStringLiteral("确定恢复出厂设置？")});
}

void TestProductSim::setAndClearPassword()
{
    QVERIFY2(line->open({"--model", "TQV30S", "--remotes", "0"}), qPrintable(line->error()));
    const std::unique_ptr<AbstractPropertyWin> win = openWindow("TQV30S");
    QVERIFY(win);
    auto *button = win->findChild<QToolButton *>(QStringLiteral("password"));
    QVERIFY(button);
    const QString entryPrompt = QStringLiteral("配置密码0x5:密码为空即是清掉密码！");
    // Sends 0x11 first to end any login, so the byte read from 0x19 shows whether a password is
    // set and not whether someone is logged in: 1 without a password, 0 with one.
    const auto accessAfterReset = [this] {
        line->exchange(FrameProtocol::writeRequest(0x11));
        return line->read(0x19);
    };

    // A cancelled entry sends nothing.
    DialogAnswerer op;
    op.passwords = QStringList{DialogAnswerer::cancel()};
    button->click();
    QCOMPARE(op.prompts(), QStringList{entryPrompt});
    QVERIFY(op.runners().isEmpty());
    // Still 1, so the cancelled entry was not taken as a new password.
    QCOMPARE(accessAfterReset(), QByteArray(1, 1));

    // No password yet: the check passes at once and the new one is set.
    op.seen.clear();
    // The same answerer serves the whole test, so its record is cleared before each further click;
    // otherwise prompts from earlier steps would be compared too.
    op.passwords = QStringList{"5678"};
    button->click();
    QCOMPARE(op.prompts(), QStringList{entryPrompt});
    QCOMPARE(op.runnerTitles(), QStringList{"设置密码"});
    QCOMPARE(accessAfterReset(), QByteArray(1, 0));
    QCOMPARE(line->exchange(login("1234")).kind(), quint8(FrameProtocol::KindAbnormalResponse));
    // This login succeeds and stays in force, which is why the next step starts with another
    // reset.
    QCOMPARE(line->exchange(login("5678")).kind(), quint8(FrameProtocol::KindNormalResponse));

    // Changing it asks for the current one first.
    line->exchange(FrameProtocol::writeRequest(0x11));
    op.seen.clear();
    // The answers follow the order of the prompts: the new password "9999" is entered first, then
    // the current one, "5678", for the login check.
    op.passwords = QStringList{"9999", "5678"};
    button->click();
    QCOMPARE(op.prompts(), (QStringList{entryPrompt, QStringLiteral("请输入密码！")}));
    QCOMPARE(op.runnerTitles(), QStringList{"设置密码"});
    line->exchange(FrameProtocol::writeRequest(0x11));
    // The old password must be refused and the new one accepted, which shows that the password was
    // replaced.
    QCOMPARE(line->exchange(login("5678")).kind(), quint8(FrameProtocol::KindAbnormalResponse));
    // Leaves the module logged in on purpose: the next step expects the entry prompt alone.
    QCOMPARE(line->exchange(login("9999")).kind(), quint8(FrameProtocol::KindNormalResponse));

    // An empty entry clears it (still logged in: no prompt).
    op.seen.clear();
    op.passwords = QStringList{""};
    button->click();
    QCOMPARE(op.prompts(), QStringList{entryPrompt});
    QCOMPARE(op.runnerTitles(), QStringList{"设置密码"});
    // The helper has ended the login, so a 1 here means the password itself is gone.
    QCOMPARE(accessAfterReset(), QByteArray(1, 1));
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    // Comes after the configuration copy is set up and before the tests, whose serial() goes
    // through Application::instance().
    Application app(argc, argv);
    TestProductSim test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_product_sim.moc"
