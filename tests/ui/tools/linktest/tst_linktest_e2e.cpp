// The link test as the operator runs it: the main window against the simulator, the remote
// modules found by the device list's search, the test dialog opened from the tool bar.
#include "AbstractAddRemoteDevice.h"
#include "AbstractTestModel.h"
#include "Application.h"
#include "DeviceListWidget.h"
#include "DlgTest.h"
#include "FrameProtocolParser.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "SerialData.h"
#include "SerialSettings.h"
#include "SimProcess.h"
#include "TestDialogDriver.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace TestDialogDriver;

namespace {
// Upper bound for connecting, closing and clearing dialogs. The QTRY macros poll and go on as soon
// as the condition holds, so a passing run does not wait this long.
constexpr int WaitMs = 10000;
constexpr int SearchWaitMs = 15000;

// Payloads of the echo frames the program sent, from the traffic reports.
QList<QByteArray> sentEchoData(const QSignalSpy &traffic)
{
    QList<QByteArray> data;
    // The parser sees one report at a time, so a frame counts only when a single report holds all
    // of it.
    for (const QList<QVariant> &arguments : traffic) {
        const SerialData chunk = arguments.first().value<SerialData>();
        // An echo answer carries the same payload back, so received chunks must be left out or
        // each payload could be counted twice.
        if (chunk.direction != SerialData::Sent)
            continue;
        FrameProtocolParser parser(chunk.data);
        // Chunks that do not parse and frames of other commands are skipped silently. The result
        // holds the echo payloads alone, in sending order.
        if (parser.error() == FrameProtocolParser::NoError && parser.frame().cmd == 0x10)
            data << parser.frame().data;
    }
    return data;
}
}

// The simulator, main window and device list are set up once and shared by the tests, which Qt
// Test runs in the order the slots are declared. The dialog also keeps its settings between
// openings, so a test can meet what an earlier one left behind. Moving a slot can therefore change
// a later test's starting state.
class TestLinkTestE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void formFollowsTheMode();
    void rssiRunCountsThreeFrames();
    void payloadEchoIsAcknowledgedAndReceived();
    void setupIsKeptForTheNextOpening();
    // Before a file is chosen: the dialog keeps the chosen file for later openings.
    void noFileChosen();
    void fileIsSentInChunks();
    void stopInTheMiddle();
    void nothingToSendLeavesStartEnabled();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    // Opens the dialog from the tool bar, runs script in it and closes it.
    bool withDialog(std::function<void(DlgTest *)> script);

    SimProcess sim;
    // Created in initTestCase and deleted in cleanupTestCase, because it needs the Application and
    // its port.
    MainWidget *window = nullptr;
    // Found inside the window and destroyed with it, so it is not deleted separately and must not
    // be used after the window is gone.
    DeviceListWidget *devices = nullptr;
    // Holds the file sent by fileIsSentInChunks. As a member it outlasts that test, so the path
    // the dialog remembers still exists at later openings.
    QTemporaryDir dir;
};

void TestLinkTestE2e::initTestCase()
{
    // Otherwise closing the last visible window could ask the application to quit while tests are
    // still to come.
    qApp->setQuitOnLastWindowClosed(false);
    window = new MainWidget(serial());
    window->show();
    devices = window->findChild<DeviceListWidget *>();
    QVERIFY(devices);
    // Later checks count on exactly two remotes, for example entry 1 of the device box. The model
    // name reappears in the entry texts, and the seed is fixed.
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("HR17"), QStringLiteral("--remotes"),
                        QStringLiteral("2"), QStringLiteral("--seed"), QStringLiteral("5")}),
             qPrintable(sim.errorText()));
    SerialSettings settings;
    settings.portName = sim.portPath();
    serial()->open(settings);
    // The local device shows up some time after the port is opened, so the search must wait for
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(devices->hasLocalDevice(), WaitMs);

    // The remotes come into the list as the operator adds them: search, then "添加全部".
    ModalAnswer::MessageBoxSeen added;
    // The script is registered before the dialog is opened, because it has to run while the call
    // below is still inside the modal dialog.
    ModalAnswer::onModal<AbstractAddRemoteDevice>([&added](AbstractAddRemoteDevice *search) {
        // A failing QTRY or QVERIFY returns from the lambda at once. The guard closes the dialog
        // on that path too, so the modal call can return.
        auto closeIt = qScopeGuard([search] { search->close(); });
        click(search, "search");
        QTRY_VERIFY_WITH_TIMEOUT(!search->isSearching(), SearchWaitMs);
        // The answer is prepared before the click that brings up the message box. The box text is
        // stored in added and checked after the dialog has closed.
        ModalAnswer::answerMessageBox(&added);
        click(search, "addAll");
    });
    devices->on_deviceListAdd_clicked();
    QCOMPARE(added.text, QStringLiteral("增加2个设备。"));
    QCOMPARE(devices->remoteShortAddresses().size(), 2);
}

