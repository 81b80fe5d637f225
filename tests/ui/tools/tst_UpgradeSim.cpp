// Firmware upgrade end to end against airlink-sim: opened from the property window's button
// for a remote module, with lost replies, and across an unplugged line. The image the
// simulator writes out must be byte-identical to the file sent.

#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DlgUpgrade.h"
#include "MSerial.h"
#include "ModalAnswer.h"
#include "ModelRegistry.h"
#include "ProgressBar.h"
#include "SimSession.h"
#include "TestEnv.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

namespace {

// Handed to every simulator session as its reply timeout. The pause test also derives its settling
// time from it: 2 * 500 ms = 1 second.
constexpr int ReplyTimeoutMs = 500;
constexpr int RunTimeoutMs = 60000;
const QByteArray RemoteOne("\x2C\x21", 2); // the simulator's remote 1

// The same size and seed give the same bytes on each run, so a failure can be repeated. The values
// cover the full range 0 to 255.
QByteArray randomImage(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char(random.bounded(256));
    return image;
}

// A file that cannot be opened gives an empty array, just as an empty file does. Comparing with a
// non-empty image therefore also fails when nothing was written.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QPushButton *runButton(QWidget *dialog)
{
    return dialog->findChild<QPushButton *>(QStringLiteral("upgrade"));
}

QString logOf(QWidget *dialog)
{
    return dialog->findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText();
}

ProgressBar *barOf(QWidget *dialog)
{
    return dialog->findChild<ProgressBar *>(QStringLiteral("progressBar"));
}

// Reads the state from the button: it says "升级" at rest, "停止" during a run and "继续" while paused.
// The same state holds before the first run, so the answer means "finished" only after a run has
// been started.
bool runOver(QWidget *dialog)
{
    QPushButton *button = runButton(dialog);
    return button->text() == QStringLiteral("升级") && button->isEnabled();
}

// As an operator: click into the file field of the active dialog and type the path. False
// when the keys would not have reached the field.
bool typeFile(QWidget *dialog, const QString &path)
{
    // Keys reach a window only while it is active, so this waits up to 10 seconds for that.
    if (!QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }, 10000))
        return false;
    auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("file"));
    QTest::mouseClick(file, Qt::LeftButton);
    if (QApplication::focusWidget() != file)
        return false;
    // Selecting the old text makes the typed path replace it. The comparison at the end catches
    // lost keys.
    file->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), path);
    return file->text() == path;
}

}

// Each test starts its own simulator session, types the path of a generated image into the dialog
// and presses its button. Progress is read from what the operator sees, namely button text, log
// and bar, and the result from the file that the simulator writes. That file is removed before
// every test, so its presence or absence always speaks for the current one. All tests use the
// application's single serial port.
class TestUpgradeSim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonUpgradesRemote();
    void lostRepliesRetried();
    void pauseAndResume();
    void unplugThenRunAgain();
    void refusedEmptyImage();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    QString writeImage(const QByteArray &image);
    // Presses "升级" until a run ends with "升级完成" (a lost start or end reply ends a run,
    // and the operator simply runs it again); false after maxRuns.
    bool runUntilDone(DlgUpgrade *dialog, int maxRuns);

    QTemporaryDir dir;
    QString firmwareOut;
    std::unique_ptr<SimSession> line;
};

void TestUpgradeSim::initTestCase()
{
    // Sets the product once for all tests, matching the model that each simulator is started with.
    Application::instance()->core()->setMessageModel(Application::productFromName("HR17"));
    firmwareOut = dir.filePath(QStringLiteral("received.bin"));
}

void TestUpgradeSim::init()
{
    // Without this, a file left by an earlier test could pass for a finished upgrade or break the
    // checks that none was written.
    QFile::remove(firmwareOut);
    line = std::make_unique<SimSession>(serial(), ReplyTimeoutMs);
}

void TestUpgradeSim::cleanup()
{
    // Drops answers still waiting for a dialog, so that they cannot act on the next test's
    // windows.
    ModalAnswer::cancelPending();
    line.reset();
}

