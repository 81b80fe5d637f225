// A module behind a network in the main window: the operator types a tcp:// URL into the port
// dialog, the server goes away (the list is kept, greyed, the loss is said) and comes back at
// the same address, and the window connects again and reads the module again.
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DeviceItemDelegate.h"
#include "DeviceListWidget.h"
#include "DialogSetting.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "PropertySetWidget.h"
#include "SimProcess.h"
#include "LoopbackPorts.h"
#include "TestEnv.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <signal.h>

using ModalAnswer::MessageBoxSeen;

namespace {
constexpr int WaitMs = TestEnv::WaitMs;

QString boxText(QWidget *box)
{
    auto *label = box->findChild<QLabel *>(QStringLiteral("label"));
    return label ? label->text() : QString();
}

// socat serving a device as raw TCP on 127.0.0.1, a process of its own per client (fork), so
// that a connect that only looks whether the server is there leaves the next client served.
// Such a process lets the device go as soon as its client has (-t 0): it would otherwise go on
// reading the device for half a second, and the reply meant for the next client with it.
class TcpServer
{
public:
    ~TcpServer() { stop(); }

    bool start(const QString &device, quint16 port)
    {
        stop();
        process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral("socat"),
                       {QStringLiteral("-t"), QStringLiteral("0"), QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork").arg(port),
                        QStringLiteral("FILE:%1,raw,echo=0").arg(device)});
        if (!process->waitForStarted(WaitMs))
            return false;
        // Ready once the kernel lists the port as listening.
        return QTest::qWaitFor([port] { return LoopbackPorts::isListening(port); }, WaitMs);
    }

    // Ends the server and the processes it forked for its clients, so every connection drops.
    void stop()
    {
        if (!process)
            return;
        const qint64 pid = process->processId();
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
        QList<qint64> clients;
        if (pid > 0 && children.open(QIODevice::ReadOnly)) {
            for (const QByteArray &child : children.readAll().simplified().split(' ')) {
                if (!child.isEmpty())
                    clients << child.toLongLong();
            }
        }
        process->kill();
        process->waitForFinished(WaitMs);
        for (qint64 client : qAsConst(clients))
            ::kill(pid_t(client), SIGKILL);
        process.reset();
    }

private:
    std::unique_ptr<QProcess> process;
};

}

class TestNetworkReconnect : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void serverBackReconnects_data();
    void serverBackReconnects();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    AbstractPropertyWin *win() const { return panel ? panel->propertyWindow() : nullptr; }
    QListView *deviceView() const { return devices->findChild<QListView *>(QStringLiteral("deviceList")); }
    // The local module read and shown, nothing modal left on screen.
    bool moduleShown() const
    {
        return serial()->isOpen() && !devices->isLineDown() && devices->hasLocalDevice() && win()
               && win()->inherits("Hr17PropertyWin") && win()->isEnabled() && !QApplication::activeModalWidget();
    }

    SimProcess sim;
    TcpServer server;
    MainWidget *mainWidget = nullptr;
    DeviceListWidget *devices = nullptr;
    PropertySetWidget *panel = nullptr;
};

void TestNetworkReconnect::cleanup()
{
    ModalAnswer::cancelPending();
    delete mainWidget;
    mainWidget = nullptr;
    serial()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), WaitMs);
    server.stop();
    sim.stop();
    Application::instance()->setValue(Application::AutoReconnectKey, false);
}

void TestNetworkReconnect::serverBackReconnects_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::newRow("reconnect asked") << false;
    QTest::newRow("reconnect on its own") << true;
}

