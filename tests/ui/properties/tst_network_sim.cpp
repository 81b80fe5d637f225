// HR17's network dialog against airlink-sim, opened from the window's "network" button:
// the first read, the per-field reads and writes, checked by reading the module back.

#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DialogAnswerer.h"
#include "ModelRegistry.h"
#include "SimSession.h"
#include "TestEnv.h"
#include "Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Reply time-out of the facade on the simulator.
constexpr int ReplyTimeoutMs = TestEnv::ReplyTimeoutMs;

// The commands of the three settings, used to prepare the module and read it back without going
// through the dialog.
constexpr quint8 DeviceType = 0x0b;
constexpr quint8 Network = 0x26;
constexpr quint8 JoinTime = 0x29;

// A combo box reports -1 when nothing is selected, so -2 marks fields that were never read from a
// dialog.
struct Fields {
    int deviceType = -2;
    int network = -2;
    QString join;
};

// The dialog's widgets, while it is open.
class NetworkForm
{
public:
    explicit NetworkForm(QWidget *dialog) : dlg(dialog) {}
    // An unknown name gives null and the callers use the result unchecked, so the names must match
    // the form's object names.
    QComboBox *box(const char *name) const { return dlg->findChild<QComboBox *>(QLatin1String(name)); }
    void click(const char *name) const { dlg->findChild<QPushButton *>(QLatin1String(name))->click(); }
    // Returns copies, which can still be compared after the dialog has closed.
    Fields fields() const
    {
        return {box("deviceType")->currentIndex(), box("network")->currentIndex(),
                box("allowJoinNetwork")->currentText()};
    }
    void typeJoinTime(const QString &text) const
    {
        // Goes through the box's line edit, as a user's typing does, so the text need not be one
        // of the items.
        retype(box("allowJoinNetwork")->lineEdit(), text);
    }

private:
    // Not owned, and valid only while the dialog is open; a form must not be kept beyond the
    // action it was passed to.
    QWidget *dlg;
};

// The data is given as hex digits: write(JoinTime, "00012345") carries the four bytes 00 01 23 45.
FrameProtocol write(quint8 cmd, const QByteArray &hex)
{
    FrameProtocol fp = FrameProtocol::writeRequest(cmd);
    fp.data = QByteArray::fromHex(hex);
    return fp;
}

} // namespace

// Every test follows the same path. It sets the module directly over the session, opens the dialog
// with withDialog() and acts on its widgets, then reads the module back once the dialog is closed.
// That last read shows what was really stored, whatever the boxes say. The answerer meanwhile
// records the titles of the read and write runs and the message boxes, which shows whether a click
// led to any traffic.
class TestNetworkSim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readsAndWritesEachSetting();
    void joinTimeWritten_data();
    void joinTimeWritten();
    void unknownValueIsNotWrittenBack();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    // Presses "network" and, once the dialog has read the device, runs action on it and
    // closes it through its title bar. Returns the fields as they were after the first read.
    Fields withDialog(const std::function<void(const NetworkForm &)> &action);

    SimSession *line = nullptr;
    std::unique_ptr<AbstractPropertyWin> win;
    DialogAnswerer *op = nullptr;
};

// One call is enough for the run, as every test uses the same model.
void TestNetworkSim::initTestCase()
{
    Application::instance()->core()->setMessageModel(Application::productFromName("HR17"));
}

void TestNetworkSim::init()
{
    line = new SimSession(serial(), ReplyTimeoutMs);
    QVERIFY2(line->open({"--model", "HR17", "--remotes", "0"}), qPrintable(line->error()));
    // The registry builds the window by product, as its own factory. If the result is no
    // AbstractPropertyWin, the cast gives null and the check below stops the test.
    win.reset(qobject_cast<AbstractPropertyWin *>(
        ModelRegistry::createWidget(ModelRegistry::PropertyWindows, serial(), Application::productFromName("HR17"))));
    QVERIFY(win);
    op = new DialogAnswerer;
}

// The reverse of init(): the window works on the session's serial line and has to go before it.
void TestNetworkSim::cleanup()
{
    delete op;
    win.reset();
    delete line;
}

Fields TestNetworkSim::withDialog(const std::function<void(const NetworkForm &)> &action)
{
    Fields first;
    bool ran = false;
    // Queued before the button is clicked, because that click does not return while the dialog is
    // open. The timer fires inside the dialog's own event loop, and the locals captured by
    // reference are still alive then.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = nullptr;
        // Both conditions are needed. The dialog can be on top before its first read has started,
        // and the title is recorded while the read's own window may still cover it. Together they
        // mean that the read has come and gone.
        const bool ready = QTest::qWaitFor([&] {
            dialog = QApplication::activeModalWidget();
            return dialog && dialog->inherits("DlgNetwork") && op->runnerTitles().contains(QStringLiteral("读取属性"));
        }, 10000);
        if (!ready)
            return;
        const NetworkForm form(dialog);
        first = form.fields();
        action(form);
        ran = true;
        // Ends the dialog's event loop, which lets the click on "network" below return.
        dialog->findChild<QToolButton *>(QStringLiteral("close"))->click();
    });
    win->findChild<QToolButton *>(QStringLiteral("network"))->click();
    // QVERIFY cannot be used in a function that returns a value. The fields keep their -2 instead,
    // and the caller's comparisons fail.
    if (!ran)
        qWarning("the network dialog never finished its first read");
    return first;
}

