// The property panel inside the main window, driven by the device list, against the module
// simulator: the wiring between the two panels as the operator uses it.
#include "AbstractDeviceList.h"
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DeviceListWidget.h"
#include "DeviceRecord.h"
#include "DialogAnswerer.h"
#include "DlgNetworkAnalyzer.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "PropertySetWidget.h"
#include "PropertyWidget.h"
#include "SerialSettings.h"
#include "SimProcess.h"
#include "StatusBar.h"
#include "TestEnv.h"
#include "Typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
constexpr int ExchangeWaitMs = 5000;
}

class TestPropertyMainE2e : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listedDeviceFillsPropertyWindow();
    void doubleClickRefreshes();
    void savedValueReachesDeviceList();
    void closingPortDisablesWindow();
    void networkAnalyzerOpens();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    AbstractPropertyWin *win() const { return panel->propertyWindow(); }
    QListView *deviceView() const { return devices->findChild<QListView *>(QStringLiteral("deviceList")); }

    SimProcess sim;
    MainWidget *mainWidget = nullptr;
    DeviceListWidget *devices = nullptr;
    PropertySetWidget *panel = nullptr;
    DialogAnswerer *answerer = nullptr;
};

void TestPropertyMainE2e::init()
{
    answerer = new DialogAnswerer;
    mainWidget = new MainWidget(serial());
    mainWidget->show();
    devices = mainWidget->findChild<DeviceListWidget *>();
    // The property panel is built just after the window's first paint.
    QTRY_VERIFY_WITH_TIMEOUT((panel = mainWidget->findChild<PropertySetWidget *>()), TestEnv::WaitMs);
    if (!devices)
        QSKIP("the main window hosts no device list yet");

    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("HR17")}), qPrintable(sim.errorText()));
    SerialSettings settings;
    settings.portName = sim.portPath();
    // As after the port settings dialog: the device list reads the local device on opening.
    serial()->open(settings);
    QTRY_COMPARE_WITH_TIMEOUT(QByteArray(win()->metaObject()->className()), QByteArray("Hr17PropertyWin"),
                              ExchangeWaitMs);
    answerer->clear();
}

void TestPropertyMainE2e::cleanup()
{
    delete mainWidget;
    mainWidget = nullptr;
    delete answerer;
    answerer = nullptr;
    serial()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), ExchangeWaitMs);
    sim.stop();
}

void TestPropertyMainE2e::listedDeviceFillsPropertyWindow()
{
    QVERIFY(win()->isEnabled());
    QCOMPARE(win()->baseTree()->values(0x04), QStringList{QStringLiteral("HR17-Node")});
    QVERIFY(win()->baseTree()->changedCommands().isEmpty());
    QVERIFY(win()->isOtherUnread());
}

void TestPropertyMainE2e::doubleClickRefreshes()
{
    QListView *view = deviceView();
    QVERIFY(view);
    const QModelIndex row = view->model()->index(0, 0);
    QVERIFY(row.isValid());
    // The row is covered by its item widget; the view's own signal is what a double click gives.
    emit view->doubleClicked(row);
    QCOMPARE(answerer->ofClass("DlgSingleCmd").size(), 1);
    QCOMPARE(answerer->ofClass("DlgSingleCmd").first().title, QStringLiteral("获取基本属性"));
    QCOMPARE(win()->baseTree()->values(0x04), QStringList{QStringLiteral("HR17-Node")});
}

void TestPropertyMainE2e::savedValueReachesDeviceList()
{
    // The device name editor is the one whose value is the device's name.
    QLineEdit *edit = nullptr;
    for (QLineEdit *candidate : win()->baseTree()->findChildren<QLineEdit *>()) {
        if (candidate->text() == QStringLiteral("HR17-Node"))
            edit = candidate;
    }
    QVERIFY(edit);
    paste(edit, QStringLiteral("屋顶-1"));
    win()->findChild<QToolButton *>(QStringLiteral("saveSettings"))->click();
    QCOMPARE(answerer->ofClass("DlgMultiCmds").size(), 1);
    // Every write was answered: the status bar says so.
    QCOMPARE(mainWidget->findChild<StatusBar *>()->findChild<QLabel *>(QStringLiteral("msg"))->text(),
             QStringLiteral("设置已保存（1项）"));

    const QModelIndex row = deviceView()->model()->index(0, 0);
    const auto record = row.data(AbstractDeviceList::RecordRole).value<DeviceRecord>();
    QCOMPARE(record.value(4), QByteArray("屋顶-1"));
}

void TestPropertyMainE2e::closingPortDisablesWindow()
{
    QVERIFY(win()->isEnabled());
    devices->findChild<QToolButton *>(QStringLiteral("connectSerial"))->click();
    QCOMPARE(answerer->messages(), QStringList{QStringLiteral("确定断开串口？")});
    QVERIFY(!win()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), ExchangeWaitMs);
}

void TestPropertyMainE2e::networkAnalyzerOpens()
{
    // With the local device listed the network analyzer passes its check and opens modally.
    QString title;
    ModalAnswer::onModal<DlgNetworkAnalyzer>([&title](DlgNetworkAnalyzer *analyzer) {
        title = analyzer->title();
        analyzer->findChild<QToolButton *>(QStringLiteral("close"))->click();
    });
    mainWidget->findChild<QWidget *>(QStringLiteral("ToolBar"))
        ->findChild<QToolButton *>(QStringLiteral("networkAnalysis"))
        ->click();
    QCOMPARE(title, QStringLiteral("网络分析"));
    QVERIFY(answerer->messages().isEmpty());
    QVERIFY(!mainWidget->findChild<DlgNetworkAnalyzer *>());
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestPropertyMainE2e test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PropertyMainE2e.moc"
