/*
 * Drives the HR17 property window with no device attached. Loading property.json fills a base tree
 * and an other tree; hand-built reply frames and typed text then change their editors, and the
 * cases check values, baselines, states and the dialogs that appear. Each case builds its own
 * windows on the application's one serial port, while init() rewrites the model files beforehand
 * because some cases delete or replace property.json. Cases that lead to a modal dialog set up its
 * answer before the click, and the runner count tells whether a save, restore or read was really
 * started.
 */
#include "AbstractEditWidget.h"
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DialogAnswerer.h"
#include "FrameEditWidget.h"
#include "MComboBox.h"
#include "MLineEdit.h"
#include "MSerial.h"
#include "ModalAnswer.h"
#include "PropertyEditors.h"
#include "PropertyFixture.h"
#include "PropertyWidget.h"
#include "TestEnv.h"
#include "Typing.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Wraps the enum value in the QVariant that both the window constructor and DeviceTarget take as
// the model.
QVariant hr17()
{
    return QVariant::fromValue(Application::HR17);
}

// Builds one record of a bulk reply: the command code, the value length in two bytes with the high
// byte first, then the value. A two-byte value 05 02 for 0x21 gives 21 00 02 05 02. A plain
// literal converts up to its first zero byte, so a value containing 00 needs the constructor with
// an explicit size.
QByteArray record(int code, const QByteArray &value)
{
    QByteArray r;
    r.append(char(code));
    // Two length bytes can describe at most 65535 bytes of value.
    r.append(char(value.size() >> 8));
    r.append(char(value.size() & 0xff));
    return r + value;
}

// Wraps records in a reply to command 0x0f, the one applyAllProperties() accepts. The default
// frame type makes the reply count; applyIgnoresOtherFrames() passes other types and overwrites
// cmd.
FrameProtocol basicReply(const QByteArray &data, quint8 frameType = FrameProtocol::KindNormalResponse)
{
    FrameProtocol fp;
    fp.cmd = 0x0f;
    fp.frameType = frameType;
    fp.data = data;
    return fp;
}

// Says no to every check, so nothing may be written.
class LockedWin : public AbstractPropertyWin
{
public:
    using AbstractPropertyWin::AbstractPropertyWin;
    // Tells a window that asked and was refused from one that never asked.
    int asked = 0;
    // Refusing here has to stop both the factory restore and the save before a runner opens, which
    // overridesDecide() checks.
    bool authorize() override
    {
        ++asked;
        return false;
    }
};

} // namespace

// Qt Test runs the private slots as cases and feeds each one from the slot of the same name ending
// in _data, if there is one. init() runs before each case and again before each data row.
class TestAbstractPropertyWin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cornerButtonsAndTabs();
    void loadPropertyErrors_data();
    void loadPropertyErrors();
    void sectionsThatAreNotArrays();
    void commandOwner();
    void applyAllProperties();
    void applyIgnoresOtherFrames_data();
    void applyIgnoresOtherFrames();
    void framesAddressedToSelectedDevice();
    void saveWithInvalidInput();
    void saveWithoutChange();
    void restoreFactoryNotConfirmed();
    void restoreFactoryCancelled();
    void overridesDecide();
    void otherTabReadOnce();
    void otherReadFromBaseTabReadsOnce();
    void expandAndCollapse();

private:
    // The same port is handed to every window. main() keeps the application alive until the cases
    // have finished.
    MSerial *serial() const { return Application::instance()->serialPort(); }
    QString configure() const { return Application::configureDir(); }
};

// Restores a good property.json, since loadPropertyErrors() and sectionsThatAreNotArrays() leave a
// broken or different one behind that later cases would otherwise load. The core's message model
// is set separately from the model given to each window.
void TestAbstractPropertyWin::init()
{
    PropertyFixture::writeModel(configure());
    Application::instance()->core()->setMessageModel(Application::productFromName("HR17"));
}

