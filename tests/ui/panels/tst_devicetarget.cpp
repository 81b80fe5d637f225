// Which device reads and saves go to, as the operator sees it in the main window against the
// simulator: the row above the property tabs names it, and its row in the device list carries
// a mark that a mere highlight (a single click) does not give.
#include "AbstractDeviceList.h"
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DeviceItemDelegate.h"
#include "DeviceListWidget.h"
#include "DialogAnswerer.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "PanelHarness.h"
#include "PropertySetWidget.h"
#include "SerialSettings.h"
#include "SimProcess.h"
#include "TestEnv.h"

#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int WaitMs = 10000;
}

class TestDeviceTarget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void targetFollowsTheChosenDeviceNotTheHighlight();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    QListView *view() const { return devices->findChild<QListView *>(QStringLiteral("deviceList")); }
    QString targetLabel() const
    {
        return properties->findChild<QLabel *>(QStringLiteral("currentTarget"))->text();
    }
    QList<int> markedRows() const;
    bool markPainted(int row);

    SimProcess sim;
    DialogAnswerer *answerer = nullptr;
    MainWidget *mainWidget = nullptr;
    DeviceListWidget *devices = nullptr;
    PropertySetWidget *properties = nullptr;
};

void TestDeviceTarget::init()
{
    answerer = new DialogAnswerer;
    mainWidget = new MainWidget(serial());
    mainWidget->resize(1200, 800);
    mainWidget->show();
    devices = mainWidget->findChild<DeviceListWidget *>();
    // The property panel is built just after the window's first paint.
    QTRY_VERIFY_WITH_TIMEOUT((properties = mainWidget->findChild<PropertySetWidget *>()), WaitMs);
    QVERIFY(devices && properties);
    QVERIFY2(sim.start({"--model", "HR17", "--remotes", "2"}), qPrintable(sim.errorText()));
    SerialSettings settings;
    settings.portName = sim.portPath();
    serial()->open(settings);
    QTRY_COMPARE_WITH_TIMEOUT(view()->model()->rowCount(), 1, WaitMs);
    // The simulator's two remote modules, as the search hands them over.
    QVERIFY(devices->addRemote(PanelHarness::remoteReply(0x2C21, 1, "HR17")));
    QVERIFY(devices->addRemote(PanelHarness::remoteReply(0x2D32, 2, "HR17")));
    answerer->clear();
}

void TestDeviceTarget::cleanup()
{
    delete mainWidget;
    mainWidget = nullptr;
    delete answerer;
    answerer = nullptr;
    serial()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), WaitMs);
    sim.stop();
}

QList<int> TestDeviceTarget::markedRows() const
{
    QList<int> rows;
    for (int row = 0; row < view()->model()->rowCount(); ++row) {
        if (view()->model()->index(row, 0).data(AbstractDeviceList::CurrentRole).toBool())
            rows << row;
    }
    return rows;
}

// The accent bar at the row's left edge, as drawn on the screen.
bool TestDeviceTarget::markPainted(int row)
{
    const QRect rect = view()->visualRect(view()->model()->index(row, 0));
    const QImage shown = view()->viewport()->grab().toImage();
    const QColor edge = shown.pixelColor(rect.left() + 1, rect.center().y());
    return qAbs(edge.red() - DeviceItemDelegate::MarkColor.red()) < 8
        && qAbs(edge.green() - DeviceItemDelegate::MarkColor.green()) < 8
        && qAbs(edge.blue() - DeviceItemDelegate::MarkColor.blue()) < 8;
}

void TestDeviceTarget::targetFollowsTheChosenDeviceNotTheHighlight()
{
    // Listed: the local module is the target.
    QCOMPARE(targetLabel(), QString("当前设备：本地　产品型号：HR17　短地址：2b 10"));
    QCOMPARE(markedRows(), QList<int>{0});
    QVERIFY(markPainted(0));
    QVERIFY(!markPainted(1) && !markPainted(2));
    QCOMPARE(properties->propertyWindow()->deviceTarget(), devices->target());
    QCOMPARE(devices->target().modelKey(), QString("HR17"));
    // Time-outs and refusals name commands as the listed model does.
    QCOMPARE(Application::instance()->core()->messageModel(), devices->target().product());

    // A single click only highlights: the target and its mark stay with the local module.
    const QRect second = view()->visualRect(view()->model()->index(2, 0));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QVERIFY(view()->selectionModel()->isSelected(view()->model()->index(2, 0)));
    QCOMPARE(targetLabel(), QString("当前设备：本地　产品型号：HR17　短地址：2b 10"));
    QVERIFY(markPainted(0));
    QVERIFY(!markPainted(2));
    QVERIFY(!properties->propertyWindow()->deviceTarget().isRemote());

    // A double click chooses it: its base properties are read from it, and both show it.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTRY_COMPARE_WITH_TIMEOUT(answerer->runnerCount(), 1, WaitMs);
    QCOMPARE(properties->propertyWindow()->deviceTarget().address(), QByteArray::fromHex("2d32"));
    QTRY_COMPARE_WITH_TIMEOUT(targetLabel(), QString("当前设备：远程　产品型号：HR17　短地址：2d 32"), WaitMs);
    QCOMPARE(markedRows(), QList<int>{2});
    QVERIFY(markPainted(2));
    QVERIFY(!markPainted(0));
    QVERIFY(properties->propertyWindow()->isEnabled());

    // Deleting the chosen device disables the window and greys the row above its tabs.
    view()->selectionModel()->select(view()->model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    devices->on_deviceListDelete_clicked();
    QVERIFY(markedRows().isEmpty());
    QVERIFY(!properties->findChild<QLabel *>(QStringLiteral("currentTarget"))->isEnabled());
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestDeviceTarget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicetarget.moc"
