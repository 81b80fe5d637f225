// Model scripts that hang, flood or fail, against the property window on a real line: the
// window reports them, sends no frame it could not build, and stays usable.
#include "AbstractEditWidget.h"
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DialogAnswerer.h"
#include "MSerial.h"
#include "PropertyEditors.h"
#include "PropertyFixture.h"
#include "PropertyWidget.h"
#include "ModulePeer.h"
#include "SerialSettings.h"
#include "TestEnv.h"
#include "Typing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int WaitMs = TestEnv::WaitMs;
// Far above the script deadline; only a hang gets near it.
constexpr int HangMs = TestEnv::WaitMs;

QVariant hr17()
{
    return QVariant::fromValue(Application::HR17);
}

// A file that cannot be opened reads as empty, without an error; callers that depend on the
// content have to check it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test breaks the model files on disk before it loads a window. init writes them anew before
// every test and data row, so one fault never reaches the next, while the module and the open port
// are shared by all of them.
class TestScriptFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void unbuildableWriteIsNotSent_data();
    void unbuildableWriteIsNotSent();
    void unbuildableResetIsNotSent();
    void runawayReadLeavesWindowUsable();
    void runawayItemsScript();
    void foreignReadIsNotSent();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    // The expected messages quote this same path, so it must match the form in which the window
    // reports it.
    QString modelFile(const char *name) const { return Application::configureDir() + "/HR17/" + name; }
    void appendScript(const QByteArray &text);
    ModulePeer module;
};

void TestScriptFaults::initTestCase()
{
    QVERIFY(module.start());
    // Every read of a command is answered with one data byte, writes are acknowledged.
    module.setAnswer([](ModulePeer &peer, const FrameProtocol &request) {
        FrameProtocol reply = request;
        // The reply starts as a copy of the request and so keeps its command; only the type and
        // the data are replaced.
        reply.frameType = FrameProtocol::KindNormalResponse;
        // Odd types are writes and get no data. A read of 0x31 gets the single byte 1.
        reply.data = (request.frameType & 1) ? QByteArray() : QByteArray(1, char(request.cmd & 0x0F));
        peer.send(reply);
    });
    SerialSettings settings;
    settings.portName = module.port();
    settings.timeout = TestEnv::ReplyTimeoutMs;
    QSignalSpy opened(serial(), &MSerial::serialOpen);
    serial()->open(settings);
    QVERIFY(opened.wait(WaitMs));
}

void TestScriptFaults::cleanupTestCase()
{
    serial()->close();
    QVERIFY(QTest::qWaitFor([this] { return !serial()->isOpen(); }, WaitMs));
}

void TestScriptFaults::init()
{
    PropertyFixture::writeModel(Application::configureDir());
    Application::instance()->core()->setMessageModel(Application::productFromName("HR17"));
    module.clearRequests();
}

// The text goes at the end because a later JavaScript assignment replaces the earlier function of
// the same name. Tests call this before loadProperty(), so that the window loads the changed
// script.
void TestScriptFaults::appendScript(const QByteArray &text)
{
    PropertyFixture::writeFile(modelFile("frame.js"), readFile(modelFile("frame.js")) + text + "\n");
}