QString TestUpgradeSim::writeImage(const QByteArray &image)
{
    // Every call overwrites the same file. Leaving the function closes it, so the bytes are
    // written out before the path is used. An empty path reports a failure; an empty image is
    // still a success, as 0 bytes written equals its size.
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return QString();
    return path;
}

// Each round is one press of the button and a wait for the run to end. A run that exceeds its time
// limit gives up at once, without using the remaining rounds.
bool TestUpgradeSim::runUntilDone(DlgUpgrade *dialog, int maxRuns)
{
    for (int run = 0; run < maxRuns; ++run) {
        QTest::mouseClick(runButton(dialog), Qt::LeftButton);
        if (!QTest::qWaitFor([dialog] { return runOver(dialog); }, RunTimeoutMs))
            return false;
        if (logOf(dialog).contains(QStringLiteral("升级完成")))
            return true;
    }
    return false;
}

void TestUpgradeSim::buttonUpgradesRemote()
{
    QVERIFY2(line->open({"--model", "HR17", "--remotes", "2", "--chunk-size", "128",
                         "--firmware-out", firmwareOut}), qPrintable(line->error()));
    const QVariant product = Application::productFromName("HR17");
    // The registry hands back a general widget. The cast gives null if it is not a property
    // window, which the next check reports.
    std::unique_ptr<AbstractPropertyWin> win(qobject_cast<AbstractPropertyWin *>(
        ModelRegistry::createWidget(ModelRegistry::PropertyWindows, serial(), product)));
    QVERIFY(win);
    // The target names the remote module; the test later checks that the upgrade dialog was given
    // this same address.
    win->setTarget(DeviceTarget(product, RemoteOne));
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    auto *upgradeButton = win->findChild<QToolButton *>(QStringLiteral("upgrade"));
    QVERIFY(upgradeButton);
    QVERIFY(upgradeButton->isVisible());
    QCOMPARE(upgradeButton->toolTip(), QStringLiteral("升级"));

    // At 128 bytes a chunk this makes 157 chunks, the last one with only 32 bytes, so a short
    // final chunk is covered too.
    const QByteArray image = randomImage(20000, 1);
    const QString path = writeImage(image);
    QByteArray address;
    QString log;
    bool modal = false;
    bool typed = false;
    // Must be registered before the click, which returns only once the modal dialog is closed.
    // Everything the dialog reveals is copied into local variables, to be checked after it has
    // gone.
    ModalAnswer::onModal<DlgUpgrade>([&](DlgUpgrade *dialog) {
        modal = dialog->isModal();
        address = dialog->transfer()->address();
        typed = typeFile(dialog, path);
        if (typed)
            QTest::mouseClick(runButton(dialog), Qt::LeftButton);
        // Polls instead of waiting in place and closes the dialog when the run is over. The log is
        // taken before the close button is pressed.
        ModalAnswer::poll([dialog, &log] {
            if (!runOver(dialog))
                return false;
            log = logOf(dialog);
            QTest::mouseClick(dialog->findChild<QToolButton *>(QStringLiteral("close")), Qt::LeftButton);
            return true;
        }, RunTimeoutMs);
    });
    QTest::mouseClick(upgradeButton, Qt::LeftButton);
    QVERIFY(modal);
    QVERIFY(typed);
    // The address came from the dialog's transfer, so this shows that the property window passed
    // its target on.
    QCOMPARE(address, RemoteOne);
    QVERIFY2(log.contains(QStringLiteral("升级完成")), qPrintable(log));
    QCOMPARE(readAll(firmwareOut), image);
}