void TestAbstractPropertyWin::cornerButtonsAndTabs()
{
    AbstractPropertyWin win(serial(), hr17());
    QCOMPARE(win.count(), 2);
    QCOMPARE(win.tabText(0), QStringLiteral("基本属性"));
    QCOMPARE(win.tabText(1), QStringLiteral("其他属性"));
    // The trees are the tab pages themselves, with no container widget in between.
    QCOMPARE(win.widget(0), win.baseTree());
    QCOMPARE(win.widget(1), win.otherTree());
    QWidget *corner = win.cornerWidget(Qt::TopRightCorner);
    QVERIFY(corner);
    // Direct children come back in child order, so the position in the two lists below also fixes
    // the order of the buttons. A button nested deeper would not be found.
    const QList<QToolButton *> buttons = corner->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    // Other cases find and click the buttons by these object names, so a rename has to be made
    // there too.
    const QStringList names{"expand", "collapse", "reset", "restoreFactory", "upgrade", "saveSettings"};
    const QStringList tips{"展开", "收起", "复位", "恢复出厂设置", "升级", "保存设置"};
    QCOMPARE(buttons.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(buttons.at(i)->objectName(), names.at(i));
        QCOMPARE(buttons.at(i)->toolTip(), tips.at(i));
        QVERIFY(buttons.at(i)->text().isEmpty());
    }
    // Every button is offered, the firmware upgrade included.
    for (const QToolButton *button : buttons)
        QVERIFY(!button->isHidden());
    // Nothing has been read yet. Opening the other tab clears this flag, as otherTabReadOnce()
    // shows.
    QVERIFY(win.isOtherUnread());
    QCOMPARE(win.contentsMargins(), QMargins(9, 0, 9, 0));
}

// The missing and the empty row both carry no content, and the present column tells them apart: an
// absent file fails on opening, an existing empty file opens and then fails on parsing.
void TestAbstractPropertyWin::loadPropertyErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("missing") << QByteArray() << false << QStringLiteral("打开");
    QTest::newRow("broken") << QByteArray("{\"base\": [") << true << QStringLiteral("解析");
    QTest::newRow("empty") << QByteArray() << true << QStringLiteral("解析");
}

void TestAbstractPropertyWin::loadPropertyErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    QFETCH(QString, prefix);
    const QString path = configure() + QStringLiteral("/HR17/property.json");
    // init() has just written a good file. Without this removal the missing row would load it and
    // succeed.
    QFile::remove(path);
    if (present)
        PropertyFixture::writeFile(path, content);
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), -1);
    // The message starts with the failed action followed directly by the path. What comes after
    // that is left free.
    QVERIFY2(errorText.startsWith(prefix + path), qPrintable(errorText));
    QCOMPARE(win.baseTree()->topLevelItemCount(), 0);
}

void TestAbstractPropertyWin::sectionsThatAreNotArrays()
{
    // Data of another shape is refused as a whole, naming the file and what is wrong.
    const QString path = configure() + QStringLiteral("/HR17/property.json");
    // Here base is an object while other is a proper array, so the zero row count below proves
    // that one bad section keeps the good one out as well.
    PropertyFixture::writeFile(path, R"({"base": {"treeItem": {"name": "x"}},
                                   "other": [{"treeItem": {"name": "y"}}], "extra": 1})");
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), -1);
    QCOMPARE(errorText, QStringLiteral("%1：base应为数组").arg(path));
    QCOMPARE(win.baseTree()->topLevelItemCount() + win.otherTree()->topLevelItemCount(), 0);

    PropertyFixture::writeFile(path, "[1, 2]");
    // A new window, so that its empty trees say something about this load and not about the
    // previous one.
    AbstractPropertyWin rootArray(serial(), hr17());
    QCOMPARE(rootArray.loadProperty(errorText), -1);
    QVERIFY2(errorText.startsWith(QStringLiteral("%1：顶层应为对象").arg(path)), qPrintable(errorText));
    QCOMPARE(rootArray.baseTree()->topLevelItemCount() + rootArray.otherTree()->topLevelItemCount(), 0);

    // Only the sections are arrays: other members are left alone.
    PropertyFixture::writeFile(path, R"({"base": [], "other": [{"treeItem": {"name": "y"}}], "extra": 1})");
    AbstractPropertyWin extra(serial(), hr17());
    // An empty array is still an array, so base passes without giving rows, and the number in
    // extra does not count as an error.
    QCOMPARE(extra.loadProperty(errorText), 0);
    QCOMPARE(extra.otherTree()->topLevelItemCount(), 1);
}