void TestLinkTestE2e::cleanupTestCase()
{
    // The window was built on the port, so it goes first, while the port still exists and is open.
    delete window;
    serial()->close();
    // Closing may finish later than the call. The simulator is stopped only after the port reports
    // closed, so its end of the line stays up until then.
    QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), WaitMs);
    sim.stop();
}

void TestLinkTestE2e::cleanup()
{
    // A test that failed before its dialog appeared can leave a prepared answer behind, which
    // would then act on a dialog of the next test.
    ModalAnswer::cancelPending();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), WaitMs);
}

// Returns true when the script ran and the dialog is gone afterwards. A failed check inside the
// script leaves only the script: Qt Test records the failure, but the return value does not show
// it, and the calling test goes on after its QVERIFY.
bool TestLinkTestE2e::withDialog(std::function<void(DlgTest *)> script)
{
    bool ran = false;
    // Registered before the click, since the script runs inside the dialog's own event loop.
    // Capturing ran by reference works because this function is still waiting in the click at that
    // time.
    ModalAnswer::onModal<DlgTest>([&ran, script](DlgTest *dialog) {
        ran = true;
        // Closes the dialog however the script ends. Without it, a check that fails half way would
        // leave the dialog open and the click below would not return.
        auto closeIt = qScopeGuard([dialog] { dialog->close(); });
        script(dialog);
    });
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("ToolBar"))->findChild<QToolButton *>(QStringLiteral("test")),
                      Qt::LeftButton);
    // Nothing of the dialog outlives it.
    return ran && window->findChildren<DlgTest *>().isEmpty();
}

void TestLinkTestE2e::formFollowsTheMode()
{
    const QList<QByteArray> remotes = devices->remoteShortAddresses();
    QVERIFY(withDialog([&](DlgTest *d) {
        QCOMPARE(d->title(), QStringLiteral("测试"));
        QCOMPARE(d->size(), QSize(500, 600));
        auto *entries = child<QComboBox>(d, "remoteDevices");
        QCOMPARE(entries->count(), 2);
        // The entry reads model name, space, 0x and the address in lower-case hex: address bytes
        // 1a 2b give "HR17 0x1a2b".
        QCOMPARE(entries->itemText(0), QStringLiteral("HR17 0x") + QString::fromLatin1(remotes.at(0).toHex()));
        // The entry's data holds the raw address bytes, in the same order as the device list.
        QCOMPARE(entries->itemData(1).toByteArray(), remotes.at(1));

        auto *data = child<QFrame>(d, "sendDataSetting");
        auto *file = child<QFrame>(d, "sendFileSetting");
        // Checked before a mode is chosen, so it depends on the dialog opening in entry 0. Modes
        // chosen by other tests are remembered, which is why this test runs first.
        QVERIFY(!data->isVisible());
        QVERIFY(!file->isVisible());
        choose(d, "testModel", 1);
        QVERIFY(data->isVisible());
        QVERIFY(!file->isVisible());
        choose(d, "testModel", 2);
        QVERIFY(!data->isVisible());
        QVERIFY(file->isVisible());
        // In file mode the size of the file decides how many frames are sent, so both the count
        // and cyclic sending are switched off.
        QVERIFY(!child<QWidget>(d, "sendWayInterval")->isEnabled());
        QVERIFY(!child<QWidget>(d, "radioSendCycle")->isEnabled());
        // Going back to the data mode must enable the count again, not only swap the panels.
        choose(d, "testModel", 1);
        QVERIFY(child<QWidget>(d, "sendWayInterval")->isEnabled());

        // Hex is regrouped as it is typed and its bytes counted.
        auto *hex = child<QLineEdit>(d, "loadDataHex");
        QWidget *focus = focusAfterClick(hex);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, QStringLiteral("1122"));
        QCOMPARE(hex->text(), QStringLiteral("11 22"));
        QCOMPARE(text(d, "loadDataCount"), QStringLiteral("2bytes"));
        // Pasted hex keeps its bytes: prefixes dropped, a lone digit is a byte.
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        // The text splits at the commas into 0x11, 0x2 and 3, which become 11, 02 and 03. Joining
        // the digits first would give 1123, two bytes instead of three. The clipboard content is
        // replaced.
        QApplication::clipboard()->setText(QStringLiteral("0x11,0x2,3"));
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(hex->text(), QStringLiteral("11 02 03"));
        QCOMPARE(text(d, "loadDataCount"), QStringLiteral("3bytes"));

        // Cyclic sending has no fixed number of frames, so the count is disabled. The choice stays
        // for the next opening.
        click(d, "radioSendCycle");
        QVERIFY(!child<QWidget>(d, "sendWayInterval")->isEnabled());
    }));
}

