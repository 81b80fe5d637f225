// The upgrade dialog driven as an operator does, against a module played by the test on a
// socat pair: its form, the input errors, the button through "升级", "停止" and "继续", and a
// close during the transfer that waits for the module.

#include "DlgUpgrade.h"
#include "MSerial.h"
#include "ModalAnswer.h"
#include "ProgressBar.h"
#include "SerialData.h"
#include "SerialSettings.h"
#include "Translation.h"
#include "Typing.h"
#include "UpgradePeer.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

namespace {

// Serves twice: as the reply time-out given to the serial port, and as the quiet time a test waits
// before it concludes that nothing more was sent.
constexpr int ReplyTimeoutMs = 400;
// An upper limit for a whole run, not a delay: the retrying checks return as soon as their
// condition holds.
constexpr int RunTimeoutMs = 20000;

// Gives neighbouring bytes different values: 05, 12, 1f and so on, cut to eight bits. The sequence
// repeats after 256 bytes, because 256 * 13 is a multiple of 256.
QByteArray pattern(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 13 + 5) & 0xFF);
    return image;
}

}

// Each test gets a fresh port, peer and dialog. The peer records each request in requests and asks
// its answer function for the replies, so a test can act as the operator at an exact point of the
// transfer by putting the click into that function.
class TestDlgUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void form();
    void chooseFile();
    void nextDialogNamesItsTargetAndStartsInTheLastFolder();
    void inputErrors_data();
    void inputErrors();
    void stopAndContinue();
    void stopAndContinueInEnglish();
    void closeDuringTransfer();
    void escapeDuringTransfer();
    void nothingToTransferNeedsTheEnd_data();
    void nothingToTransferNeedsTheEnd();

private:
    QPushButton *button() const { return dialog->findChild<QPushButton *>(QStringLiteral("upgrade")); }
    QLineEdit *edit(const char *name) const { return dialog->findChild<QLineEdit *>(QLatin1String(name)); }
    QString log() const { return dialog->findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText(); }
    void click(QAbstractButton *target) { QTest::mouseClick(target, Qt::LeftButton); }
    QString writeImage(const QByteArray &image);

    // The dialog gets plain pointers to serial and lastFolder. It is declared last so that it is
    // destroyed first, while both still exist. lastFolder is not reset between tests.
    QTemporaryDir dir;
    std::unique_ptr<MSerial> serial;
    std::unique_ptr<UpgradePeer> peer;
    // The owner's folder of the last firmware, as the property panel keeps it.
    QString lastFolder;
    std::unique_ptr<DlgUpgrade> dialog;
};

void TestDlgUpgrade::initTestCase()
{
    // Queued signals can carry these types only once they are registered, so this runs before the
    // first port is created.
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
}

void TestDlgUpgrade::init()
{
    serial = std::make_unique<MSerial>();
    peer = std::make_unique<UpgradePeer>();
    // The peer has to run first, as its end of the pair gives the port name for the settings
    // below.
    QVERIFY(peer->start());
    SerialSettings settings;
    settings.portName = peer->programSide();
    settings.timeout = ReplyTimeoutMs;
    // The spy is connected before open(). wait() counts only signals that arrive while it is
    // waiting, so this relies on the port reporting from the event loop and not from inside
    // open().
    QSignalSpy opened(serial.get(), &MSerial::serialOpen);
    serial->open(settings);
    QVERIFY(opened.wait(5000));
    // An empty address makes this the upgrade of the local device; the remote test passes two
    // address bytes.
    dialog = std::make_unique<DlgUpgrade>(serial.get(), QByteArray(), nullptr, &lastFolder);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
}

void TestDlgUpgrade::cleanup()
{
    // A test that failed early can leave an answer armed, so this comes first. The dialog goes
    // before the port it uses, and the port is waited for until it is closed, then destroyed
    // before the peer at its other end.
    ModalAnswer::cancelPending();
    dialog.reset();
    // Puts the Chinese texts back for the next dialog, since one test switches to English and may
    // fail before its end.
    Translation::install(qApp, QStringLiteral("zh"));
    serial->close();
    QVERIFY(QTest::qWaitFor([this] { return !serial->isOpen(); }, 5000));
    serial.reset();
    peer.reset();
}

