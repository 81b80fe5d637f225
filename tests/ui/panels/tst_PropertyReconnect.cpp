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
    void reconnectWhileAsking_data();
    void reconnectWhileAsking();

private:
    // What the operator saw while the module was away and back.
    struct Replug {
        QTemporaryDir spare;
        std::unique_ptr<PtyPort> holder;
        bool unplugged = false;
        bool restarted = false;
        MessageBoxSeen lost;
        MessageBoxSeen offer;
    };
    MSerial *serial() const { return Application::instance()->serialPort(); }
    AbstractPropertyWin *win() const { return panel->propertyWindow(); }
    // Connects as the operator does: the connect button, the port dialog with its reconnect
    // box set as wanted; true once the local module fills the property window.
    bool connectPort(bool automatic);
    // Once unplugged is set: the loss is explained in a box. Asked: the operator confirms it,
    // plugs the module in again and agrees to reconnect. On its own: the module comes back
    // while the box is still up. It comes back on another device, as a replugged adapter does.
    void replugWhenLost(bool automatic, Replug &replug);
    // The device list went on after the reconnect, with a window of its own.
    bool resumedWithout(const AbstractPropertyWin *old) const;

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

    mainWidget->setExtraPorts({sim.portPath()});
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

void TestPropertyReconnect::replugWhenLost(bool automatic, Replug &replug)
{
    ModalAnswer::poll([this, automatic, &replug] {
        QWidget *box = QApplication::activeModalWidget();
        if (!replug.unplugged || !box || !box->inherits("DlgMessageBox") || !devices->isLineDown())
            return false;
        replug.lost.text = boxText(box);
        replug.lost.seen = true;
        if (!automatic) {
            // The offer, not any other box of the program that is up below it.
            ModalAnswer::poll([&replug] {
                QWidget *offer = QApplication::activeModalWidget();
                if (!offer || !boxText(offer).contains(QStringLiteral("已重新出现")))
                    return false;
                replug.offer.text = boxText(offer);
                replug.offer.seen = true;
                ModalAnswer::clickButton(offer, "confirm");
                return true;
            });
            ModalAnswer::clickButton(box, "confirm");
        }
        replug.holder = std::make_unique<PtyPort>(replug.spare.filePath(QStringLiteral("spare")));
        replug.restarted = sim.start(SimArgs);
        return true;
    });
}

bool TestPropertyReconnect::resumedWithout(const AbstractPropertyWin *old) const
{
    return serial()->isOpen() && !devices->isLineDown() && win() != old;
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

    // The module is unplugged right after the first write was answered, and plugged in again.
    Replug replug;
    QPointer<DlgMultiCmds> save;
    ModalAnswer::poll([&] {
        auto *dialog = qobject_cast<DlgMultiCmds *>(QApplication::activeModalWidget());
        if (!dialog || dialog->replies().size() != 1)
            return false;
        save = dialog;
        sim.stop();
        replug.unplugged = true;
        return true;
    });
    replugWhenLost(automatic, replug);
    // Once the list goes on, the operator presses "确定" on the save dialog if it is still up.
    bool resumed = false;
    ModalAnswer::poll([&] {
        if (!resumedWithout(before))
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
    QVERIFY(replug.restarted);
    QVERIFY2(replug.lost.text.contains(QStringLiteral("的连接已断开")), qPrintable(replug.lost.text));
    if (!automatic)
        QVERIFY2(replug.offer.text.contains(QStringLiteral("已重新出现，是否重新连接")), qPrintable(replug.offer.text));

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

void TestPropertyReconnect::reconnectWhileAsking_data()
{
    reconnectWhileSaving_data();
}

void TestPropertyReconnect::reconnectWhileAsking()
{
    QFETCH(bool, automatic);
    QVERIFY2(sim.start(SimArgs), qPrintable(sim.errorText()));
    QVERIFY(connectPort(automatic));
    const QPointer<AbstractPropertyWin> before = win();

    // The factory restore asks first; the module goes away and comes back meanwhile.
    Replug replug;
    ModalAnswer::poll([&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || boxText(box) != QStringLiteral("确定恢复出厂设置？"))
            return false;
        sim.stop();
        replug.unplugged = true;
        return true;
    });
    replugWhenLost(automatic, replug);
    // The operator then confirms the question that is still up; every runner is noted.
    bool confirmed = false;
    QStringList runners;
    ModalAnswer::poll([&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->inherits("DlgProgress") && modal->isVisible()) {
            const QString title = modal->findChild<QLabel *>(QStringLiteral("labelTitle"))->text();
            if (!runners.contains(title))
                runners << title;
        }
        if (!confirmed && resumedWithout(before) && modal && boxText(modal) == QStringLiteral("确定恢复出厂设置？")) {
            ModalAnswer::clickButton(modal, "confirm");
            confirmed = true;
        }
        return false;
    });
    QTest::mouseClick(before->findChild<QToolButton *>(QStringLiteral("restoreFactory")), Qt::LeftButton);

    QVERIFY(confirmed);
    QVERIFY(replug.restarted);
    QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), WaitMs);
    // The question belonged to the window that went: nothing is restored. The only exchange
    // is the list's reading of the local module.
    QCOMPARE(runners, QStringList{QStringLiteral("添加本地设备")});
    QVERIFY(win()->inherits("Hr17PropertyWin"));
    QVERIFY(win()->isEnabled());
    QVERIFY(editorShowing(win(), QStringLiteral("HR17-Node")));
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
