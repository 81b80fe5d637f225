/*
 * Checks how a property panel swaps its window when a device is announced, and what it keeps when
 * that fails. Most tests build a panel on the application's serial port, announce HR17 with a
 * small hand-made reply, then announce something else and compare the window pointer, its class
 * and the values in its trees. Model files are read from a temporary configuration directory that
 * the tests share and write into, so what one test leaves there can reach the next. The order of
 * the slots matters for that reason, and because one test ends the event loops.
 */
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DialogAnswerer.h"
#include "PropertyFixture.h"
#include "PropertySetWidget.h"
#include "PropertyWidget.h"
#include "TestEnv.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Wraps the enum with its own type, the form in which changeDevice() takes a model. A default
// QVariant() stands for no valid product instead, as invalidProductKeepsWindow() uses it.
QVariant product(Application::ProductName name)
{
    return QVariant::fromValue(name);
}

// Lays out one block as code, a zero byte, a length byte and the value: basicReply(0x20, "\x07")
// carries 20 00 01 07. The length has a single byte, so a value may have at most 255 bytes. A
// string literal converts to QByteArray only up to its first zero byte, so a zero value can't be
// passed that way.
FrameProtocol basicReply(int code, const QByteArray &value)
{
    FrameProtocol fp;
    fp.cmd = 0x0f;
    fp.frameType = FrameProtocol::KindNormalResponse;
    fp.data.append(char(code));
    fp.data.append(char(0));
    fp.data.append(char(value.size()));
    fp.data.append(value);
    return fp;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a test once per row of
// the _data slot that shares its name. Moving a slot therefore changes which files and which event
// loop state the later ones find.
class TestPropertySetWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void placeholderBeforeFirstDevice();
    void windowPerDeviceChange();
    void invalidProductKeepsWindow();
    void windowOfEachModel_data();
    void windowOfEachModel();
    void failuresKeepWindow_data();
    void failuresKeepWindow();
    void propertyChangedForwarded();
    void disableUntilRead();
    // Ends the event loops for good, so it runs last.
    void refusedModelDataIsShown_data();
    void refusedModelDataIsShown();
    // Before failureEndsProgram, whose end of the event loops leaves no box to answer.
    void swellingItemsScriptIsStopped();
    void failureEndsProgram();

private:
    // The panels share the application's one port object. None of these tests opens it, so reads
    // sent through a panel fail, which disableUntilRead() relies on.
    MSerial *serial() const { return Application::instance()->serialPort(); }
};

// Called by Qt Test before every test function and every data row. It writes the fixture's model
// files again and sets the message model back to HR17, so a test does not start with the model
// that an earlier device change may have set.
void TestPropertySetWidget::init()
{
    PropertyFixture::writeModel(Application::configureDir());
    Application::instance()->core()->setMessageModel(Application::productFromName("HR17"));
}

void TestPropertySetWidget::placeholderBeforeFirstDevice()
{
    PropertySetWidget panel(serial(), QVariant());
    AbstractPropertyWin *win = panel.propertyWindow();
    QVERIFY(win);
    // Comparing the meta-object for identity demands the base class itself; a qobject_cast would
    // also accept the window of a model, since those derive from it.
    QCOMPARE(win->metaObject(), &AbstractPropertyWin::staticMetaObject);
    QCOMPARE(win->parentWidget(), &panel);
    QVERIFY(!win->isEnabled());
    QCOMPARE(win->baseTree()->topLevelItemCount(), 0);
    QCOMPARE(win->otherTree()->topLevelItemCount(), 0);
    QCOMPARE(win->cornerWidget()->findChildren<QToolButton *>().size(), 6);
    auto *layout = qobject_cast<QHBoxLayout *>(panel.layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 2, 0, 0));
}