// ownerOf() names the tree that receives a command's values. Commands without a readable editor
// have no owner, and a command readable in both trees goes to the other tree, so that its values
// are shown in one place.
void TestAbstractPropertyWin::commandOwner()
{
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    QCOMPARE(win.ownerOf(0x20), win.baseTree());
    QCOMPARE(win.ownerOf(0x21), win.baseTree());
    QCOMPARE(win.ownerOf(0x30), win.otherTree()); // read by both: the other tab owns it
    QCOMPARE(win.ownerOf(0x31), win.otherTree());
    QCOMPARE(win.ownerOf(0x2a), nullptr);          // write-only
    // 0x0f carries the bulk reply itself and belongs to neither tree.
    QCOMPARE(win.ownerOf(0x0f), nullptr);
}

// Puts good, mismatched, repeated, foreign and cut-off records into one reply, to show that a bad
// record does not spoil the rest.
void TestAbstractPropertyWin::applyAllProperties()
{
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    PropertyWidget *base = win.baseTree();

    QByteArray data = record(0x20, "\x07") + record(0x21, QByteArray("\x05\x02", 2))
                      + record(0x22, "\x09") /* one value for two editors */
                      + record(0x30, "\x01") /* owned by the other tab */
                      + record(0x20, "\x08") /* the later record wins */;
    // The full record would be 31 00 02 01 02. Cutting it to four bytes leaves a length of 2 with
    // a single value byte behind it, and the records in front must still be applied.
    win.applyAllProperties(basicReply(data + record(0x31, "\x01\x02").left(4)));
    // 0x20 came as 7 and later as 8, so both the value and the baseline end at 8.
    QCOMPARE(base->values(0x20), QStringList{QStringLiteral("8")});
    QCOMPARE(editorOf(base, 0x20, 0)->baseline(), QStringLiteral("8"));
    QCOMPARE(base->values(0x21), (QStringList{QStringLiteral("5"), QStringLiteral("2")}));
    QCOMPARE(editorOf(base, 0x21, 1)->baseline(), QStringLiteral("2"));
    // A single value cannot be spread over two editors, so neither of them is filled. The join is
    // empty only if both texts are.
    QVERIFY(base->values(0x22).join(QString()).isEmpty());
    QVERIFY(base->values(0x30).join(QString()).isEmpty());
    // Values from a reply also become the baseline, so applying them does not look like an edit.
    QVERIFY(base->changedCommands().isEmpty());

    // A combo index out of range: the line takes its value, the baselines stay.
    win.applyAllProperties(basicReply(record(0x21, QByteArray("\x06\x09", 2))));
    // 06 goes to the line and 09 is no index of the combo, which stays at 2. As the baseline is
    // still 5, the line now counts as edited and 0x21 is reported as changed.
    QCOMPARE(base->values(0x21), (QStringList{QStringLiteral("6"), QStringLiteral("2")}));
    QCOMPARE(editorOf(base, 0x21, 0)->baseline(), QStringLiteral("5"));
    QCOMPARE(editorOf(base, 0x21, 0)->state(), int(AbstractEditWidget::Changed));
    QCOMPARE(base->changedCommands(), QList<int>{0x21});
}

void TestAbstractPropertyWin::applyIgnoresOtherFrames_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("frameType");
    QTest::newRow("abnormal") << 0x0f << int(FrameProtocol::KindAbnormalResponse);
    QTest::newRow("command") << 0x0f << int(FrameProtocol::KindCommand);
    QTest::newRow("report") << 0x0f << int(FrameProtocol::KindActiveReport);
    QTest::newRow("other command") << 0x20 << int(FrameProtocol::KindNormalResponse);
    // The check looks at the type without its two lowest bits, so unlike the rows above this frame
    // is expected to be applied.
    QTest::newRow("normal with write bit") << 0x0f << int(FrameProtocol::KindNormalResponse | 1);
}

void TestAbstractPropertyWin::applyIgnoresOtherFrames()
{
    QFETCH(int, cmd);
    QFETCH(int, frameType);
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    FrameProtocol fp = basicReply(record(0x20, "\x07"), quint8(frameType));
    fp.cmd = quint8(cmd);
    win.applyAllProperties(fp);
    // Mask 0xfc drops bits 0 and 1 of the type. Of the five rows only the last one passes both
    // conditions.
    const bool applies = (frameType & 0xfc) == FrameProtocol::KindNormalResponse && cmd == 0x0f;
    // An ignored frame leaves the editor with the empty text it had after loading.
    QCOMPARE(win.baseTree()->values(0x20), QStringList{applies ? QStringLiteral("7") : QString()});
}