void TestScriptFaults::unbuildableWriteIsNotSent_data()
{
    // The reason is only the start of the message's last part: for a thrown error a stack trace
    // follows, whose text is not fixed here.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    QTest::newRow("throws") << QByteArray("HR17.write_20 = function () { throw new Error('bad channel'); };")
                            << QStringLiteral("Error: bad channel\nstack:");
    QTest::newRow("not an array") << QByteArray("HR17.write_20 = function () { return '7'; };")
                                  << QStringLiteral("结果不是数组");
    QTest::newRow("missing") << QByteArray("delete HR17.write_20;") << QStringLiteral("没有这个函数");
    QTest::newRow("no header") << QByteArray("HR17.write_20 = function () { return [7]; };")
                               << QStringLiteral("结果只有1个字节，构不成写命令");
    QTest::newRow("loops") << QByteArray("HR17.write_20 = function () { for (;;) {} };")
                           << QStringLiteral("运行超过500毫秒，已中止");
    // In these arrays the second byte tells a write (1) from a read (0) and the third is the
    // command. This one is a well-formed write, but for 0x21 while 0x20 is being saved.
    QTest::newRow("another command") << QByteArray("HR17.write_20 = function (v) { return [0, 1, 0x21, 7]; };")
                                     << QStringLiteral("生成的是命令0x21的帧，不是0x20，未发送");
    QTest::newRow("a read frame") << QByteArray("HR17.write_20 = function (v) { return [0, 0, 0x20, 7]; };")
                                  << QStringLiteral("生成的不是写命令，未发送");
    // Here the loop runs while the function is being looked up, before any call, so the time limit
    // has to cover the lookup as well.
    QTest::newRow("hangs behind a getter")
        << QByteArray("Object.defineProperty(HR17, 'write_20', { get: function () { for (;;) {} } });")
        << QStringLiteral("运行超过500毫秒，已中止");
}

void TestScriptFaults::unbuildableWriteIsNotSent()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    appendScript(script);
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    win.resize(700, 500);
    win.show();
    PropertyWidget *base = win.baseTree();
    // A good command changed beside the broken one: the save stops as a whole.
    retype(lineOf(base, 0x21, 0), QStringLiteral("4"));
    retype(lineOf(base, 0x20), QStringLiteral("7"));
    // Bold marks an edit that is not yet saved. It is compared again after the failed save, which
    // must not clear it.
    QCOMPARE(lineOf(base, 0x20)->styleSheet(), QStringLiteral("QLineEdit{font:bold;}"));

    // The click returns only when the save has ended, so the elapsed time includes the script's
    // run up to its abort.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(win.findChild<QToolButton *>(QStringLiteral("saveSettings")), Qt::LeftButton);
    QVERIFY(clock.elapsed() < HangMs);

    QCOMPARE(answerer.messages().size(), 1);
    // Passing both values to one arg() call fills the places in a single pass, so a percent sign
    // inside the path or the reason is not taken for another place.
    const QString expected = QStringLiteral("命令0x20（信道）的写入数据生成失败，未发送！\n执行%1中的HR17.write_20失败！\n%2")
                                 .arg(modelFile("frame.js"), reason);
    QVERIFY2(answerer.messages().first().startsWith(expected), qPrintable(answerer.messages().first()));
    QCOMPARE(answerer.runnerCount(), 0);
    // A frame already on its way could reach the module after the click returns. Without this
    // pause an empty log might only mean that it had not arrived yet.
    QTest::qWait(TestEnv::QuietMs);
    QVERIFY(module.requests().isEmpty());
    QCOMPARE(lineOf(base, 0x20)->styleSheet(), QStringLiteral("QLineEdit{font:bold;}"));
    QCOMPARE(editorOf(base, 0x20)->state(), int(AbstractEditWidget::Changed));
    // The command that could be built also stays changed, so the operator can correct the fault
    // and save both again.
    QCOMPARE(editorOf(base, 0x21)->state(), int(AbstractEditWidget::Changed));
}

void TestScriptFaults::unbuildableResetIsNotSent()
{
    // null is refused with the same reason as any other result that is not an array. No stack
    // follows it, so the whole message can be compared.
    appendScript("HR17.write_11 = function () { return null; };");
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    win.show();
    QTest::mouseClick(win.findChild<QToolButton *>(QStringLiteral("reset")), Qt::LeftButton);
    QCOMPARE(answerer.messages(),
             QStringList{QStringLiteral("命令0x11的写入数据生成失败，未发送！\n执行%1中的HR17.write_11失败！\n结果不是数组")
                             .arg(modelFile("frame.js"))});
    QCOMPARE(answerer.runnerCount(), 0);
    QTest::qWait(TestEnv::QuietMs);
    QVERIFY(module.requests().isEmpty());
}