// The QPointers turn null when their window is deleted. Checking them straight after
// changeDevice(), with no event loop in between, shows that the old window is destroyed within the
// call and not left for a deferred delete.
void TestPropertySetWidget::windowPerDeviceChange()
{
    PropertySetWidget panel(serial(), QVariant());
    QPointer<AbstractPropertyWin> placeholder = panel.propertyWindow();
    QString errorText;
    QCOMPARE(panel.changeDevice(product(Application::HR17), basicReply(0x20, "\x07"), errorText), 0);
    QPointer<AbstractPropertyWin> first = panel.propertyWindow();
    QVERIFY(!placeholder);
    QCOMPARE(first->metaObject()->className(), "Hr17PropertyWin");
    QVERIFY(first->isEnabled());
    QCOMPARE(first->parentWidget(), &panel);
    QCOMPARE(first->baseTree()->values(0x20), QStringList{QStringLiteral("7")});

    // The same model again: a fresh window, other tab unread, the new device's values.
    first->setCurrentIndex(0);
    QCOMPARE(panel.changeDevice(product(Application::HR17), basicReply(0x20, "\x09"), errorText), 0);
    QVERIFY(!first);
    AbstractPropertyWin *second = panel.propertyWindow();
    QVERIFY(second->isOtherUnread());
    QCOMPARE(second->baseTree()->values(0x20), QStringList{QStringLiteral("9")});
    // The replaced window must not remain as a hidden child of the panel, where each further
    // device would add another one.
    QCOMPARE(panel.findChildren<AbstractPropertyWin *>().size(), 1);
}

// An invalid product is not a change of model: the same window object stays, yet the reply that
// came with it is still shown, so the value goes from 7 to 5. Compare failuresKeepWindow(), where
// the reply is dropped.
void TestPropertySetWidget::invalidProductKeepsWindow()
{
    PropertySetWidget panel(serial(), QVariant());
    QString errorText;
    QCOMPARE(panel.changeDevice(product(Application::HR17), basicReply(0x20, "\x07"), errorText), 0);
    AbstractPropertyWin *win = panel.propertyWindow();
    panel.slotDeviceChanged(QVariant(), basicReply(0x20, "\x05"));
    QCOMPARE(panel.propertyWindow(), win);
    QCOMPARE(win->baseTree()->values(0x20), QStringList{QStringLiteral("5")});
}

void TestPropertySetWidget::windowOfEachModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("HR17") << int(Application::HR17) << QByteArray("Hr17PropertyWin");
    QTest::newRow("TQV30S") << int(Application::TQV30S) << QByteArray("Tqv30sPropertyWin");
    QTest::newRow("TQV300") << int(Application::TQV300) << QByteArray("Tqv300PropertyWin");
    QTest::newRow("TQV301") << int(Application::TQV301) << QByteArray("Tqv301PropertyWin");
    QTest::newRow("TQV700") << int(Application::TQV700) << QByteArray("Tqv700PropertyWin");
    QTest::newRow("TQV701") << int(Application::TQV701) << QByteArray("Tqv701PropertyWin");
}

void TestPropertySetWidget::windowOfEachModel()
{
    QFETCH(int, model);
    QFETCH(QByteArray, className);
    const QVariant value = product(Application::ProductName(model));
    // Every model's shipped property.json loads.
    QTemporaryDir dir;
    // The variable is process-wide and the other tests need the shared directory it names, so its
    // value is saved before useConfigureCopy() points it at this test's copy.
    const QString saved = qEnvironmentVariable("AIRLINKPANEL_CONFIGURE");
    TestEnv::useConfigureCopy(dir);
    PropertySetWidget panel(serial(), QVariant());
    QString errorText;
    const int result = panel.changeDevice(value, FrameProtocol(), errorText);
    // Restored before the first check, because a failing QCOMPARE returns from the function at
    // once. The later tests would then look into a directory that is deleted along with dir.
    qputenv("AIRLINKPANEL_CONFIGURE", saved.toLocal8Bit());
    QCOMPARE(result, 0);
    QCOMPARE(QByteArray(panel.propertyWindow()->metaObject()->className()), className);
    QVERIFY(panel.propertyWindow()->baseTree()->topLevelItemCount() > 0);
    QVERIFY(panel.propertyWindow()->otherTree()->topLevelItemCount() > 0);
}

void TestPropertySetWidget::failuresKeepWindow_data()
{
    QTest::addColumn<QVariant>("model");
    QTest::addColumn<QString>("message");
    // 9 has no window class behind it, so the change fails before a model file matters. The %1 in
    // the other rows is filled with the configuration directory in the test body.
    QTest::newRow("no window class") << QVariant::fromValue(Application::ProductName(9))
                                     << QStringLiteral("创建propertyWin失败！");
    // Needs TQV700/property.json to be absent. refusedModelDataIsShown() and
    // swellingItemsScriptIsStopped() write that file and leave it there, so they have to stay
    // declared after this test.
    QTest::newRow("no property.json") << product(Application::TQV700)
                                      << QStringLiteral("打开%1/TQV700/property.json失败：");
    QTest::newRow("broken property.json") << product(Application::TQV701)
                                          << QStringLiteral("解析%1/TQV701/property.json失败：\n");
}

