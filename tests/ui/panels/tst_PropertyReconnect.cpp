// The property window across a lost line, in the main window against the module simulator:
// the port goes away while a save is under way and comes back, the device list reads the
// local module again and the panel replaces the window while the save's dialog is still up.
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DeviceListWidget.h"
#include "DialogSetting.h"
#include "DlgMultiCmds.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "PropertySetWidget.h"
#include "PropertyWidget.h"
#include "PtyPort.h"
#include "SerialSettings.h"
#include "SimProcess.h"
#include "TestEnv.h"
#include "Typing.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using ModalAnswer::MessageBoxSeen;

namespace {
constexpr int WaitMs = TestEnv::WaitMs;

// A slow module: the second write is still out when the line goes.
const QStringList SimArgs{QStringLiteral("--model"), QStringLiteral("HR17"), QStringLiteral("--remotes"),
                          QStringLiteral("0"), QStringLiteral("--latency"), QStringLiteral("1000")};

QLineEdit *editorShowing(AbstractPropertyWin *window, const QString &text)
{
    for (QLineEdit *edit : window->baseTree()->findChildren<QLineEdit *>()) {
        if (edit->text() == text)
            return edit;
    }
    return nullptr;
}

QString boxText(QWidget *box)
{
    auto *label = box->findChild<QLabel *>(QStringLiteral("label"));
    return label ? label->text() : QString();
}
}

class TestPropertyReconnect : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void reconnectWhileSaving_data();
    void reconnectWhileSaving();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    AbstractPropertyWin *win() const { return panel->propertyWindow(); }
    // Connects as the operator does: the connect button, the port dialog with its reconnect
    // box set as wanted; true once the local module fills the property window.
    bool connectPort(bool automatic);

    SimProcess sim;
    MainWidget *mainWidget = nullptr;
    DeviceListWidget *devices = nullptr;
    PropertySetWidget *panel = nullptr;
};

void TestPropertyReconnect::cleanup()
{
    ModalAnswer::cancelPending();
    delete mainWidget;
    mainWidget = nullptr;
    serial()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), WaitMs);
    sim.stop();
    Application::instance()->setValue(Application::AutoReconnectKey, false);
}

bool TestPropertyReconnect::connectPort(bool automatic)
{
    mainWidget = new MainWidget(serial());
    mainWidget->show();
    devices = mainWidget->findChild<DeviceListWidget *>();
    if (!devices || !QTest::qWaitFor([this] { return (panel = mainWidget->findChild<PropertySetWidget *>()); }, WaitMs))
        return false;

    DialogSetting::setExtraPorts({sim.portPath()});
    SerialSettings settings;
    settings.portName = sim.portPath();
    Application::instance()->setValue(Application::SerialSettingsKey, QVariant::fromValue(settings));
    bool chosen = false;
    ModalAnswer::onModal<DialogSetting>([&chosen, automatic](DialogSetting *dialog) {
        chosen = dialog->settings().portName == dialog->extraPorts().value(0);
        auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("autoReconnect"));
        if (box && box->isChecked() != automatic)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("connect")), Qt::LeftButton);
    });
    QTest::mouseClick(devices->findChild<QToolButton *>(QStringLiteral("connectSerial")), Qt::LeftButton);
    if (!chosen)
        return false;
    return QTest::qWaitFor([this] {
        return win()->inherits("Hr17PropertyWin") && win()->isEnabled() && !QApplication::activeModalWidget();
    }, WaitMs);
}

void TestPropertyReconnect::reconnectWhileSaving_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::newRow("reconnect asked") << false;
    QTest::newRow("reconnect on its own") << true;
}