void TestLinkTestE2e::rssiRunCountsThreeFrames()
{
    QVERIFY(withDialog([&](DlgTest *d) {
        choose(d, "testModel", 0);
        click(d, "radioSendWayInterval"); // the last opening chose cyclic sending
        typeValue(d, "sendWayInterval", 3);
        typeValue(d, "sendDelay", 50);
        click(d, "start");
        // Start is disabled for as long as a run lasts, which makes its return the sign that the
        // run has ended. The waits below rely on that.
        QVERIFY(!startEnabled(d));
        // The signal mode has no count of acknowledged frames but does have a remote curve to
        // hide. The payload test checks the opposite.
        QVERIFY(!child<QWidget>(d, "sendSuccessCount")->isVisible());
        QVERIFY(child<QWidget>(d, "checkBoxRemoteRssi")->isVisible());
        // The local curve can be hidden while the test runs.
        click(d, "checkBoxLocalRssi");
        QVERIFY(!d->plot()->curve(0)->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(startEnabled(d), RunWaitMs);

        QCOMPARE(text(d, "sendPacketCount"), QStringLiteral("发送包数:3"));
        QCOMPARE(text(d, "receviePacketCount"), QStringLiteral("接收包数:3"));
        QCOMPARE(text(d, "success"), QStringLiteral("成功率:100.00%"));
        QCOMPARE(d->model()->sentCount(), 3);
        // Curves 0, 1 and 2 are local signal, remote signal and success rate, each with one sample
        // per frame. The local curve is hidden by now and must still have collected its three.
        for (int curve = 0; curve < 3; ++curve)
            QCOMPARE(samples(d, curve), size_t(3));
        // The simulator's signal strengths, on the axis that follows them.
        for (int curve = 0; curve < 2; ++curve) {
            const double rssi = d->plot()->curve(curve)->sample(0).y();
            QVERIFY2(rssi >= -100 && rssi <= -20, qPrintable(QString::number(rssi)));
        }
        // A loss is plotted far below the real signals and pulls the lower end to -128. A higher
        // bound shows that the axis was fitted to real answers only.
        QVERIFY(d->plot()->axisScaleDiv(QwtPlot::yLeft).lowerBound() > -128);

        // Nothing lost, and the signal figures are those of the curves.
        QCOMPARE(text(d, "loss"), QStringLiteral("丢包：0（0.00%）"));
        const char *labels[] = {"localRssiSummary", "remoteRssiSummary"};
        const QString names[] = {QStringLiteral("本地信号"), QStringLiteral("远程信号")};
        for (int curve = 0; curve < 2; ++curve) {
            double sum = 0;
            // The start values lie outside the range of signal strengths, so the first sample
            // replaces both.
            double low = 1000;
            double high = -1000;
            for (size_t i = 0; i < samples(d, curve); ++i) {
                const double y = d->plot()->curve(curve)->sample(int(i)).y();
                sum += y;
                low = qMin(low, y);
                high = qMax(high, y);
            }
            // The average has one decimal, the extremes are printed as they are: -60, -61 and -63
            // give average -61.3, lowest -63 and highest -60. Dividing by 3 relies on the sample
            // count checked above.
            QCOMPARE(text(d, labels[curve]), QStringLiteral("%1：\n平均%2\n最小%3 最大%4")
                                                 .arg(names[curve])
                                                 .arg(sum / 3, 0, 'f', 1)
                                                 .arg(low)
                                                 .arg(high));
        }
    }));
}

void TestLinkTestE2e::payloadEchoIsAcknowledgedAndReceived()
{
    // The spy is created before the dialog opens so that it catches the first frame as well.
    QSignalSpy traffic(serial(), &MSerial::serialFrameData);
    QVERIFY(withDialog([&](DlgTest *d) {
        choose(d, "testModel", 1);
        click(d, "radioSendWayInterval");
        QWidget *focus = focusAfterClick(child<QLineEdit>(d, "loadDataHex"));
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, QStringLiteral("1122334455667788"));
        typeValue(d, "sendWayInterval", 3);
        typeValue(d, "sendDelay", 50);
        click(d, "start");
        QVERIFY(child<QWidget>(d, "sendSuccessCount")->isVisible());
        QVERIFY(!child<QWidget>(d, "checkBoxRemoteRssi")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(startEnabled(d), RunWaitMs);
        QCOMPARE(text(d, "sendPacketCount"), QStringLiteral("发送包数:3"));
        QCOMPARE(text(d, "sendSuccessCount"), QStringLiteral("发送成功:3"));
        QCOMPARE(text(d, "receviePacketCount"), QStringLiteral("接收包数:3"));
        QCOMPARE(text(d, "success"), QStringLiteral("成功率:100.00%"));
        // Echo answers add nothing to the remote signal curve, so it must stay empty.
        QCOMPARE(samples(d, 1), size_t(0));
    }));
    // The labels only show counts. This compares the bytes that went out on the port: the eight
    // typed bytes, three times, without the spaces the field puts between them.
    const QByteArray payload = QByteArray::fromHex("1122334455667788");
    QCOMPARE(sentEchoData(traffic), (QList<QByteArray>{payload, payload, payload}));
}

// What was set up is offered again at the next opening, the remote device included.
void TestLinkTestE2e::setupIsKeptForTheNextOpening()
{
    // Start is not pressed here, so closing the dialog alone must be enough to keep the values.
    QVERIFY(withDialog([&](DlgTest *d) {
        choose(d, "remoteDevices", 1);
        choose(d, "testModel", 1);
        typeValue(d, "sendWayInterval", 7);
        typeValue(d, "sendDelay", 300);
        typeValue(d, "receiveTimeout", 1500);
        QWidget *focus = focusAfterClick(child<QLineEdit>(d, "loadDataHex"));
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, QStringLiteral("aabb"));
    }));
    QVERIFY(withDialog([&](DlgTest *d) {
        QCOMPARE(child<QComboBox>(d, "remoteDevices")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(d, "testModel")->currentIndex(), 1);
        // The panel must fit the restored mode right at opening, without the mode being chosen
        // again.
        QVERIFY(child<QWidget>(d, "sendDataSetting")->isVisible());
        QCOMPARE(child<QSpinBox>(d, "sendWayInterval")->value(), 7);
        QCOMPARE(child<QSpinBox>(d, "sendDelay")->value(), 300);
        QCOMPARE(child<QSpinBox>(d, "receiveTimeout")->value(), 1500);
        QCOMPARE(child<QLineEdit>(d, "loadDataHex")->text(), QStringLiteral("aa bb"));
        QCOMPARE(text(d, "loadDataCount"), QStringLiteral("2bytes"));
        // Puts the first remote back, because the choice would otherwise carry over into the tests
        // that follow.
        choose(d, "remoteDevices", 0);
    }));
}