// A frame carries an address only once a target has been set. Reading and writing differ in the
// frame type, 0 against 1.
void TestAbstractPropertyWin::framesAddressedToSelectedDevice()
{
    AbstractPropertyWin win(serial(), hr17());
    FrameProtocol read = win.makeReadFrame(0x31, {});
    QCOMPARE(int(read.cmd), 0x31);
    QCOMPARE(int(read.frameType), 0);
    QVERIFY(read.addresses.isEmpty());

    win.setTarget(DeviceTarget(hr17(), QByteArray("\x12\x34", 2)));
    FrameProtocol write = win.makeWriteFrame(0x22, {QStringLiteral("3"), QStringLiteral("255")});
    QCOMPARE(int(write.cmd), 0x22);
    QCOMPARE(int(write.frameType), 1);
    // The editor texts are encoded by the model's rules, here one byte each: 3 gives 03 and 255
    // gives ff.
    QCOMPARE(write.data, QByteArray("\x03\xff", 2));
    QCOMPARE(write.addresses, QList<QByteArray>{QByteArray("\x12\x34", 2)});
}

// One invalid editor blocks the whole save, so the valid change of 0x21 is not sent either.
void TestAbstractPropertyWin::saveWithInvalidInput()
{
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    PropertyWidget *base = win.baseTree();
    retype(lineOf(base, 0x21, 0), QStringLiteral("4"));   // changed
    retype(lineOf(base, 0x22, 0), QStringLiteral("1"));
    retype(lineOf(base, 0x22, 0), QString());             // invalid
    retype(lineOf(base, 0x22, 1), QStringLiteral("1"));
    retype(lineOf(base, 0x22, 1), QString());             // invalid, same command
    // 0x20 is empty as well but has not been touched, so it is not counted. That is why the case
    // types a 1 before clearing each editor.
    QCOMPARE(base->invalidEditors().size(), 2);

    win.findChild<QToolButton *>(QStringLiteral("saveSettings"))->click();
    // Both invalid editors belong to 0x22, which is therefore named once.
    QCOMPARE(answerer.messages(), QStringList{QStringLiteral("命令0x22（功率）编辑项有错误！")});
    QCOMPARE(answerer.seen.first().title, QStringLiteral("错误"));
    QCOMPARE(answerer.runnerCount(), 0);

    // Two invalid commands are both named, each once.
    answerer.clear();
    retype(lineOf(base, 0x20, 0), QStringLiteral("1"));
    retype(lineOf(base, 0x20, 0), QString());
    win.saveSettings();
    QCOMPARE(answerer.messages().size(), 1);
    const QString text = answerer.messages().first();
    // The order of the commands in the message is not fixed, so both orders pass.
    QVERIFY2(text == QStringLiteral("命令0x20（信道）,0x22（功率）编辑项有错误！")
                 || text == QStringLiteral("命令0x22（功率）,0x20（信道）编辑项有错误！"),
             qPrintable(text));
    QCOMPARE(answerer.runnerCount(), 0);
}

void TestAbstractPropertyWin::saveWithoutChange()
{
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    // Gives 0x20 the baseline 7 that the retyped text is compared with below.
    win.applyAllProperties(basicReply(record(0x20, "\x07")));
    win.saveSettings();
    // Edited and set back to the baseline counts as no change.
    retype(lineOf(win.baseTree(), 0x20, 0), QStringLiteral("70"));
    retype(lineOf(win.baseTree(), 0x20, 0), QStringLiteral("7"));
    win.saveSettings();
    // One message for each of the two saves, and no runner.
    QCOMPARE(answerer.messages(), (QStringList{QStringLiteral("属性没有改变！"), QStringLiteral("属性没有改变！")}));
    QCOMPARE(answerer.seen.first().title, QStringLiteral("提示"));
    QCOMPARE(answerer.runnerCount(), 0);
}

void TestAbstractPropertyWin::restoreFactoryNotConfirmed()
{
    DialogAnswerer answerer;
    // Makes the answerer decline the warning, so the restore has to end at the question.
    answerer.confirmWarnings = false;
    AbstractPropertyWin win(serial(), hr17());
    win.findChild<QToolButton *>(QStringLiteral("restoreFactory"))->click();
    QCOMPARE(answerer.messages(), QStringList{QStringLiteral("确定恢复出厂设置？")});
    QCOMPARE(answerer.seen.first().title, QStringLiteral("警告"));
    QCOMPARE(answerer.runnerCount(), 0);
}