void TestPropertyReconnect::reconnectWhileSaving()
{
    QFETCH(bool, automatic);
    QVERIFY2(sim.start(SimArgs), qPrintable(sim.errorText()));
    QVERIFY(connectPort(automatic));
    QCOMPARE(Application::instance()->value(Application::AutoReconnectKey).toBool(), automatic);

    // Two properties edited.
    const QPointer<AbstractPropertyWin> before = win();
    QLineEdit *name = editorShowing(before, QStringLiteral("HR17-Node"));
    QLineEdit *network = editorShowing(before, QStringLiteral("12 34"));
    QVERIFY(name && network);
    paste(name, QStringLiteral("屋顶-1"));
    paste(network, QStringLiteral("56 78"));
    QCOMPARE(before->baseTree()->changedCommands().size(), 2);

    // The module is unplugged right after the first write was answered; it is plugged in
    // again (on another device, as a replugged adapter comes back) and the list reads it.
    QTemporaryDir spare;
    std::unique_ptr<PtyPort> holder;
    bool restarted = false;
    auto replug = [&] {
        holder = std::make_unique<PtyPort>(spare.filePath(QStringLiteral("spare")));
        restarted = sim.start(SimArgs);
    };
    QPointer<DlgMultiCmds> save;
    bool unplugged = false;
    MessageBoxSeen lost;
    MessageBoxSeen offer;
    ModalAnswer::poll([&] {
        auto *dialog = qobject_cast<DlgMultiCmds *>(QApplication::activeModalWidget());
        if (!dialog || dialog->replies().size() != 1)
            return false;
        save = dialog;
        sim.stop();
        unplugged = true;
        return true;
    });
    // The loss is explained in a box. Asked: the operator confirms it, plugs the module in and
    // agrees to reconnect. On its own: the port comes back while the box is still up.
    ModalAnswer::poll([&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!unplugged || !box || !box->inherits("DlgMessageBox") || !devices->isLineDown())
            return false;
        lost.text = boxText(box);
        lost.seen = true;
        if (automatic) {
            replug();
        } else {
            ModalAnswer::answerMessageBox(&offer);
            ModalAnswer::clickButton(box, "confirm");
            replug();
        }
        return true;
    });
    // Once the list goes on, the operator presses "确定" on the save dialog if it is still up.
    bool resumed = false;
    ModalAnswer::poll([&] {
        if (!serial()->isOpen() || devices->isLineDown() || win() == before.data())
            return false;
        if (save && save->isVisible() && QApplication::activeModalWidget() == save)
            ModalAnswer::clickButton(save, "confirm");
        else if (save && save->isVisible())
            return false;
        resumed = true;
        return true;
    });
    QTest::mouseClick(before->findChild<QToolButton *>(QStringLiteral("saveSettings")), Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(resumed, 4 * WaitMs);
    QVERIFY(restarted);
    QVERIFY2(lost.text.contains(QStringLiteral("的连接已断开")), qPrintable(lost.text));
    if (!automatic)
        QVERIFY2(offer.text.contains(QStringLiteral("已重新出现，是否重新连接")), qPrintable(offer.text));

    // The kept list went on with the module read again, in a fresh window; the old one is
    // gone once its save has returned, and nothing of it is left on screen.
    QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), WaitMs);
    QVERIFY(save.isNull());
    QCOMPARE(devices->findChild<QListView *>(QStringLiteral("deviceList"))->model()->rowCount(), 1);
    QVERIFY(win()->inherits("Hr17PropertyWin"));
    QVERIFY(win()->isEnabled());
    QVERIFY(win()->isVisible());
    QVERIFY(editorShowing(win(), QStringLiteral("HR17-Node")));
    QVERIFY(win()->baseTree()->changedCommands().isEmpty());

    // The new window works: its save goes out and is answered.
    paste(editorShowing(win(), QStringLiteral("HR17-Node")), QStringLiteral("屋顶-2"));
    QString result;
    ModalAnswer::poll([&result] {
        auto *dialog = qobject_cast<DlgMultiCmds *>(QApplication::activeModalWidget());
        if (!dialog || dialog->replies().size() != 1)
            return false;
        result = QStringLiteral("answered");
        return true;
    });
    QTest::mouseClick(win()->findChild<QToolButton *>(QStringLiteral("saveSettings")), Qt::LeftButton);
    QCOMPARE(result, QStringLiteral("answered"));
    QVERIFY(win()->baseTree()->changedCommands().isEmpty());
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestPropertyReconnect test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PropertyReconnect.moc"
