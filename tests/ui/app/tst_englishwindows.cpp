// The windows and dialogs of the main program built under English show no Chinese text, and
// under Chinese the main window reads as before. The language menu stores the choice for the
// next start.
#include "AbstractAddRemoteDevice.h"
#include "AbstractDeviceList.h"
#include "AppPaths.h"
#include "Application.h"
#include "ChineseTextFinder.h"
#include "DialogSetting.h"
#include "DlgMessageBox.h"
#include "DlgNetwork.h"
#include "Hr17PropertyWin.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "ModelRegistry.h"
#include "PtyPort.h"
#include "TestEnv.h"
#include "Translation.h"
#include "Tqv30sPropertyWin.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// The suite runs under the English translation that initTestCase() installs; plurals() and
// chineseUnchanged() switch to Chinese and back, because the tests after them count on English.
// Most tests build a real window or dialog, hand it to ChineseTextFinder and require an empty list
// of findings. Modal dialogs block their caller, so they are walked and answered from a
// ModalAnswer callback armed beforehand.
class TestEnglishWindows : public QObject
{
    Q_OBJECT
public:
    // user is the folder that holds settings.ini, worked out in main(); languageMenuRefusedWrite()
    // needs it to get at the file itself.
    TestEnglishWindows(const QString &user) : userDir(user) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs this after each test function and after each data row, also when the row
    // failed, so the shared state is reset between rows too.
    void cleanup();

    void mainWindow();
    void mainWindowDialogs_data();
    void mainWindowDialogs();
    void messageBoxes_data();
    void messageBoxes();
    void modelWindows_data();
    void modelWindows();
    void propertyWindowDialogs_data();
    void propertyWindowDialogs();
    void portSettingsWithBusyPort();
    void networkDialog();

    void languageMenuStoresChoice_data();
    void languageMenuStoresChoice();
    void languageMenuRefusedWrite();
    void plurals_data();
    void plurals();

    void chineseUnchanged();

private:
    // Findings that belong to this work: texts that the core or the console supply are left
    // to theirs (see mainWindow).
    QStringList own(const QStringList &found) const;
    // The complement of own(): a finding falls into exactly one of the two lists, so checking both
    // covers the whole walk.
    QStringList elsewhere(const QStringList &found) const;
    // The Chinese texts of the next modal dialog that open() brings up, answered with button.
    static QStringList walkNextModal(const std::function<void()> &open, const char *button, bool *seen);
    static QMenu *fileMenu(MainWidget &window);
    static QVariant product(const char *model) { return AppCore::productFromName(QByteArray(model)); }

    QString userDir;
};

// The answer is armed before open() is called, because open() returns only after the modal dialog
// has closed. When no dialog comes up, the result is an empty list, the same as for a dialog
// without Chinese text; callers therefore have to check *seen as well.
QStringList TestEnglishWindows::walkNextModal(const std::function<void()> &open, const char *button, bool *seen)
{
    QStringList found;
    *seen = false;
    // A copy of the name, so that the callback owns its text and does not lean on the caller's
    // pointer.
    const QByteArray name(button);
    ModalAnswer::next([&found, seen, name](QWidget *dialog) {
        // The walk comes before the click, since the click ends the dialog.
        found = ChineseTextFinder::find(dialog);
        *seen = true;
        ModalAnswer::clickButton(dialog, name.constData());
    });
    open();
    return found;
}

// Finds the menu by position, not by title, so it works under either language. The result is null
// when the window has no menu of its own.
QMenu *TestEnglishWindows::fileMenu(MainWidget &window)
{
    // Direct children only: the language menu hangs deeper, under the File menu, and would
    // otherwise be mixed in with the top menus.
    const QList<QMenu *> menus = window.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    return menus.value(0);
}

// The serial console (with its dialogs) and the core's texts, such as the legal notice in the
// status bar, are put into the translation by separate work; until it is in, they are counted
// apart so that everything of these windows' own is still held to English.
QStringList TestEnglishWindows::elsewhere(const QStringList &found) const
{
    QStringList theirs;
    for (const QString &finding : found) {
        // A finding is sorted out either by the SerialWidget object name in it or by the wording
        // of the legal notice, wherever that notice turned up.
        if (finding.contains(QLatin1String("/SerialWidget")) || finding.contains(AppCore::legalNotice()))
            theirs << finding;
    }
    return theirs;
}

