// The property panel against the module simulator: what an operator sees and what the module
// ends up holding, read back over the line.
#include "AbstractEditWidget.h"
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DialogAnswerer.h"
#include "DlgSingleCmd.h"
#include "FrameEditWidget.h"
#include "MComboBox.h"
#include "MLineEdit.h"
#include "MSerial.h"
#include "PropertyEditors.h"
#include "PropertySetWidget.h"
#include "PropertyWidget.h"
#include "SerialSettings.h"
#include "SimProcess.h"
#include "TestEnv.h"
#include "Typing.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int ExchangeWaitMs = 5000;

} // namespace

// Each test slot runs between init and cleanup, so it gets a newly started simulator, an opened
// port and a new panel. The answerer keeps a record of the dialogs that came up; tests clear it
// just before the step whose dialogs they count, and compare the panel's editors with what
// readBack gets from the module.
class TestPropertyE2e : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void baseValuesBecomeBaseline();
    void otherTabReadOnce();
    void editingAndInvalidInput();
    void saveWritesOnlyChangedCommands();
    void resetAndFactoryRestore();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    AbstractPropertyWin *win() const { return panel->propertyWindow(); }
    void listLocalDevice();
    // The module's stored bytes of a command, read over the line outside the window.
    QByteArray readBack(int cmd);
    void clickButton(const char *name);

    SimProcess sim;
    // Parent of the panel and of the dialogs the helpers run; deleting it deletes the panel too.
    QWidget *host = nullptr;
    PropertySetWidget *panel = nullptr;
    DialogAnswerer *answerer = nullptr;
};

void TestPropertyE2e::init()
{
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("HR17")}), qPrintable(sim.errorText()));
    SerialSettings settings;
    settings.portName = sim.portPath();
    // wait only sees a signal emitted while it runs, so this relies on serialOpen arriving through
    // the event loop after open has returned.
    QSignalSpy opened(serial(), &MSerial::serialOpen);
    serial()->open(settings);
    QVERIFY(opened.wait(ExchangeWaitMs));

    // Made before the panel, so that it is in place for the first dialog.
    answerer = new DialogAnswerer;
    host = new QWidget;
    auto *layout = new QHBoxLayout(host);
    panel = new PropertySetWidget(serial(), QVariant(), host);
    layout->addWidget(panel);
    host->resize(900, 600);
    host->show();
    listLocalDevice();
}

void TestPropertyE2e::cleanup()
{
    // The panel goes with its host while the port is still open. The pointers are cleared so that
    // a cleanup after an init that failed early deletes null and not the old objects.
    delete host;
    host = nullptr;
    delete answerer;
    answerer = nullptr;
    serial()->close();
    // The next init opens the same port object again, so it has to be closed by then.
    QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), ExchangeWaitMs);
    sim.stop();
}

void TestPropertyE2e::listLocalDevice()
{
    // As the device list does when the port opens: read 0x0F without an address, take the
    // model from tag 13, select the local device and report it.
    DlgSingleCmd dialog(serial(), host);
    dialog.setTitle(QStringLiteral("添加本地设备"));
    dialog.setFrame(FrameProtocol::readRequest(0x0f));
    dialog.exec();
    const FrameProtocol reply = dialog.reply();
    QCOMPARE(int(reply.kind()), int(FrameProtocol::KindNormalResponse));
    // The reply itself chooses the product, so the test fails here if the simulator names a model
    // that gives no valid product.
    const QVariant product = Application::productFromName(basicPropertyMap(reply).value(13));
    QVERIFY(product.isValid());
    panel->setTarget(DeviceTarget(product));
    panel->slotDeviceChanged(product, reply);
    QVERIFY(win()->isEnabled());
    // The read above ran a dialog of its own; dropping its record lets the tests count from zero.
    answerer->clear();
}

// This is a real exchange with a dialog of its own, so callers finish counting frames and dialogs
// before they use it. A reply of another kind or for another command comes back as the text "no
// reply", which makes the caller's comparison fail with a readable value.
QByteArray TestPropertyE2e::readBack(int cmd)
{
    DlgSingleCmd dialog(serial(), host);
    dialog.setTitle(QStringLiteral("check"));
    dialog.setFrame(win()->makeReadFrame(cmd, {}));
    dialog.exec();
    const FrameProtocol reply = dialog.reply();
    if (reply.kind() != FrameProtocol::KindNormalResponse || reply.cmd != cmd)
        return QByteArray("no reply");
    return reply.data;
}