// Each call overwrites the same file. The result is an empty path when the file cannot be opened
// or fully written. The data is flushed when the QFile leaves scope, before the caller uses the
// path.
QString TestDlgUpgrade::writeImage(const QByteArray &image)
{
    const QString path = dir.filePath(QStringLiteral("fw.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return QString();
    return path;
}

void TestDlgUpgrade::form()
{
    QCOMPARE(dialog->title(), QStringLiteral("升级 - 本地设备"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("升级 - 本地设备"));
    QCOMPARE(edit("upgradeId")->text(), QStringLiteral("1.00.00.00000000"));
    // Sixteen characters is exactly the length of the preset ID 1.00.00.00000000.
    QCOMPARE(edit("upgradeId")->maxLength(), 16);
    QCOMPARE(edit("saveAddr")->text(), QStringLiteral("1"));
    QCOMPARE(edit("saveAddr")->placeholderText(), QStringLiteral("16进制"));
    QCOMPARE(edit("file")->placeholderText(), QStringLiteral("选择升级固件"));
    auto *option = dialog->findChild<QComboBox *>(QStringLiteral("endUpgradPayload"));
    QCOMPARE(option->count(), 2);
    QCOMPARE(option->itemText(0), QStringLiteral("立即生效（自动复位）"));
    QCOMPARE(option->itemText(1), QStringLiteral("延后生效（手动复位）"));
    auto *retries = dialog->findChild<QSpinBox *>(QStringLiteral("timeoutTry"));
    QCOMPARE(retries->value(), 5);
    QCOMPARE(retries->minimum(), 0);
    QCOMPARE(retries->maximum(), 99);
    QCOMPARE(button()->text(), QStringLiteral("升级"));
    QVERIFY(button()->isDefault());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("升级ID："));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_5"))->text(), QStringLiteral("超时重试次数："));
}

// The upgrade of a remote names its short address; its file dialog opens where the last
// firmware was chosen and offers every file besides *.bin.
void TestDlgUpgrade::nextDialogNamesItsTargetAndStartsInTheLastFolder()
{
    // A directory of its own, as the tests before this one choose files in dir. Only a folder
    // stored by this very choice can satisfy the check below.
    QTemporaryDir firmwareDir;
    const QString path = firmwareDir.filePath(QStringLiteral("new.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pattern(10)) == 10);
    file.close();
    ModalAnswer::answerFileDialog(path);
    click(dialog->findChild<QPushButton *>(QStringLiteral("selectFile")));
    QCOMPARE(edit("file")->text(), path);

    // The length is given because the two bytes are a raw address and not text. The title shows
    // them in the same order, 2c 21 as 0x2c21. The second dialog gets the same lastFolder, which
    // is how the folder reaches it.
    dialog = std::make_unique<DlgUpgrade>(serial.get(), QByteArray("\x2c\x21", 2), nullptr, &lastFolder);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->title(), QStringLiteral("升级 - 远程设备 0x2c21"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("升级 - 远程设备 0x2c21"));
    QString folder;
    QStringList filters;
    // The function is armed first and runs while the click below is held up by the open dialog,
    // which is why it can fill the two locals by reference. It returns true only once it has dealt
    // with a file dialog. Rejecting the dialog leaves the file field empty.
    ModalAnswer::whenModal([&](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        if (!files)
            return false;
        folder = files->directory().absolutePath();
        filters = files->nameFilters();
        files->reject();
        return true;
    });
    click(dialog->findChild<QPushButton *>(QStringLiteral("selectFile")));
    QCOMPARE(folder, QFileInfo(path).absolutePath());
    QCOMPARE(filters, (QStringList{QStringLiteral("bin (*.bin)"), QStringLiteral("all files (*)")}));
    QVERIFY(edit("file")->text().isEmpty());
}

void TestDlgUpgrade::chooseFile()
{
    const QString path = writeImage(pattern(10));
    QString title;
    ModalAnswer::answerFileDialog(path, &title);
    click(dialog->findChild<QPushButton *>(QStringLiteral("selectFile")));
    QCOMPARE(title, QStringLiteral("Open File"));
    QCOMPARE(edit("file")->text(), path);

    // Cancelled: the field keeps what it had.
    ModalAnswer::answerFileDialog(QString());
    click(dialog->findChild<QPushButton *>(QStringLiteral("selectFile")));
    QCOMPARE(edit("file")->text(), path);
}

void TestDlgUpgrade::inputErrors_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("saveAddr");
    QTest::addColumn<bool>("existingFile");
    QTest::addColumn<QString>("text");
    // Each row spoils one input and keeps the others valid, so the message can only come from that
    // one. The %1 in the last row stands for the path, which is known only at run time.
    QTest::newRow("empty id") << "" << "1" << true << "升级Id不能为空！";
    QTest::newRow("save address not hex") << "1.00" << "xyz" << true << "保存地址无效";
    QTest::newRow("save address empty") << "1.00" << "" << true << "保存地址无效";
    QTest::newRow("no such file") << "1.00" << "1" << false << "\"%1\"不是个文件！选择有效固件。\n";
}

void TestDlgUpgrade::inputErrors()
{
    QFETCH(QString, id);
    QFETCH(QString, saveAddr);
    QFETCH(bool, existingFile);
    QFETCH(QString, text);
    const QString path = existingFile ? writeImage(pattern(100)) : dir.filePath(QStringLiteral("none.bin"));
    retype(edit("upgradeId"), id);
    retype(edit("saveAddr"), saveAddr);
    retype(edit("file"), path);

    ModalAnswer::MessageBoxSeen seen;
    ModalAnswer::answerMessageBox(&seen);
    click(button());
    QTRY_VERIFY_WITH_TIMEOUT(seen.seen, 10000);
    QCOMPARE(seen.title, QStringLiteral("错误"));
    // arg() is used only when there is a %1 to fill, since Qt prints a warning for a text without
    // one.
    QCOMPARE(seen.text, text.contains(QLatin1String("%1")) ? text.arg(path) : text);
    // Checking at once would prove little. After a whole reply time the empty request list shows
    // that the error kept the run from starting.
    QTest::qWait(ReplyTimeoutMs);
    QVERIFY(peer->requests.isEmpty());
    QCOMPARE(button()->text(), QStringLiteral("升级"));
    QVERIFY(button()->isEnabled());
}

void TestDlgUpgrade::stopAndContinue()
{
    const QByteArray image = pattern(1000);
    retype(edit("file"), writeImage(image));
    UpgradePeer *module = peer.get();
    bool stopped = false;
    // The operator presses "停止" while chunk 1 is on its way.
    peer->answer = [this, module, &stopped](const FrameProtocol &request) {
        if (request.cmd == Command::UpgradeChunk && fromBigEndian16(request.data.left(2)) == 1 && !stopped) {
            stopped = true;
            if (button()->text() == QStringLiteral("停止") && button()->isEnabled())
                click(button());
        }
        return module->moduleReply(request);
    };
    click(button());
    // The button is disabled as soon as the run is started and only later becomes 停止, so a second
    // click cannot start another run.
    QVERIFY(!button()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(button()->text(), QStringLiteral("继续"), RunTimeoutMs);
    QVERIFY(button()->isEnabled());
    // Leaves time for a chunk that should not come. Only 0 and 1 may have been sent, out of the
    // four that the 1000 bytes need.
    QTest::qWait(ReplyTimeoutMs);
    QCOMPARE(peer->chunkIndexes(), (QList<int>{0, 1}));
    auto *bar = dialog->findChild<ProgressBar *>(QStringLiteral("progressBar"));
    QCOMPARE(bar->maximum(), 4);

    click(button());
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("升级完成")), RunTimeoutMs);
    // Continuing sends the start command 0x1C again, but the chunks go on at 2 and do not begin at
    // 0. The end command 0x1E is sent once, after the last chunk.
    QCOMPARE(peer->commands(), (QList<int>{0x1C, 0x1D, 0x1D, 0x1C, 0x1D, 0x1D, 0x1E}));
    QCOMPARE(peer->chunkIndexes(), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(button()->text(), QStringLiteral("升级"));
    QVERIFY(button()->isEnabled());
    QCOMPARE(bar->value(), 4);
    // "hh:mm:ss.zzz:" in front of the text; the closing line gives the run's figures.
    QVERIFY2(QRegExp(QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d:升级完成：1000字节，4包，用时\\d+\\.\\d秒，重试0次"))
                 .exactMatch(log()), qPrintable(log()));
}

// The button's text also carries the run's state: the same stop and continue under the
// English interface.
void TestDlgUpgrade::stopAndContinueInEnglish()
{
    // The language is installed before the dialog is built anew, because the one from init() was
    // created with the Chinese texts.
    QCOMPARE(Translation::install(qApp, QStringLiteral("en")), QStringLiteral("en"));
    dialog = std::make_unique<DlgUpgrade>(serial.get(), QByteArray(), nullptr, &lastFolder);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QCOMPARE(dialog->title(), QStringLiteral("Upgrade - local device"));
    QCOMPARE(button()->text(), QStringLiteral("Upgrade"));
    retype(edit("file"), writeImage(pattern(1000)));
    UpgradePeer *module = peer.get();
    bool stopped = false;
    peer->answer = [this, module, &stopped](const FrameProtocol &request) {
        if (request.cmd == Command::UpgradeChunk && fromBigEndian16(request.data.left(2)) == 1 && !stopped) {
            stopped = true;
            if (button()->text() == QStringLiteral("Stop") && button()->isEnabled())
                click(button());
        }
        return module->moduleReply(request);
    };
    click(button());
    QTRY_COMPARE_WITH_TIMEOUT(button()->text(), QStringLiteral("Continue"), RunTimeoutMs);
    // Tells a stop by the click apart from a run that broke off for some other reason.
    QVERIFY(stopped);
    QCOMPARE(peer->chunkIndexes(), (QList<int>{0, 1}));

    click(button());
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("Upgrade complete: 1000 bytes, 4 packets")), RunTimeoutMs);
    QCOMPARE(peer->chunkIndexes(), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(button()->text(), QStringLiteral("Upgrade"));
    QVERIFY(button()->isEnabled());
    // One closing line: the core's own "complete" message is not shown besides it.
    QCOMPARE(log().count(QStringLiteral("Upgrade complete")), 1);
}

void TestDlgUpgrade::closeDuringTransfer()
{
    retype(edit("file"), writeImage(pattern(1000)));
    UpgradePeer *module = peer.get();
    bool closed = false;
    bool visibleAfterClose = false;
    // The operator closes the dialog through its title bar while chunk 1 is on its way.
    peer->answer = [this, module, &closed, &visibleAfterClose](const FrameProtocol &request) {
        if (request.cmd == Command::UpgradeChunk && !closed && fromBigEndian16(request.data.left(2)) == 1) {
            closed = true;
            click(dialog->findChild<QToolButton *>(QStringLiteral("close")));
            visibleAfterClose = dialog->isVisible();
        }
        return module->moduleReply(request);
    };
    click(button());
    QTRY_VERIFY_WITH_TIMEOUT(closed, RunTimeoutMs);
    QVERIFY(visibleAfterClose);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), RunTimeoutMs);
    // After the answer to chunk 1 no other chunk follows, only the end command. Its single data
    // byte is Abort, which separates it from the end of a finished run.
    QCOMPARE(peer->commands(), (QList<int>{0x1C, 0x1D, 0x1D, 0x1E}));
    QCOMPARE(peer->requests.last().data, QByteArray(1, char(FirmwareUpgrade::Abort)));
}

void TestDlgUpgrade::escapeDuringTransfer()
{
    retype(edit("file"), writeImage(pattern(1000)));
    UpgradePeer *module = peer.get();
    bool pressed = false;
    peer->answer = [this, module, &pressed](const FrameProtocol &request) {
        // This test comes first so that the end command gets no reply at all; an empty list means
        // silence. The dialog then has to close through the time-out, not through an answer.
        if (request.cmd == Command::UpgradeEnd)
            return QList<FrameProtocol>(); // the module never answers: the time-out closes
        if (request.cmd == Command::UpgradeChunk && !pressed) {
            pressed = true;
            // init() waits only until the dialog is exposed, not active, so there may be no
            // focused widget. The key then goes to the dialog itself.
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : dialog.get(), Qt::Key_Escape);
        }
        return module->moduleReply(request);
    };
    click(button());
    QTRY_VERIFY_WITH_TIMEOUT(pressed, RunTimeoutMs);
    QVERIFY(dialog->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), RunTimeoutMs);
    // Only the last command is compared, because an unanswered end command may be sent more than
    // once.
    QCOMPARE(peer->commands().last(), int(Command::UpgradeEnd));
    QCOMPARE(peer->requests.last().data, QByteArray(1, char(FirmwareUpgrade::Abort)));
}