// The question offers "取消", and pressing it sends nothing.
void TestAbstractPropertyWin::restoreFactoryCancelled()
{
    // Has to be connected before the click, or a frame sent during it would go unnoticed.
    QSignalSpy sent(serial(), &MSerial::serialFrameData);
    AbstractPropertyWin win(serial(), hr17());
    bool cancelShown = false;
    QString text;
    // The answer is registered first because the click does not return while the modal dialog is
    // open. For the same reason the captured locals are still alive when the lambda runs.
    ModalAnswer::next([&](QWidget *dialog) {
        text = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
        // Read while the dialog is open, since a closed dialog would report its button as not
        // visible.
        cancelShown = dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->isVisible();
        ModalAnswer::clickButton(dialog, "cancel");
    });
    win.findChild<QToolButton *>(QStringLiteral("restoreFactory"))->click();
    QCOMPARE(text, QStringLiteral("确定恢复出厂设置？"));
    QVERIFY(cancelShown);
    QVERIFY(sent.isEmpty());
}

// With authorize() overridden to refuse, both buttons still ask it once per click, but neither
// starts a runner.
void TestAbstractPropertyWin::overridesDecide()
{
    DialogAnswerer answerer;
    LockedWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    win.findChild<QToolButton *>(QStringLiteral("restoreFactory"))->click();
    QCOMPARE(win.asked, 1);
    retype(lineOf(win.baseTree(), 0x21, 0), QStringLiteral("4"));
    win.findChild<QToolButton *>(QStringLiteral("saveSettings"))->click();
    QCOMPARE(win.asked, 2);
    // Only the restore question is on record, so a refused save shows no message of its own.
    QCOMPARE(answerer.messages(), QStringList{QStringLiteral("确定恢复出厂设置？")});
    QCOMPARE(answerer.runnerCount(), 0);
    // The edit stays pending after the refusal and is not taken as written.
    QCOMPARE(win.baseTree()->changedCommands(), QList<int>{0x21});
}

void TestAbstractPropertyWin::otherTabReadOnce()
{
    // The port is closed: the read ends at once with the facade's error, which is enough to
    // count the reads.
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    win.setCurrentIndex(1);
    QCOMPARE(answerer.ofClass("DlgMultiCmds").size(), 1);
    QCOMPARE(answerer.ofClass("DlgMultiCmds").first().title, QStringLiteral("获取其他属性"));
    // Cleared although the read failed, so coming back to the tab does not start another one.
    QVERIFY(!win.isOtherUnread());
    win.setCurrentIndex(0);
    win.setCurrentIndex(1);
    QCOMPARE(answerer.runnerCount(), 1);
}

// getOtherProperty() changes to the other tab, and a first visit to that tab triggers a read by
// itself. A single dialog shows that the two do not add up.
void TestAbstractPropertyWin::otherReadFromBaseTabReadsOnce()
{
    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    // Disabled on purpose, so that the check below proves the call enables the window again.
    win.setEnabled(false);
    QCOMPARE(win.getOtherProperty(), 0);
    QCOMPARE(win.currentIndex(), 1);
    QVERIFY(win.isEnabled());
    QCOMPARE(answerer.ofClass("DlgMultiCmds").size(), 1);
}

void TestAbstractPropertyWin::expandAndCollapse()
{
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    QTreeWidgetItem *group = win.baseTree()->topLevelItem(0);
    // Groups are open after loading, so collapse has to be tested first for either click to show
    // an effect.
    QVERIFY(group->isExpanded());
    win.findChild<QToolButton *>(QStringLiteral("collapse"))->click();
    QVERIFY(!group->isExpanded());
    win.findChild<QToolButton *>(QStringLiteral("expand"))->click();
    QVERIFY(group->isExpanded());
}

// Written out because the cases need Application::instance(), while QTEST_MAIN would create one of
// Qt's own application objects. The directory is declared before the application and so is removed
// after it is gone.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useEmptyConfigure(dir);
    Application app(argc, argv);
    TestAbstractPropertyWin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AbstractPropertyWin.moc"