void TestLinkTestE2e::fileIsSentInChunks()
{
    QByteArray contents;
    // The bytes run from 255 down to 0 and then from 255 to 212, so every byte value occurs. A
    // lost, swapped or converted byte would show in the comparison at the end.
    for (int i = 0; i < 300; ++i)
        contents.append(char(255 - i % 256));
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // Closing writes out the buffered bytes before the dialog reads the file.
    file.close();

    QSignalSpy traffic(serial(), &MSerial::serialFrameData);
    QString fileDialogTitle;
    QVERIFY(withDialog([&](DlgTest *d) {
        choose(d, "testModel", 2);
        typeValue(d, "sendDelay", 50);
        // Prepared before the click, as the file dialog is answered while the click is still being
        // handled.
        ModalAnswer::answerFileDialog(path, &fileDialogTitle);
        click(d, "selectFile");
        QCOMPARE(child<QLineEdit>(d, "sendFilePath")->text(), path);
        click(d, "start");
        QTRY_VERIFY_WITH_TIMEOUT(startEnabled(d), RunWaitMs);
        // 300 bytes in chunks of 128 make two full frames and one of 44 bytes, so three in all.
        QCOMPARE(text(d, "sendPacketCount"), QStringLiteral("发送包数:3"));
        QCOMPARE(text(d, "receviePacketCount"), QStringLiteral("接收包数:3"));
    }));
    QCOMPARE(fileDialogTitle, QStringLiteral("Open File"));
    const QList<QByteArray> chunks = sentEchoData(traffic);
    QCOMPARE(chunks.size(), 3);
    QCOMPARE(chunks.at(0).size(), 128);
    QCOMPARE(chunks.at(1).size(), 128);
    QCOMPARE(chunks.at(2).size(), 44);
    // Joined in sending order, the chunks must give back the whole file.
    QCOMPARE(chunks.join(), contents);
}