QStringList TestEnglishWindows::own(const QStringList &found) const
{
    QStringList mine = found;
    // removeAll() works by value, so repeats go together: from {a, b, a} with a counted elsewhere,
    // {b} is left. The order of the rest is kept.
    for (const QString &finding : elsewhere(found))
        mine.removeAll(finding);
    return mine;
}

void TestEnglishWindows::initTestCase()
{
    // By default Qt quits the application when its last window closes. The tests open and close
    // windows one after another in a single process, so such a quit would cut into the event loops
    // of later tests.
    qApp->setQuitOnLastWindowClosed(false);
    // install() returns the language now in force. If that is not English, the failure here makes
    // Qt Test skip the test functions, which would otherwise report Chinese text everywhere.
    QCOMPARE(Translation::install(qApp, QStringLiteral("en")), QStringLiteral("en"));
}

void TestEnglishWindows::cleanupTestCase()
{
    Translation::install(qApp, QStringLiteral("zh"));
}

void TestEnglishWindows::cleanup()
{
    // A test that ended before its dialog came up leaves an answer armed, which could otherwise
    // hit a dialog of the next test.
    ModalAnswer::cancelPending();
    // Puts the stored choice back to the neutral one, so that a language stored by one row is not
    // the starting point of the next.
    Translation::store(QStringLiteral("auto"));
}

void TestEnglishWindows::mainWindow()
{
    MainWidget window(Application::instance()->serialPort());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The right-hand panels come just after the first paint.
    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QWidget *>(QStringLiteral("SerialWidget"))
                                 && window.findChild<QWidget *>(QStringLiteral("SerialWidget"))->isVisible(),
                             TestEnv::WaitMs);

    const QList<QMenu *> menus = window.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    // Checked before the titles, because the indexing below needs three entries; a failed QCOMPARE
    // leaves the function.
    QCOMPARE(menus.size(), 3);
    QCOMPARE(menus[0]->title(), QStringLiteral("File"));
    QCOMPARE(menus[1]->title(), QStringLiteral("Tools"));
    QCOMPARE(menus[2]->title(), QStringLiteral("Help"));

    const QStringList found = ChineseTextFinder::find(&window);
    QVERIFY2(own(found).isEmpty(), qPrintable(own(found).join(QLatin1Char('\n'))));
    // This part has to be empty here as well. The split only makes a failure show whose text it
    // is, with the window's own findings reported first.
    QVERIFY2(elsewhere(found).isEmpty(), qPrintable(elsewhere(found).join(QLatin1Char('\n'))));
}

void TestEnglishWindows::mainWindowDialogs_data()
{
    // action is the object name of the tool button to click, except for "close", which the test
    // handles apart. button is the object name of the button that answers the dialog.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("link test without remote devices") << "test" << QByteArray("confirm");
    QTest::newRow("network analysis without a local device") << "networkAnalysis" << QByteArray("confirm");
    QTest::newRow("about") << "info" << QByteArray("confirm");
    // Answered with cancel, so the window has to survive; the test checks that at its end.
    QTest::newRow("close asks") << "close" << QByteArray("cancel");
    QTest::newRow("port settings") << "connectSerial" << QByteArray("close");
}

// The dialogs and boxes a person meets from the main window before any device is read.
void TestEnglishWindows::mainWindowDialogs()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, button);
    // A new window for each row, so that what one dialog did to its window cannot reach the next
    // row.
    MainWidget window(Application::instance()->serialPort());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool seen = false;
    const QStringList found = walkNextModal(
        [&] {
            // This row closes the window itself and does not click the tool button, though the
            // window has one of that name too.
            if (action == QLatin1String("close"))
                window.close();
            else
                window.findChild<QToolButton *>(action)->click();
        },
        button.constData(), &seen);
    QVERIFY(seen);
    // Only the window's own findings count here; those that elsewhere() picks out are judged in
    // mainWindow().
    QVERIFY2(own(found).isEmpty(), qPrintable(own(found).join(QLatin1Char('\n'))));
    if (action == QLatin1String("close"))
        QVERIFY(window.isVisible());
}

void TestEnglishWindows::messageBoxes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("error") << "error" << "Error";
    QTest::newRow("information") << "information" << "Information";
    QTest::newRow("warning") << "warning" << "Warning";
    // A question carries the same title as a warning, so the title alone does not tell the two
    // kinds apart.
    QTest::newRow("question") << "question" << "Warning";
}