void TestNetworkSim::readsAndWritesEachSetting()
{
    // Confirms the module's starting device type. The two writes after it move the other settings
    // to values the test can recognise in the boxes.
    QCOMPARE(line->read(DeviceType), QByteArray::fromHex("00"));
    QCOMPARE(line->exchange(write(Network, "01")).kind(), quint8(FrameProtocol::KindNormalResponse));
    QCOMPARE(line->exchange(write(JoinTime, "00012345")).kind(), quint8(FrameProtocol::KindNormalResponse));

    Fields afterSets;
    Fields afterNetworkGet;
    const Fields first = withDialog([&](const NetworkForm &form) {
        form.box("deviceType")->setCurrentIndex(2);
        form.click("deviceTypeSet");
        form.box("network")->setCurrentIndex(0);
        form.click("networkSet");
        form.typeJoinTime(QStringLiteral("0x2710"));
        form.click("allowJoinNetworkSet");
        // Taken before the module is changed behind the dialog's back below.
        afterSets = form.fields();

        // "获取" reads its own setting only: the other fields keep what was typed.
        line->exchange(write(Network, "01"));
        // The module now holds 3 while the box is put on 1, and 10000 while "5" is typed. If the
        // network's read fetched everything, those two boxes would change as well.
        line->exchange(write(DeviceType, "03"));
        form.box("deviceType")->setCurrentIndex(1);
        form.typeJoinTime(QStringLiteral("5"));
        form.click("networkGet");
        afterNetworkGet = form.fields();
    });

    QCOMPARE(first.deviceType, 0);
    QCOMPARE(first.network, 1);
    QCOMPARE(first.join, QStringLiteral("74565")); // 0x00012345
    QCOMPARE(afterSets.deviceType, 2);
    QCOMPARE(afterSets.network, 0);
    QCOMPARE(afterNetworkGet.network, 1);
    QCOMPARE(afterNetworkGet.deviceType, 1);
    QCOMPARE(afterNetworkGet.join, QStringLiteral("5"));
    // The first read, one write for each of the three "Set" clicks, and the single read of
    // "networkGet".
    QCOMPARE(op->runnerTitles(), (QStringList{"读取属性", "写入属性", "写入属性", "写入属性", "读取属性"}));
    QVERIFY(op->messages().isEmpty());

    // 3 comes from the direct write; the 1 selected in the box was never sent. Likewise the join
    // time is still 0x2710 and not the typed 5.
    QCOMPARE(line->read(DeviceType), QByteArray::fromHex("03"));
    QCOMPARE(line->read(Network), QByteArray::fromHex("01"));
    QCOMPARE(line->read(JoinTime), QByteArray::fromHex("00002710"));
}

void TestNetworkSim::joinTimeWritten_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored"); // empty: refused, nothing sent

    QTest::newRow("hexadecimal") << "0x2710" << QByteArray("00002710");
    QTest::newRow("octal") << "010" << QByteArray("00000008");
    // 65536 is 0x10000, so the 1 must land in the second of the four bytes, which fixes the byte
    // order.
    QTest::newRow("decimal") << "65536" << QByteArray("00010000");
    QTest::newRow("largest") << "4294967295" << QByteArray("ffffffff");
    // Zero is a valid time. Its expected text is eight digits long, so it is not mistaken for the
    // empty mark of a refusal.
    QTest::newRow("zero") << "0" << QByteArray("00000000");
    QTest::newRow("hex digits without prefix") << "12ab" << QByteArray();
    QTest::newRow("out of range") << "4294967296" << QByteArray();
    QTest::newRow("negative") << "-5" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
}

void TestNetworkSim::joinTimeWritten()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    // Hex digits for 7, a value no row writes, so a setting left alone differs from every one that
    // was stored.
    const QByteArray before("00000007");
    QCOMPARE(line->exchange(write(JoinTime, before)).kind(), quint8(FrameProtocol::KindNormalResponse));

    const Fields first = withDialog([&](const NetworkForm &form) {
        form.typeJoinTime(typed);
        form.click("allowJoinNetworkSet");
    });
    QCOMPARE(first.join, QStringLiteral("7"));
    // A refused text brings up one message and no write run, and the module keeps its 7.
    if (stored.isEmpty()) {
        QCOMPARE(op->messages(), QStringList{QStringLiteral("请输入正确值!0~0xffffffff,可以10、16进制。")});
        QCOMPARE(op->runnerTitles(), QStringList{"读取属性"});
        QCOMPARE(line->read(JoinTime), QByteArray::fromHex(before));
    } else {
        QVERIFY(op->messages().isEmpty());
        QCOMPARE(op->runnerTitles(), (QStringList{"读取属性", "写入属性"}));
        QCOMPARE(line->read(JoinTime), QByteArray::fromHex(stored));
    }
}

void TestNetworkSim::unknownValueIsNotWrittenBack()
{
    // A device type the dialog has no item for leaves the box empty; "设置" then has no value
    // to send and must not turn the empty selection into the first item.
    QCOMPARE(line->exchange(write(DeviceType, "07")).kind(), quint8(FrameProtocol::KindNormalResponse));
    // Clicks "Set" without touching the box, so the selection is whatever the first read left
    // there.
    const Fields first = withDialog([&](const NetworkForm &form) { form.click("deviceTypeSet"); });
    QCOMPARE(first.deviceType, -1);
    QCOMPARE(op->messages(), QStringList{QStringLiteral("请先选择要设置的值！")});
    QCOMPARE(op->runnerTitles(), QStringList{"读取属性"});
    // The module keeps the value the dialog could not show.
    QCOMPARE(line->read(DeviceType), QByteArray::fromHex("07"));
}

// As locals go in reverse order, the directory with the configuration is removed only after the
// application has ended.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestNetworkSim test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_network_sim.moc"