void TestPropertyE2e::clickButton(const char *name)
{
    auto *button = win()->findChild<QToolButton *>(QLatin1String(name));
    // A failed check returns from this helper only: the null button is not clicked, but the
    // calling test runs on, already marked as failed.
    QVERIFY2(button, name);
    button->click();
}

void TestPropertyE2e::baseValuesBecomeBaseline()
{
    PropertyWidget *base = win()->baseTree();
    QCOMPARE(win()->currentIndex(), 0);
    QCOMPARE(base->values(0x04), QStringList{QStringLiteral("HR17-Node")});
    QCOMPARE(base->values(0x0d), QStringList{QStringLiteral("HR17")});
    QCOMPARE(base->values(0x20), QStringList{QStringLiteral("0")}); // channel 11, item 0
    // A value read from the module becomes the baseline as well as the shown text, which is why no
    // command counts as changed below.
    QCOMPARE(editorOf(base, 0x04)->baseline(), QStringLiteral("HR17-Node"));
    QCOMPARE(editorOf(base, 0x20)->baseline(), QStringLiteral("0"));
    QVERIFY(base->changedCommands().isEmpty());
    QVERIFY(base->invalidEditors().isEmpty());
    // The other tab has not been read yet.
    QVERIFY(win()->isOtherUnread());
    // init cleared the record after the base read, so zero means that showing the values started
    // no further exchange.
    QCOMPARE(answerer->runnerCount(), 0);
}

void TestPropertyE2e::otherTabReadOnce()
{
    PropertyWidget *other = win()->otherTree();
    // Joining lets both an empty list and a list of empty strings pass as "no value yet".
    QVERIFY(other->values(0x31).join(QString()).isEmpty());
    // The first switch to this tab starts the read, and its dialog is done when the call returns,
    // so the values can be compared without waiting.
    win()->tabBar()->setCurrentIndex(1);
    QCOMPARE(answerer->ofClass("DlgMultiCmds").size(), 1);
    QCOMPARE(answerer->ofClass("DlgMultiCmds").first().title, QStringLiteral("获取其他属性"));
    QCOMPARE(other->values(0x31), QStringList{QStringLiteral("10")});
    QCOMPARE(other->values(0x25), QStringList{QStringLiteral("3")});
    QCOMPARE(editorOf(other, 0x31)->baseline(), QStringLiteral("10"));
    QVERIFY(other->changedCommands().isEmpty());
    // The write-only key is never read.
    QVERIFY(other->values(0x2a).join(QString()).isEmpty());

    win()->tabBar()->setCurrentIndex(0);
    win()->tabBar()->setCurrentIndex(1);
    // Still the one runner from the first visit: coming back to a tab that was read starts
    // nothing.
    QCOMPARE(answerer->runnerCount(), 1);

    // A double click on the device while the other tab is shown reads both again.
    panel->doubleClicked();
    QCOMPARE(answerer->ofClass("DlgSingleCmd").size(), 1);
    QCOMPARE(answerer->ofClass("DlgSingleCmd").first().title, QStringLiteral("获取基本属性"));
    // Counted since init: one from the first visit and one from the double click.
    QCOMPARE(answerer->ofClass("DlgMultiCmds").size(), 2);
    QCOMPARE(win()->currentIndex(), 1);
}

void TestPropertyE2e::editingAndInvalidInput()
{
    win()->tabBar()->setCurrentIndex(1);
    // The tab switch has just read the other properties, so the record is cleared after it, not
    // before.
    answerer->clear();
    PropertyWidget *other = win()->otherTree();
    QLineEdit *hops = lineOf(other, 0x31);
    // 5 is allowed and differs from the baseline 10, so the line turns bold. Emptied further down,
    // the same line counts as invalid and gets the red border.
    retype(hops, QStringLiteral("5"));
    QCOMPARE(hops->styleSheet(), QStringLiteral("QLineEdit{font:bold;}"));
    // A valid edit beside the invalid one shows that a single bad editor holds back the whole
    // save: the module still answers 3 for 0x25 at the end.
    retype(lineOf(other, 0x25), QStringLiteral("7"));
    retype(hops, QString());
    QCOMPARE(hops->styleSheet(), QStringLiteral("QLineEdit{border:1px solid red;}"));

    QSignalSpy frames(serial(), &MSerial::serialFrame);
    clickButton("saveSettings");
    QCOMPARE(answerer->messages(), QStringList{QStringLiteral("命令0x31（最大跳数）编辑项有错误！")});
    QCOMPARE(answerer->runnerCount(), 0);
    QCOMPARE(frames.count(), 0);
    QCOMPARE(readBack(0x25), QByteArray("\x03"));
}