void TestEnglishWindows::messageBoxes()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QString shownTitle;
    QStringList found;
    bool seen = false;
    // Written out instead of using walkNextModal(), because the title is wanted too. It has to be
    // read inside the callback: the static calls below give back only a number, and by then the
    // box is closed.
    ModalAnswer::next([&](QWidget *dialog) {
        found = ChineseTextFinder::find(dialog);
        shownTitle = dialog->findChild<QLabel *>(QStringLiteral("labelTitle"))->text();
        seen = true;
        ModalAnswer::clickButton(dialog, "confirm");
    });
    const QString text = QStringLiteral("Text");
    int result = 0;
    // Each of these calls blocks until the callback has pressed confirm. The null parent shows
    // that the boxes need no main window.
    if (kind == QLatin1String("error"))
        result = DlgMessageBox::error(nullptr, text);
    else if (kind == QLatin1String("information"))
        result = DlgMessageBox::information(nullptr, text);
    else if (kind == QLatin1String("warning"))
        result = DlgMessageBox::warning(nullptr, text);
    else
        result = DlgMessageBox::question(nullptr, text);
    QVERIFY(seen);
    // 1 is the value of QDialog::Accepted, and the four kinds have to give it alike when confirm
    // is pressed.
    QCOMPARE(result, 1);
    QCOMPARE(shownTitle, title);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestEnglishWindows::modelWindows_data()
{
    QTest::addColumn<QByteArray>("model");
    // A name added here must be one that productFromName() knows, since the test stops at an
    // invalid product.
    for (const char *model : {"HR17", "TQV30S", "TQV300", "TQV301", "TQV700", "TQV701"})
        QTest::newRow(model) << QByteArray(model);
}

// Each model's remote search dialog, property window (its buttons and tabs; the properties
// themselves are the model's data) and device list columns.
void TestEnglishWindows::modelWindows()
{
    QFETCH(QByteArray, model);
    const QVariant chosen = product(model.constData());
    QVERIFY(chosen.isValid());
    MSerial *serial = Application::instance()->serialPort();

    // The test owns what the registry creates and deletes it at the end of the row. The window is
    // never shown, as the finder can walk widgets that are still hidden.
    std::unique_ptr<AbstractAddRemoteDevice> search(ModelRegistry::createAddRemoteDevice(serial, chosen));
    QVERIFY(search);
    QStringList found = ChineseTextFinder::find(search.get());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));

    // The registry's result is held as a plain QObject, so the cast has to be checked before the
    // finder may have it as a widget.
    std::unique_ptr<QObject> window(ModelRegistry::createWidget(ModelRegistry::PropertyWindows, serial, chosen));
    QVERIFY(qobject_cast<QWidget *>(window.get()));
    found = ChineseTextFinder::find(qobject_cast<QWidget *>(window.get()));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));

    std::unique_ptr<AbstractDeviceList> list(ModelRegistry::createDeviceList(chosen));
    QVERIFY(list);
    const QList<QAction *> columns = list->columnActions();
    // With no columns the loop below would find nothing and the row would pass without having
    // looked at a single text.
    QVERIFY(!columns.isEmpty());
    found.clear();
    // The column texts sit in actions and not in a widget, so they are handed to the finder one by
    // one; "column" is the label given to these findings.
    for (const QAction *column : columns)
        found << ChineseTextFinder::findInAction(column, QStringLiteral("column"));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestEnglishWindows::propertyWindowDialogs_data()
{
    // button is the tool button to click in the property window, answer the button that closes the
    // box it brings up. The two have different types because findChild() takes a QString and
    // walkNextModal() a char pointer.
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("password prompt") << QByteArray("TQV30S") << "password" << QByteArray("cancel");
    QTest::newRow("not supported yet") << QByteArray("HR17") << "whiteList" << QByteArray("confirm");
    // Answered with cancel, so the question is seen but the restore is not confirmed.
    QTest::newRow("restore factory asks") << QByteArray("TQV700") << "restoreFactory" << QByteArray("cancel");
    // The window is new and nothing in it was edited, so saving has to end in a box and not in a
    // write.
    QTest::newRow("nothing changed") << QByteArray("TQV301") << "saveSettings" << QByteArray("confirm");
}