void TestPropertySetWidget::failuresKeepWindow()
{
    QFETCH(QVariant, model);
    QFETCH(QString, message);
    // The array is never closed, so the JSON does not parse. The file is written for every row but
    // only the TQV701 row reads it.
    PropertyFixture::writeFile(Application::configureDir() + QStringLiteral("/TQV701/property.json"), "{\"base\": [}");
    PropertySetWidget panel(serial(), QVariant());
    QString errorText;
    QCOMPARE(panel.changeDevice(product(Application::HR17), basicReply(0x20, "\x07"), errorText), 0);
    AbstractPropertyWin *win = panel.propertyWindow();
    QCOMPARE(panel.changeDevice(model, basicReply(0x20, "\x05"), errorText), -1);
    // Only the beginning is compared, since the rest of the text gives the cause reported for the
    // file. arg() is called only for messages with a %1; without one it would print a warning.
    QVERIFY2(errorText.startsWith(message.contains(QLatin1String("%1")) ? message.arg(Application::configureDir()) : message),
             qPrintable(errorText));
    QCOMPARE(panel.propertyWindow(), win);
    QCOMPARE(panel.findChildren<AbstractPropertyWin *>().size(), 1);
    // Still 7 and not 5: a failed change must not put the new device's reply into the window of
    // the old one.
    QCOMPARE(win->baseTree()->values(0x20), QStringList{QStringLiteral("7")});
}

void TestPropertySetWidget::propertyChangedForwarded()
{
    PropertySetWidget panel(serial(), QVariant());
    QSignalSpy spy(&panel, &PropertySetWidget::propertyChanged);
    FrameProtocol fp;
    fp.cmd = 0x31;
    emit panel.propertyWindow()->propertyChanged(fp); // the placeholder is not connected
    QCOMPARE(spy.count(), 0);
    QString errorText;
    QCOMPARE(panel.changeDevice(product(Application::HR17), FrameProtocol(), errorText), 0);
    emit panel.propertyWindow()->propertyChanged(fp);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(spy.at(0).at(0).value<FrameProtocol>().cmd), 0x31);
}

void TestPropertySetWidget::disableUntilRead()
{
    // Has to exist before the reads, which open a modal DlgSingleCmd that would otherwise wait for
    // a person. It also records the dialogs it saw, so that they can be counted.
    DialogAnswerer answerer;
    PropertySetWidget panel(serial(), QVariant());
    QString errorText;
    QCOMPARE(panel.changeDevice(product(Application::HR17), FrameProtocol(), errorText), 0);
    panel.setWindowDisabled(true);
    QVERIFY(!panel.propertyWindow()->isEnabled());
    // The port is closed: the read fails and the window stays disabled.
    panel.getBaseProperty();
    QCOMPARE(answerer.ofClass("DlgSingleCmd").size(), 1);
    QVERIFY(!panel.propertyWindow()->isEnabled());
    // Reading the other tab enables it, whatever the replies.
    panel.getOtherProperty();
    QVERIFY(panel.propertyWindow()->isEnabled());
    panel.setWindowDisabled(false);
    QVERIFY(panel.propertyWindow()->isEnabled());
}

// The device change is started by a zero timer so that it happens inside loop.exec(); ending the
// program has an effect only on loops that are already running. The result -1 is the exit code of
// that failure.
void TestPropertySetWidget::failureEndsProgram()
{
    DialogAnswerer answerer;
    PropertySetWidget panel(serial(), QVariant());
    QEventLoop loop;
    QTimer::singleShot(0, &panel, [&] {
        panel.slotDeviceChanged(QVariant::fromValue(Application::ProductName(9)), FrameProtocol());
    });
    // Keeps the test from hanging if the panel doesn't end the loop. After ten seconds the loop
    // returns 1, which the comparison with -1 reports as a failure.
    QTimer::singleShot(10000, &loop, [&] { loop.exit(1); });
    QCOMPARE(loop.exec(), -1);
    QCOMPARE(answerer.messages(), QStringList{QStringLiteral("创建propertyWin失败！")});
    QCOMPARE(answerer.seen.first().title, QStringLiteral("错误"));
}