void TestUpgradeSim::lostRepliesRetried()
{
    // The fixed seed goes with the drop rate of 0.15, which asks the simulator to lose some of its
    // replies.
    QVERIFY2(line->open({"--model", "HR17", "--remotes", "1", "--chunk-size", "128", "--drop", "0.15",
                         "--seed", "7", "--firmware-out", firmwareOut}), qPrintable(line->error()));
    DlgUpgrade dialog(serial(), RemoteOne);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QByteArray image = randomImage(6000, 2);
    QVERIFY(typeFile(&dialog, writeImage(image)));
    // Starts counting before the first run, so the timeouts of all runs are included.
    QSignalSpy timeouts(serial(), &MSerial::serialTimeout);
    QVERIFY2(runUntilDone(&dialog, 6), qPrintable(logOf(&dialog)));
    // Counts only the timeouts reported for command 0x1D; each comparison adds 1 or 0. With a
    // count of zero the test would have passed without any retry taking place, so the check below
    // demands at least one.
    int chunkTimeouts = 0;
    for (const QList<QVariant> &args : qAsConst(timeouts))
        chunkTimeouts += args.first().toInt() == 0x1D;
    QVERIFY(chunkTimeouts > 0);
    QCOMPARE(readAll(firmwareOut), image);
}

void TestUpgradeSim::pauseAndResume()
{
    QVERIFY2(line->open({"--model", "HR17", "--remotes", "1", "--chunk-size", "64", "--baud", "115200",
                         "--firmware-out", firmwareOut}), qPrintable(line->error()));
    DlgUpgrade dialog(serial(), RemoteOne);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QByteArray image = randomImage(4000, 4);
    QVERIFY(typeFile(&dialog, writeImage(image)));
    // Collects the index that the module names in each normal reply to 0x1C. It sits in bytes 4
    // and 5 with the high byte first: 00 05 becomes "0005" and then 5. Making the dialog the
    // context object ends the connection together with the dialog.
    QList<int> startIndexes;
    connect(serial(), &MSerial::serialFrame, &dialog, [&startIndexes](const FrameProtocol &fp) {
        if (fp.cmd == 0x1C && fp.kind() == FrameProtocol::KindNormalResponse)
            startIndexes << fp.data.mid(4, 2).toHex().toInt(nullptr, 16);
    });

    QPushButton *button = runButton(&dialog);
    QTest::mouseClick(button, Qt::LeftButton);
    // Lets some chunks through first, so that resuming must start at an index other than 0. The
    // 4000 bytes make 63 chunks of 64, which leaves plenty to come.
    QVERIFY(QTest::qWaitFor([&] { return dialog.transfer()->currentIndex() >= 5; }, RunTimeoutMs));
    QCOMPARE(button->text(), QStringLiteral("停止"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("继续"));
    QTest::qWait(2 * ReplyTimeoutMs); // the chunk in flight is answered, nothing follows
    // Read only after the wait, because the reply still under way at the pause may move the index
    // on by one.
    const int pausedAt = dialog.transfer()->currentIndex();
    QCOMPARE(dialog.transfer()->state(), FirmwareUpgrade::Paused);
    // The transfer is incomplete, so the simulator must not have written an image yet.
    QVERIFY(!QFile::exists(firmwareOut));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return runOver(&dialog); }, RunTimeoutMs));
    QVERIFY2(logOf(&dialog).contains(QStringLiteral("升级完成")), qPrintable(logOf(&dialog)));
    // The module named where to go on: the chunk after the last one it got.
    QCOMPARE(startIndexes, (QList<int>{0, pausedAt}));
    QCOMPARE(readAll(firmwareOut), image);
}