// Boxes the property window's own buttons bring up without talking to a module.
void TestEnglishWindows::propertyWindowDialogs()
{
    QFETCH(QByteArray, model);
    QFETCH(QString, button);
    QFETCH(QByteArray, answer);
    // Held as a QObject for ownership, while the cast pointer below is used for the work; deleting
    // object removes the window.
    std::unique_ptr<QObject> object(ModelRegistry::createWidget(ModelRegistry::PropertyWindows,
                                                                Application::instance()->serialPort(),
                                                                product(model.constData())));
    auto *window = qobject_cast<QWidget *>(object.get());
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    bool seen = false;
    // Should the window have no button of this name, the click would go through a null pointer, so
    // the names in the data rows must match the object names.
    const QStringList found = walkNextModal([&] { window->findChild<QToolButton *>(button)->click(); },
                                            answer.constData(), &seen);
    QVERIFY(seen);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// The port list marks a port another program holds.
void TestEnglishWindows::portSettingsWithBusyPort()
{
    QTemporaryDir dir;
    PtyPort port(dir.path() + QStringLiteral("/busy"));
    QVERIFY(port.isValid());
    // Plays the other program. It has to stay open until the list has been read, because the mark
    // depends on the port being held at the time of the refresh.
    QSerialPort holder;
    holder.setPortName(port.link());
    QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    DialogSetting::PortMemory ports;
    // A pseudo-terminal is not among the ports Qt enumerates, so its path is handed in as an extra
    // one. ports is passed by address and declared first, so it outlives the dialog.
    ports.extraPorts = QStringList{port.link()};

    DialogSetting dialog(nullptr, &ports);
    dialog.slotRefreshClicked();
    auto *box = dialog.findChild<QComboBox *>(QStringLiteral("portNameBox"));
    QVERIFY(box);
    // Looked up by the item's data, which is the bare port name; the visible text has the mark
    // added. findData() gives -1 when the port is not listed.
    const int index = box->findData(port.link());
    QVERIFY(index >= 0);
    // The mark follows the name without a space: a port /tmp/x/busy reads "/tmp/x/busy(in use)".
    QCOMPARE(box->itemText(index), port.link() + QStringLiteral("(in use)"));
    const QStringList found = ChineseTextFinder::find(&dialog);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestEnglishWindows::networkDialog()
{
    // The dialog gets this window as parent. Declared first, it is destroyed last, after the
    // dialog on the stack is gone.
    Hr17PropertyWin window(Application::instance()->serialPort(), product("HR17"));
    // Walked before the event loop runs: its first read waits for exec().
    DlgNetwork dialog(&window);
    const QStringList found = ChineseTextFinder::find(&dialog);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestEnglishWindows::languageMenuStoresChoice_data()
{
    // choice is the value as stored, entry the text of the menu line that stands for it under
    // English.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("entry");
    QTest::newRow("system") << "auto" << "System default";
    // The two language names read the same under either language. Only the first line is
    // translated: "System default" here, "跟随系统" in chineseUnchanged().
    QTest::newRow("Chinese") << "zh" << "中文";
    QTest::newRow("English") << "en" << "English";
}

void TestEnglishWindows::languageMenuStoresChoice()
{
    QFETCH(QString, choice);
    QFETCH(QString, entry);
    // Start from another stored choice, so the menu has something to change.
    Translation::store(choice == QLatin1String("en") ? QStringLiteral("zh") : QStringLiteral("en"));
    // Built after the choice was stored, because a window shows the choice it finds when it is
    // made. For "en" the start is "zh"; for "zh" and "auto" it is "en".
    MainWidget window(Application::instance()->serialPort());
    QMenu *languages = window.findChild<QMenu *>(QStringLiteral("languageMenu"));
    QVERIFY(languages);
    QCOMPARE(languages->title(), QStringLiteral("Language"));
    // The language menu must hang in the File menu, which is seen by its menuAction() being one of
    // that menu's entries.
    QVERIFY(fileMenu(window)->actions().contains(languages->menuAction()));
    QAction *target = nullptr;
    for (QAction *action : languages->actions()) {
        if (action->text() == entry)
            target = action;
    }
    QVERIFY(target);
    // Proves that the store above took effect; with the entry already checked, the check after the
    // trigger would say nothing.
    QVERIFY(!target->isChecked());

    ModalAnswer::MessageBoxSeen box;
    // Armed before trigger(), which does not return until the message box has been answered.
    ModalAnswer::answerMessageBox(&box);
    target->trigger();
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Information"));
    QCOMPARE(box.text, QStringLiteral("The language setting takes effect the next time the program starts."));
    QCOMPARE(Translation::storedChoice(), choice);
    QVERIFY(target->isChecked());
    // The running program keeps its language.
    QCOMPARE(Translation::current(), QStringLiteral("en"));

    // The next window (the next start) shows the stored choice.
    MainWidget next(Application::instance()->serialPort());
    // Gathered as a list, so that two checked entries fail as surely as none or the wrong one.
    QStringList checked;
    for (QAction *action : next.findChild<QMenu *>(QStringLiteral("languageMenu"))->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    QCOMPARE(checked, QStringList{entry});
}

// Counts in English take the singular for one, through the translation's plural forms.
void TestEnglishWindows::plurals_data()
{
    // context and source together are the key of the translation and must match the program's own
    // texts exactly. An unknown key would come back as the source text and fail the comparison.
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("english");
    QTest::newRow("one setting") << QByteArray("AbstractPropertyWin") << "设置已保存（%n项）" << 1
                                 << "Settings saved (1 item)";
    QTest::newRow("settings") << QByteArray("AbstractPropertyWin") << "设置已保存（%n项）" << 12
                              << "Settings saved (12 items)";
    QTest::newRow("one byte") << QByteArray("DlgFrameParse") << "%nbytes" << 1 << "1 byte";
    // English uses the plural for zero, so 0 gives "0 bytes" while 1 gives "1 byte".
    QTest::newRow("no bytes") << QByteArray("DlgFrameParse") << "%nbytes" << 0 << "0 bytes";
    QTest::newRow("one byte left") << QByteArray("DlgFrameParse") << "第一帧后还有%n字节" << 1
                                   << "1 byte after the first frame";
    QTest::newRow("one time-out") << QByteArray("FirmwareUpgrade") << "传输固件超时%n次" << 1
                                  << "Firmware transfer timed out 1 time";
    QTest::newRow("one byte pasted") << QByteArray("HexLineEdit") << "无法粘贴：此处不接受%n个字节" << 1
                                     << "Cannot paste: 1 byte does not fit here";
}

void TestEnglishWindows::plurals()
{
    QFETCH(QByteArray, context);
    QFETCH(QString, source);
    QFETCH(int, count);
    QFETCH(QString, english);
    // translate() takes its source as UTF-8 bytes. The array is a variable because its pointer is
    // used in two calls.
    const QByteArray text = source.toUtf8();
    QCOMPARE(QCoreApplication::translate(context.constData(), text.constData(), nullptr, count), english);
    // Under Chinese the count stands in the source text.
    QCOMPARE(Translation::install(qApp, QStringLiteral("zh")), QStringLiteral("zh"));
    const QString chinese = QCoreApplication::translate(context.constData(), text.constData(), nullptr, count);
    // English is put back before the Chinese text is compared, since a failed comparison leaves
    // the function and later tests would then run under Chinese.
    QCOMPARE(Translation::install(qApp, QStringLiteral("en")), QStringLiteral("en"));
    // No singular or plural is chosen here, only the number put in: "%nbytes" with 1 gives
    // "1bytes", where English gives "1 byte".
    QCOMPARE(chinese, QString(source).replace(QStringLiteral("%n"), QString::number(count)));
}

// A settings file that cannot be written: the choice is refused in words and the menu keeps
// showing what is stored.
void TestEnglishWindows::languageMenuRefusedWrite()
{
    // Gives the test a settings file to move away, and a checked entry other than English that the
    // refused choice has to leave alone.
    Translation::store(QStringLiteral("zh"));
    MainWidget window(Application::instance()->serialPort());
    QAction *english = nullptr;
    for (QAction *action : window.findChild<QMenu *>(QStringLiteral("languageMenu"))->actions()) {
        // Matched by the stored value kept in the action's data, so the lookup does not depend on
        // the menu's wording.
        if (action->data().toString() == QLatin1String("en"))
            english = action;
    }
    QVERIFY(english);

    // A directory in the file's place cannot be replaced, even by root.
    const QString path = userDir + QStringLiteral("/settings.ini");
    const QString kept = path + QStringLiteral(".kept");
    // QFile::rename() does not overwrite, so a file left over under this name would make the
    // rename below fail.
    QFile::remove(kept);
    QVERIFY(QFile::rename(path, kept));
    QVERIFY(QDir().mkdir(path));
    ModalAnswer::MessageBoxSeen box;
    ModalAnswer::answerMessageBox(&box);
    english->trigger();
    // The menu's state is only noted here and judged after the file is back. A failing check
    // leaves the function at once, and the directory would then block the settings file for the
    // tests that follow.
    const bool checked = english->isChecked();
    bool chineseChecked = false;
    for (QAction *action : window.findChild<QMenu *>(QStringLiteral("languageMenu"))->actions()) {
        if (action->data().toString() == QLatin1String("zh"))
            chineseChecked = action->isChecked();
    }
    // rmdir() removes only an empty directory; it has to go first, as the rename needs the name
    // free.
    QDir().rmdir(path);
    QVERIFY(QFile::rename(kept, path));

    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Error"));
    // The message has to name the file, so that the user knows what could not be written.
    QVERIFY2(box.text.contains(QStringLiteral("settings.ini")), qPrintable(box.text));
    QVERIFY(!checked);
    QVERIFY(chineseChecked);
    QCOMPARE(Translation::storedChoice(), QStringLiteral("zh"));
}

// Chinese is the source language: the texts stay exactly as they were.
void TestEnglishWindows::chineseUnchanged()
{
    QCOMPARE(Translation::install(qApp, QStringLiteral("zh")), QStringLiteral("zh"));
    {
        // The window lives in a block of its own, so that it is destroyed before English is
        // installed again below.
        MainWidget window(Application::instance()->serialPort());
        const QList<QMenu *> menus = window.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->title(), QStringLiteral("文件"));
        QCOMPARE(menus[1]->title(), QStringLiteral("工具"));
        QCOMPARE(menus[2]->title(), QStringLiteral("帮助"));
        QStringList entries;
        // Separators are actions too, with no text to compare, so they are left out of the list.
        for (QAction *action : menus[0]->actions()) {
            if (!action->isSeparator())
                entries << action->text();
        }
        QCOMPARE(entries, (QStringList{QStringLiteral("语言"), QStringLiteral("退出")}));
        // The object name "label" occurs in the tool bar and in the device list alike. The search
        // therefore starts at the named parent; from the window it could hit the wrong one.
        QCOMPARE(window.findChild<QWidget *>(QStringLiteral("ToolBar"))->findChild<QLabel *>(QStringLiteral("label"))->text(),
                 QStringLiteral("测试"));
        QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("connectSerial"))->toolTip(), QStringLiteral("连接串口"));
        QCOMPARE(window.findChild<QToolButton *>(QStringLiteral("close"))->toolTip(), QStringLiteral("关闭"));
        // The count in brackets is 0 because no device has been added to this new window.
        QCOMPARE(window.findChild<QWidget *>(QStringLiteral("DeviceListWidget"))->findChild<QLabel *>(QStringLiteral("label"))->text(),
                 QStringLiteral("设备列表（0）"));
        QStringList language;
        for (QAction *action : window.findChild<QMenu *>(QStringLiteral("languageMenu"))->actions())
            language << action->text();
        QCOMPARE(language, (QStringList{QStringLiteral("跟随系统"), QStringLiteral("中文"), QStringLiteral("English")}));

        // The finder sees titles, tool tips, menu entries and labels alike.
        const QString found = ChineseTextFinder::find(&window).join(QLatin1Char('\n'));
        // The counterpart to the English tests: an empty list of findings means something only if
        // the finder does report Chinese where it stands. The texts are picked from different
        // kinds of places.
        for (const char *text : {"文件", "跟随系统", "连接串口", "最小化", "设备列表（0）", "网络分析"})
            QVERIFY2(found.contains(QString::fromUtf8(text)), text);
    }
    QCOMPARE(Translation::install(qApp, QStringLiteral("en")), QStringLiteral("en"));
}

int main(int argc, char *argv[])
{
    // Declared first and so removed last, once the application that uses the folder is gone.
    QTemporaryDir dir;
    // A user folder of its own: the language stored here must not reach other tests.
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    // The folder is asked for only now, when the private copy is in place and the application
    // exists, so the test moves the same settings.ini that the program writes.
    TestEnglishWindows test(QFileInfo(AppPaths::userFile(QStringLiteral("settings.ini"))).path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_englishwindows.moc"
