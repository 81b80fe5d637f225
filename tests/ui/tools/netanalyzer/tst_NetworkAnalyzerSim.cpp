// The network analyzer against the module simulator, end to end: the operator picks channels
// and a scan time and sees the simulated air's networks as rows and peaks.
#include "ChannelPlot.h"
#include "ChannelScan.h"
#include "DlgNetworkAnalyzer.h"
#include "DlgNetworkAnalyzerSetting.h"
#include "MSerial.h"
#include "ModalAnswer.h"
#include "SimSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <qwt_plot_curve.h>

namespace {
// A whole scan of all channels at the shortest time, with room for a loaded machine.
constexpr int ScanWaitMs = 30000;

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}
}

class TestNetworkAnalyzerSim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scan_data();
    void scan();
    void stopEndsReports();
    void lostLineEndsScan();

private:
    // Starts a scan of channels (all when empty) and waits until the scan button is back.
    void runScan(const QList<int> &channels, bool waitForEnd = true);
    QStringList rows() const;
    QPushButton *button(const char *name) const { return analyzer->findChild<QPushButton *>(QLatin1String(name)); }

    MSerial *serial = nullptr;
    SimSession *session = nullptr;
    DlgNetworkAnalyzer *analyzer = nullptr;
};

void TestNetworkAnalyzerSim::init()
{
    serial = new MSerial;
    session = new SimSession(serial);
}

void TestNetworkAnalyzerSim::cleanup()
{
    ModalAnswer::cancelPending();
    delete analyzer;
    analyzer = nullptr;
    delete session;
    delete serial;
}

void TestNetworkAnalyzerSim::runScan(const QList<int> &channels, bool waitForEnd)
{
    analyzer = new DlgNetworkAnalyzer(serial);
    analyzer->show();
    QVERIFY(QTest::qWaitForWindowExposed(analyzer));
    ModalAnswer::onModal<DlgNetworkAnalyzerSetting>([channels](DlgNetworkAnalyzerSetting *setting) {
        if (!channels.isEmpty()) {
            click(setting->findChild<QCheckBox *>(QStringLiteral("selectAll")));
            for (int channel : channels)
                click(setting->findChild<QCheckBox *>(QStringLiteral("channel%1").arg(channel)));
        }
        ModalAnswer::clickButton(setting, "confirm");
    });
    click(button("scan"));
    QTRY_VERIFY_WITH_TIMEOUT(!button("scan")->isEnabled(), 5000);
    if (waitForEnd)
        QTRY_VERIFY_WITH_TIMEOUT(button("scan")->isEnabled(), ScanWaitMs);
}

QStringList TestNetworkAnalyzerSim::rows() const
{
    auto *model = qobject_cast<QStandardItemModel *>(analyzer->findChild<QTableView *>()->model());
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->item(row, 0)->text() + QLatin1Char('/') + model->item(row, 1)->text();
    return result;
}

void TestNetworkAnalyzerSim::scan_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QStringList>("expected"); // channel/network, in the order heard
    QTest::addColumn<int>("count");            // when the networks are too many to list

    QTest::newRow("three channels") << QStringList() << QList<int>{11, 15, 20}
                                    << QStringList{"11/0x2a51", "15/0x1234", "15/0x4b7e", "20/0x7f03"} << 4;
    QTest::newRow("own network only") << QStringList{"--networks", "0"} << QList<int>{}
                                      << QStringList{"15/0x1234"} << 1;
    QTest::newRow("crowded air") << QStringList{"--networks", "40"} << QList<int>{} << QStringList() << 41;
}

void TestNetworkAnalyzerSim::scan()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QList<int>, channels);
    QFETCH(QStringList, expected);
    QFETCH(int, count);
    QVERIFY2(session->open(simArgs), qPrintable(session->error()));

    runScan(channels);
    // The last report may come just after the scan time, counted from the sending side.
    QTRY_COMPARE_WITH_TIMEOUT(rows().size(), count, 5000);
    const QStringList heard = rows();
    if (!expected.isEmpty())
        QCOMPARE(heard, expected);
    QCOMPARE(heard.size(), count);
    QCOMPARE(QSet<QString>(heard.cbegin(), heard.cend()).size(), count);
    const auto curves = analyzer->findChild<ChannelPlot *>()->itemList(QwtPlotItem::Rtti_PlotCurve);
    QCOMPARE(curves.size(), count);
    for (QwtPlotItem *item : curves) {
        const QRectF bounds = static_cast<QwtPlotCurve *>(item)->boundingRect();
        QVERIFY(bounds.bottom() <= -20 && bounds.bottom() >= -100);
    }
}

void TestNetworkAnalyzerSim::stopEndsReports()
{
    QVERIFY2(session->open({}), qPrintable(session->error()));
    // All channels take 16 x 506 ms; stop after the first ones have been heard.
    runScan({}, false);
    QTRY_VERIFY_WITH_TIMEOUT(!rows().isEmpty(), ScanWaitMs);
    click(button("stop"));
    QVERIFY(button("scan")->isEnabled());
    const int heard = rows().size();
    QTest::qWait(3000);
    QVERIFY(rows().size() <= heard + 1); // one report may have been on its way
    QVERIFY(!rows().contains(QStringLiteral("25/0x5c10")));
}

void TestNetworkAnalyzerSim::lostLineEndsScan()
{
    // The line goes right after the answer to the scan's start.
    QVERIFY2(session->open({"--disconnect-after", "1"}), qPrintable(session->error()));
    ModalAnswer::MessageBoxSeen box;
    ModalAnswer::answerMessageBox(&box);
    runScan({}, false);
    QTRY_VERIFY_WITH_TIMEOUT(box.seen, ScanWaitMs);
    QCOMPARE(box.text, QStringLiteral("串口连接已断开（设备被拔出或线路中断）"));
    QTRY_VERIFY_WITH_TIMEOUT(button("scan")->isEnabled(), ScanWaitMs);
    QVERIFY(!analyzer->findChild<ChannelScan *>()->isScanning());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestNetworkAnalyzerSim test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_NetworkAnalyzerSim.moc"