void TestPropertyE2e::saveWritesOnlyChangedCommands()
{
    win()->tabBar()->setCurrentIndex(1);
    answerer->clear();
    PropertyWidget *other = win()->otherTree();
    retype(lineOf(other, 0x31), QStringLiteral("7"));
    QLineEdit *key = lineOf(other, 0x2a);
    // The key's pattern only takes it whole, with its blanks.
    paste(key, QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA bb cc dd ee ff"));
    QCOMPARE(key->text(), QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA bb cc dd ee ff"));
    QCOMPARE(other->changedCommands().size(), 2);

    // Created after the tab's own read, so that only the replies to the save are counted.
    QSignalSpy replies(serial(), &MSerial::serialFrame);
    QSignalSpy changed(panel, &PropertySetWidget::propertyChanged);
    clickButton("saveSettings");
    QCOMPARE(answerer->ofClass("DlgMultiCmds").size(), 1);
    QCOMPARE(answerer->ofClass("DlgMultiCmds").first().title, QStringLiteral("保存配置"));
    QList<int> written;
    for (const QList<QVariant> &args : replies)
        written << args.at(0).value<FrameProtocol>().cmd;
    // Sorted so that the check doesn't depend on the order in which the commands were written.
    std::sort(written.begin(), written.end());
    QCOMPARE(written, (QList<int>{0x2a, 0x31}));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(int(changed.at(1).at(0).value<FrameProtocol>().frameType & 1), 1);

    // Read back: the module holds the new values.
    QCOMPARE(readBack(0x31), QByteArray("\x07"));
    // The hop count is the new baseline; the write-only key, not being read, stays changed.
    QCOMPARE(editorOf(other, 0x31)->state(), int(AbstractEditWidget::Unchanged));
    QCOMPARE(editorOf(other, 0x31)->baseline(), QStringLiteral("7"));
    QCOMPARE(other->changedCommands(), QList<int>{0x2a});
    QCOMPARE(key->styleSheet(), QStringLiteral("QLineEdit{font:bold;}"));

    // Saving again sends the key alone.
    answerer->clear();
    // The readBack above put its own reply into the spy, which would spoil the count of one.
    replies.clear();
    clickButton("saveSettings");
    QCOMPARE(replies.count(), 1);
    QCOMPARE(int(replies.at(0).at(0).value<FrameProtocol>().cmd), 0x2a);
}

void TestPropertyE2e::resetAndFactoryRestore()
{
    PropertyWidget *base = win()->baseTree();
    QLineEdit *name = lineOf(base, 0x04);
    paste(name, QStringLiteral("机房-3"));
    clickButton("saveSettings");
    // The name is stored as UTF-8: two characters of three bytes each and two ASCII ones, 8 bytes
    // in all.
    QCOMPARE(readBack(0x04), QByteArray("机房-3"));
    answerer->clear();

    clickButton("reset");
    QCOMPARE(answerer->ofClass("DlgSingleCmd").size(), 1);
    QCOMPARE(answerer->seen.first().title, QStringLiteral("复位"));
    QVERIFY(answerer->seen.first().text.endsWith(QStringLiteral("完成！")));

    answerer->clear();
    // The answerer now declines the question, so no command may go out and the saved name has to
    // survive.
    answerer->confirmWarnings = false;
    clickButton("restoreFactory");
    QCOMPARE(answerer->runnerCount(), 0);
    QCOMPARE(readBack(0x04), QByteArray("机房-3"));

    answerer->clear();
    answerer->confirmWarnings = true;
    clickButton("restoreFactory");
    QCOMPARE(answerer->messages(), QStringList{QStringLiteral("确定恢复出厂设置？")});
    QCOMPARE(answerer->ofClass("DlgSingleCmd").size(), 1);
    QCOMPARE(answerer->ofClass("DlgSingleCmd").first().title, QStringLiteral("恢复出厂设置"));
    QCOMPARE(readBack(0x04), QByteArray("HR17-Node"));
    // 0x0a is the hop count 10 that otherTabReadOnce sees on a fresh module.
    QCOMPARE(readBack(0x31), QByteArray("\x0a"));

    // Reading the base properties again shows the defaults as the new baseline.
    panel->getBaseProperty();
    QCOMPARE(base->values(0x04), QStringList{QStringLiteral("HR17-Node")});
    QVERIFY(base->changedCommands().isEmpty());
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // The configuration copy is set up before the Application is constructed. As dir is declared
    // first it is destroyed last, so the directory outlives both the test and the Application.
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestPropertyE2e test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PropertyE2e.moc"