void TestNetworkReconnect::serverBackReconnects()
{
    QFETCH(bool, automatic);
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("HR17"), QStringLiteral("--remotes"), QStringLiteral("0")}),
             qPrintable(sim.errorText()));
    const quint16 port = LoopbackPorts::freePort();
    QVERIFY(port != 0);
    QVERIFY(server.start(sim.devicePath(), port));
    const QString url = QStringLiteral("tcp://127.0.0.1:%1").arg(port);

    mainWidget = new MainWidget(serial());
    mainWidget->show();
    devices = mainWidget->findChild<DeviceListWidget *>();
    QVERIFY(devices);
    QTRY_VERIFY_WITH_TIMEOUT((panel = mainWidget->findChild<PropertySetWidget *>()), WaitMs);

    QSignalSpy opens(serial(), &MSerial::serialOpen);
    // The operator sets the reconnect box as wanted, clicks into the port box, types the URL
    // and presses Enter.
    bool typed = false;
    ModalAnswer::onModal<DialogSetting>([&](DialogSetting *dialog) {
        QApplication::setActiveWindow(dialog);
        auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("autoReconnect"));
        if (box && box->isChecked() != automatic)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        auto *portBox = dialog->findChild<QComboBox *>(QStringLiteral("portNameBox"));
        QTest::mouseClick(portBox->lineEdit(), Qt::LeftButton);
        QWidget *focus = QApplication::focusWidget();
        typed = focus == portBox || focus == portBox->lineEdit();
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, url);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(devices->findChild<QToolButton *>(QStringLiteral("connectSerial")), Qt::LeftButton);
    QVERIFY(typed);
    QTRY_VERIFY_WITH_TIMEOUT(moduleShown(), WaitMs);
    QCOMPARE(Application::instance()->value(Application::AutoReconnectKey).toBool(), automatic);
    QCOMPARE(deviceView()->model()->rowCount(), 1);
    const QPointer<AbstractPropertyWin> before = win();

    // The server stops: the loss is said while the list stays, greyed. The operator reads it
    // (or leaves it up, when the window reconnects on its own) and the server is started again.
    MessageBoxSeen lost;
    MessageBoxSeen offer;
    bool greyed = false;
    bool restarted = false;
    ModalAnswer::poll([&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->inherits("DlgMessageBox") || !devices->isLineDown())
            return false;
        lost.text = boxText(box);
        lost.seen = true;
        greyed = !qobject_cast<DeviceItemDelegate *>(deviceView()->itemDelegate())->isReachable()
                 && devices->findChild<QLabel *>(QStringLiteral("label"))->text()
                        == QStringLiteral("设备列表（1，串口已断开）")
                 && !serial()->isOpen();
        if (!automatic) {
            ModalAnswer::poll([&offer] {
                QWidget *asked = QApplication::activeModalWidget();
                if (!asked || !boxText(asked).contains(QStringLiteral("已重新出现")))
                    return false;
                offer.text = boxText(asked);
                offer.seen = true;
                ModalAnswer::clickButton(asked, "confirm");
                return true;
            });
            ModalAnswer::clickButton(box, "confirm");
        }
        restarted = server.start(sim.devicePath(), port);
        return true;
    });
    server.stop();

    QTRY_VERIFY_WITH_TIMEOUT(lost.seen, WaitMs);
    QVERIFY2(lost.text.contains(QStringLiteral("的连接已断开")) && lost.text.contains(url), qPrintable(lost.text));
    QVERIFY(greyed);
    QTRY_VERIFY_WITH_TIMEOUT(restarted, WaitMs);

    // Back: connected to the same address, the module read again into a fresh window, the
    // kept list going on.
    QTRY_VERIFY_WITH_TIMEOUT(moduleShown() && win() != before, 2 * WaitMs);
    if (!automatic)
        QVERIFY2(offer.text.contains(QStringLiteral("已重新出现，是否重新连接")) && offer.text.contains(url),
                 qPrintable(offer.text));
    QCOMPARE(opens.size(), 2);
    QCOMPARE(opens.last().at(0).toString(), url);
    QCOMPARE(deviceView()->model()->rowCount(), 1);
    QVERIFY(qobject_cast<DeviceItemDelegate *>(deviceView()->itemDelegate())->isReachable());
    QCOMPARE(devices->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("设备列表（1）"));
    // The look at the server held nothing: the window's line is its only client.
    QTRY_COMPARE_WITH_TIMEOUT(LoopbackPorts::clientsOf(port), 1, WaitMs);
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestNetworkReconnect test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_networkreconnect.moc"