void TestPropertySetWidget::refusedModelDataIsShown_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("message");
    // Puts one edit object into a group "组" with a single item "项". That nesting is why the
    // messages are expected to name the entry as base/组/项.
    const auto entry = [](const char *edit) {
        return QByteArray(R"({"base": [{"treeItem": {"name": "组"}, "children": [{"treeItem": {"name": "项"}, "edit": )")
            + edit + "}]}], \"other\": []}";
    };
    const QByteArray line = R"({"type": "FrameEditQLineEdit", "command": "0x20", "commandPart": 0})";
    QTest::newRow("factory restore") << entry(R"({"type": "FrameEditQLineEdit", "command": "0x12"})") << QByteArray()
                                     << QStringList{"TQV700/property.json", "base/组/项", "0x12", "恢复出厂设置"};
    // 0x111 is 273, above the 255 that a command byte can hold; it must be refused rather than cut
    // down to 0x11.
    QTest::newRow("beyond a byte") << entry(R"({"type": "FrameEditQLineEdit", "command": "0x111"})") << QByteArray()
                                   << QStringList{"TQV700/property.json", "base/组/项", "0x111"};
    QTest::newRow("an array") << QByteArray("[]") << QByteArray() << QStringList{"TQV700/property.json", "顶层应为对象"};
    QTest::newRow("frame.js throws") << entry(line) << QByteArray("throw new Error('broken model');")
                                     << QStringList{"TQV700/frame.js", "broken model"};
}

// An items script that swells is stopped: the window comes up without those items and says so.
void TestPropertySetWidget::swellingItemsScriptIsStopped()
{
    const QString folder = Application::configureDir() + QStringLiteral("/TQV700/");
    QVERIFY(QDir().mkpath(folder));
    // The raw string needs its own delimiter j because the script contains fill('x')", whose )"
    // would end a plain R"( literal early.
    PropertyFixture::writeFile(folder + QStringLiteral("property.json"),
                               R"j({"base": [{"treeItem": {"name": "项"}, "edit": {"type": "FrameEditMComboBox",
                                   "command": "0x20", "items": "new Array(100000000).fill('x')"}}], "other": []})j");
    PropertyFixture::writeFile(folder + QStringLiteral("frame.js"), "var TQV700 = {};");
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), product(Application::TQV700));
    QString errorText;
    // Loading counts as a success although the items are gone; the stopped script is reported only
    // through the message box that the answerer recorded.
    QCOMPARE(win.loadProperty(errorText), 0);
    QCOMPARE(answerer.messages().size(), 1);
    const QString shown = answerer.messages().first();
    QVERIFY2(shown.contains(folder + QStringLiteral("property.json")) && shown.contains(QStringLiteral("0x20"))
                 && shown.contains(QStringLiteral("已中止")),
             qPrintable(shown));
}

// Damaged model data is refused when a device of that model is listed: the message names the
// file and the entry, and the window of the model before stays.
void TestPropertySetWidget::refusedModelDataIsShown()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, script);
    QFETCH(QStringList, message);
    const QString folder = Application::configureDir() + QStringLiteral("/TQV700/");
    QVERIFY(QDir().mkpath(folder));
    PropertyFixture::writeFile(folder + QStringLiteral("property.json"), property);
    // Removes the script of an earlier row or test, as the directory is shared. Otherwise a row
    // with an empty script would run the one left over and could fail for the wrong reason.
    QFile::remove(folder + QStringLiteral("frame.js"));
    if (!script.isEmpty())
        PropertyFixture::writeFile(folder + QStringLiteral("frame.js"), script);
    PropertySetWidget panel(serial(), QVariant());
    QString errorText;
    QCOMPARE(panel.changeDevice(product(Application::HR17), basicReply(0x20, "\x07"), errorText), 0);
    AbstractPropertyWin *win = panel.propertyWindow();
    // The text the panel shows in its error box before the program ends (failureEndsProgram).
    QCOMPARE(panel.changeDevice(product(Application::TQV700), FrameProtocol(), errorText), -1);
    // Checks fragments instead of the full text, so the wording between file name, entry path and
    // cause may change freely.
    for (const QString &part : message)
        QVERIFY2(errorText.contains(part), qPrintable(part + QStringLiteral(" not in: ") + errorText));
    QCOMPARE(panel.propertyWindow(), win);
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // The directory must be in place before Application is constructed, so that nothing is read
    // from the user's own configuration. Declared first, dir is destroyed last and outlives the
    // application.
    TestEnv::useEmptyConfigure(dir);
    Application app(argc, argv);
    TestPropertySetWidget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PropertySetWidget.moc"