// The end is either confirmed, not answered, or refused, and only the first may be reported as
// completed.
void TestDlgUpgrade::nothingToTransferNeedsTheEnd_data()
{
    QTest::addColumn<int>("endKind");   // how the second run's end is answered; -1: not at all
    QTest::addColumn<bool>("done");
    QTest::newRow("end confirmed") << int(FrameProtocol::KindNormalResponse) << true;
    QTest::newRow("end reply lost") << -1 << false;
    QTest::newRow("end refused") << int(FrameProtocol::KindAbnormalResponse) << false;
}

// A second run of the same image: the module has it all and answers the start with "nothing
// to transfer". 升级完成 only when it also answers the end command of this run.
void TestDlgUpgrade::nothingToTransferNeedsTheEnd()
{
    QFETCH(int, endKind);
    QFETCH(bool, done);
    retype(edit("file"), writeImage(pattern(1000)));
    click(button());
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("升级完成")), RunTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(button()->isEnabled(), RunTimeoutMs);
    // The requests of the first, complete run stay in the list. This index marks where those of
    // the second run begin.
    const int before = peer->requests.size();

    UpgradePeer *module = peer.get();
    // Replaces only the answer to the end command; the start still gets the peer's own reply. A
    // negative kind returns no frame. A refusal carries one data byte, a confirmation none.
    peer->answer = [module, endKind](const FrameProtocol &request) {
        if (request.cmd != Command::UpgradeEnd)
            return module->moduleReply(request);
        if (endKind < 0)
            return QList<FrameProtocol>();
        return QList<FrameProtocol>{UpgradePeer::reply(request, quint8(endKind),
                                                       endKind == FrameProtocol::KindNormalResponse
                                                           ? QByteArray() : QByteArray(1, 0x14))};
    };
    // One retry in place of the preset five shortens the row in which the reply is lost.
    dialog->findChild<QSpinBox *>(QStringLiteral("timeoutTry"))->setValue(1);
    click(button());
    // The first run has already left an enabled 升级 button and its closing line. The wait does not
    // end on these, because the click disables the button at once.
    QTRY_VERIFY_WITH_TIMEOUT(button()->isEnabled() && button()->text() == QStringLiteral("升级")
                                 && log().contains(done ? QStringLiteral("升级完成") : QStringLiteral("升级失败")),
                             RunTimeoutMs);
    // In the two failing rows this also requires that the first run's 升级完成 is gone from the log.
    QCOMPARE(log().contains(QStringLiteral("升级完成")), done);
    QList<int> second;
    for (int i = before; i < peer->requests.size(); ++i)
        second << peer->requests.at(i).cmd;
    // One start, no chunk, and the end command last. The number of end commands is left open,
    // since the lost reply leads to a retry.
    QCOMPARE(second.count(0x1C), 1);
    QCOMPARE(second.count(0x1D), 0);
    QCOMPARE(second.last(), 0x1E);
}

// Creates the QApplication that qApp stands for in this file, then runs the tests in the order in
// which the slots are declared.
QTEST_MAIN(TestDlgUpgrade)
#include "tst_DlgUpgrade.moc"