void TestScriptFaults::runawayReadLeavesWindowUsable()
{
    // The length is the largest a JavaScript array can have, though the array holds no elements.
    // Code that walked it by length would take over four billion steps, so it has to be refused by
    // its size; the expected message says it exceeds one item.
    appendScript("HR17.readNR_31 = function () { for (;;) {} };\n"
                 "HR17.readNR_30 = function () { var a = []; a.length = 4294967295; return a; };");
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    win.resize(700, 500);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));

    QElapsedTimer clock;
    clock.start();
    QTabBar *tabs = win.tabBar();
    // Opening the second tab starts the read of the other properties, and the click returns once
    // that read is over.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QVERIFY(clock.elapsed() < HangMs);
    QCOMPARE(answerer.runnerTitles(), QStringList{QStringLiteral("获取其他属性")});
    const QString file = modelFile("frame.js");
    // Both failures are gathered into one message, in command order with a blank line between
    // them, so the operator has a single dialog to dismiss.
    QCOMPARE(answerer.messages(),
             QStringList{QStringLiteral("命令0x30：执行%1中的HR17.readNR_30失败！\n结果超过1项\n\n"
                                        "命令0x31：执行%1中的HR17.readNR_31失败！\n运行超过500毫秒，已中止")
                             .arg(file)});
    QCOMPARE(win.currentIndex(), 1);

    // The window answers clicks at once.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(win.currentIndex(), 0);
    QTreeWidgetItem *group = win.baseTree()->topLevelItem(0);
    QTest::mouseClick(win.findChild<QToolButton *>(QStringLiteral("collapse")), Qt::LeftButton);
    QVERIFY(!group->isExpanded());
}

void TestScriptFaults::runawayItemsScript()
{
    const QByteArray json = readFile(modelFile("property.json"));
    // replace() does nothing when the text is not found, and the test would then run on a healthy
    // model. This check makes a changed fixture fail here instead.
    QVERIFY(json.contains(R"("items": ["a", "b", "c"])"));
    PropertyFixture::writeFile(modelFile("property.json"),
                               QByteArray(json).replace(R"("items": ["a", "b", "c"])", R"("items": "for (;;) {}")"));
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    // A failed items script does not fail the load: it still returns 0, the fault is reported in a
    // message, and the combo box is left without entries.
    QCOMPARE(win.loadProperty(errorText), 0);
    QCOMPARE(answerer.messages(),
             QStringList{QStringLiteral("执行%1中命令0x21的选项脚本失败！\n运行超过500毫秒，已中止").arg(modelFile("property.json"))});
    QCOMPARE(comboOf(win.baseTree(), 0x21, 1)->count(), 0);
    // The rest of the tree is there.
    QVERIFY(lineOf(win.baseTree(), 0x22, 1));
}

// A read script that builds another command's frame: that frame is not sent, the others are.
void TestScriptFaults::foreignReadIsNotSent()
{
    // The third byte names 0x32 although the window asked for the frame of 0x31.
    appendScript("HR17.read_31 = function () { return [0, 0, 0x32]; };");
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    win.resize(700, 500);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));

    QTabBar *tabs = win.tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(answerer.runnerTitles(), QStringList{QStringLiteral("获取其他属性")});
    QCOMPARE(answerer.messages(),
             QStringList{QStringLiteral("命令0x31：执行%1中的HR17.read_31失败！\n生成的是命令0x32的帧，不是0x31，未发送")
                             .arg(modelFile("frame.js"))});
    // The exact list shows both sides: 0x30 was still read, and neither 0x31 nor 0x32 reached the
    // module.
    QCOMPARE(module.requestCommands(), QList<int>{0x30});
}

int main(int argc, char **argv)
{
    // Declared before the application so that it is destroyed after it, and the configuration
    // files exist for as long as the application does.
    QTemporaryDir dir;
    TestEnv::useEmptyConfigure(dir);
    Application app(argc, argv);
    TestScriptFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ScriptFaults.moc"