void TestLinkTestE2e::stopInTheMiddle()
{
    QVERIFY(withDialog([&](DlgTest *d) {
        choose(d, "testModel", 0);
        // A cyclic run does not end by itself, so only the stop button can bring start back.
        click(d, "radioSendCycle");
        typeValue(d, "sendDelay", 100);
        click(d, "start");
        // Two frames prove that the run is under way before it is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(d->model()->sentCount() >= 2, RunWaitMs);
        click(d, "stop");
        // Checked without waiting: start must be available as soon as the stop click has been
        // handled.
        QVERIFY(startEnabled(d));
        // The frame on its way may still be answered; after that the counters stand still.
        QTest::qWait(500);
        const QString sent = text(d, "sendPacketCount");
        const QString received = text(d, "receviePacketCount");
        // Five times the send delay of 100 ms, long enough for a run that is still going to move
        // the counters.
        QTest::qWait(500);
        QCOMPARE(text(d, "sendPacketCount"), sent);
        QCOMPARE(text(d, "receviePacketCount"), received);
        QVERIFY(sent != QStringLiteral("发送包数:0"));
        QVERIFY(samples(d, 0) >= 2);
    }));
}

void TestLinkTestE2e::nothingToSendLeavesStartEnabled()
{
    QVERIFY(withDialog([&](DlgTest *d) {
        choose(d, "testModel", 0);
        // The test before chose cyclic sending, in which the count of zero would play no part.
        click(d, "radioSendWayInterval");
        typeValue(d, "sendWayInterval", 0);
        click(d, "start");
        QVERIFY(startEnabled(d));
        QCOMPARE(text(d, "sendPacketCount"), QStringLiteral("发送包数:0"));
        // With nothing sent, the rate must read 0.00% and not the result of dividing by zero.
        QCOMPARE(text(d, "success"), QStringLiteral("成功率:0.00%"));
        // Gives a frame sent late by a timer the chance to appear before the count is checked.
        QTest::qWait(300);
        QCOMPARE(d->model()->sentCount(), 0);
    }));
}

void TestLinkTestE2e::noFileChosen()
{
    ModalAnswer::MessageBoxSeen box;
    QVERIFY(withDialog([&](DlgTest *d) {
        choose(d, "testModel", 2);
        // The message box comes up during the start click, so its answer must be ready. Once the
        // click returns, the box has been dealt with and start must still be enabled.
        ModalAnswer::answerMessageBox(&box);
        click(d, "start");
        QVERIFY(startEnabled(d));
    }));
    // Compared after the dialog has closed; if no box had appeared, these texts would not match.
    QCOMPARE(box.title, QStringLiteral("错误"));
    QCOMPARE(box.text, QStringLiteral("请选择测试发送文件！"));
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // The configuration copy is put in place before the Application is constructed. The directory
    // is declared first and so removed last, after the test and the application are gone.
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestLinkTestE2e test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linktest_e2e.moc"