void TestUpgradeSim::unplugThenRunAgain()
{
    // The line is dropped early in a transfer that needs 79 chunks.
    QVERIFY2(line->open({"--model", "HR17", "--remotes", "1", "--chunk-size", "64", "--disconnect-after", "20",
                         "--firmware-out", firmwareOut}), qPrintable(line->error()));
    DlgUpgrade dialog(serial(), RemoteOne);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QByteArray image = randomImage(5000, 3);
    QVERIFY(typeFile(&dialog, writeImage(image)));

    // The line goes in the middle of the transfer: the run ends with a message.
    QSignalSpy lineLost(serial(), &MSerial::serialAsyncError);
    QTest::mouseClick(runButton(&dialog), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return runOver(&dialog); }, RunTimeoutMs));
    const QString failed = logOf(&dialog);
    // Guards against a false success: neither the message nor the output file may suggest a
    // finished upgrade.
    QVERIFY2(!failed.contains(QStringLiteral("升级完成")), qPrintable(failed));
    QVERIFY(!QFile::exists(firmwareOut));
    // Said in words, with the chunk reached; the bar stays where the run stopped.
    QVERIFY2(failed.contains(QStringLiteral("升级失败：串口连接已断开")), qPrintable(failed));
    QVERIFY2(failed.contains(QStringLiteral("模块已确认")), qPrintable(failed));
    ProgressBar *bar = barOf(&dialog);
    // A maximum above zero shows that the transfer had really begun; without it the comparison
    // below would say nothing about progress.
    QVERIFY(bar->maximum() > 0);
    QVERIFY2(bar->value() < bar->maximum(), qPrintable(QString::number(bar->value())));
    const int stoppedAt = bar->value();

    // 升级 again before reconnecting: the failure stays, with what to do added below it.
    QVERIFY(QTest::qWaitFor([&] { return !lineLost.isEmpty(); }, 10000));
    QVERIFY(QTest::qWaitFor([&] { return !serial()->isOpen(); }, 10000));
    // The refusal comes within the click itself, so the log can be read straight away.
    QTest::mouseClick(runButton(&dialog), Qt::LeftButton);
    const QString again = logOf(&dialog);
    QVERIFY2(again.startsWith(failed), qPrintable(again));
    QVERIFY2(again.contains(QStringLiteral("升级失败：串口没打开。请先在设备列表中连接串口")), qPrintable(again));
    QCOMPARE(bar->value(), stoppedAt);
    QVERIFY(runOver(&dialog));

    // Plugged in again: the operator reconnects and runs the upgrade once more.
    line->close();
    // The same session object is opened again, this time without the option that drops the line.
    QVERIFY2(line->open({"--model", "HR17", "--remotes", "1", "--chunk-size", "64",
                         "--firmware-out", firmwareOut}), qPrintable(line->error()));
    // A single run has to be enough on an undisturbed line.
    QVERIFY2(runUntilDone(&dialog, 1), qPrintable(logOf(&dialog)));
    QCOMPARE(readAll(firmwareOut), image);
    // 5000 bytes in 64-byte chunks.
    QVERIFY2(logOf(&dialog).contains(QStringLiteral("升级完成：5000字节，79包，用时")), qPrintable(logOf(&dialog)));
    // Retries are counted for this run alone; nothing may carry over from the one that failed.
    QVERIFY2(logOf(&dialog).contains(QStringLiteral("重试0次")), qPrintable(logOf(&dialog)));
    QCOMPARE(bar->value(), bar->maximum());
}

void TestUpgradeSim::refusedEmptyImage()
{
    QVERIFY2(line->open({"--model", "HR17", "--remotes", "1", "--firmware-out", firmwareOut}),
             qPrintable(line->error()));
    DlgUpgrade dialog(serial(), RemoteOne);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(typeFile(&dialog, writeImage(QByteArray())));
    QTest::mouseClick(runButton(&dialog), Qt::LeftButton);
    // The button is already at rest before the run, so its state alone proves nothing. Text in the
    // log shows that the press was dealt with.
    QVERIFY(QTest::qWaitFor([&] { return runOver(&dialog) && !logOf(&dialog).isEmpty(); }, RunTimeoutMs));
    const QString log = logOf(&dialog);
    QVERIFY2(log.contains(QStringLiteral("升级失败：")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("未开始传输")), qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("升级完成")), qPrintable(log));
    ProgressBar *bar = barOf(&dialog);
    // The bar must not look full. With a maximum of 0 the first comparison cannot hold, so that
    // case is accepted separately.
    QVERIFY2(bar->value() < bar->maximum() || bar->maximum() == 0, qPrintable(QString::number(bar->value())));
    QVERIFY(!QFile::exists(firmwareOut));
}

int main(int argc, char **argv)
{
    // Declared before the application, so that the configuration copy is ready when it starts and
    // is removed only after it has gone.
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestUpgradeSim test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UpgradeSim.moc"
