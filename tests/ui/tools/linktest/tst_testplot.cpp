// The link test plot: its set-up, the left axis following the signal strengths, clearing.
#include "TestCurve.h"
#include "TestPlot.h"

#include <QDateTime>
#include <QtTest>

#include <qwt_date_scale_draw.h>
#include <qwt_legend.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>

// The data table carries its samples in this type, and addColumn and QFETCH need it as a meta
// type.
Q_DECLARE_METATYPE(QList<double>)

class TestTestPlot : public QObject
{
    Q_OBJECT
private slots:
    void setUp();
    void leftAxisFollowsRssi_data();
    void leftAxisFollowsRssi();
    void clearAndVisibility();
};

void TestTestPlot::setUp()
{
    TestPlot plot;
    QCOMPARE(plot.axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Time(时:分:秒)"));
    QCOMPARE(plot.axisTitle(QwtPlot::yLeft).text(), QStringLiteral("RSSI(dBm)"));
    QCOMPARE(plot.axisTitle(QwtPlot::yRight).text(), QStringLiteral("Success(%)"));
    QVERIFY(plot.axisEnabled(QwtPlot::yRight));
    // The range shown before any sample has arrived; the first signal strength replaces it.
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), -100.0);
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 0.0);
    // Ends above 100 so that a full success rate is not drawn on the upper edge.
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yRight).upperBound(), 110.0);
    QVERIFY(dynamic_cast<const QwtDateScaleDraw *>(plot.axisScaleDraw(QwtPlot::xBottom)));
    QVERIFY(qobject_cast<QwtLegend *>(plot.legend()));

    // The three lists are indexed by curve number: local, remote, success rate. Callers of
    // addSample use the same numbers.
    const QStringList titles = {QStringLiteral("本地信号"), QStringLiteral("远程信号"), QStringLiteral("成功率")};
    const QStringList colours = {QStringLiteral("#1c92f9"), QStringLiteral("#f99314"), QStringLiteral("#02d64d")};
    const QList<int> yAxes = {QwtPlot::yLeft, QwtPlot::yLeft, QwtPlot::yRight};
    for (int i = 0; i < 3; ++i) {
        TestCurve *curve = plot.curve(i);
        QVERIFY(curve);
        QCOMPARE(curve->title().text(), titles.at(i));
        QCOMPARE(curve->pen().color().name(), colours.at(i));
        QCOMPARE(curve->pen().width(), 2);
        QCOMPARE(curve->yAxis(), yAxes.at(i));
        QCOMPARE(curve->xAxis(), int(QwtPlot::xBottom));
        QVERIFY(curve->testRenderHint(QwtPlotItem::RenderAntialiased));
    }
    // A number past the last curve gives a null pointer.
    QVERIFY(!plot.curve(3));
}

void TestTestPlot::leftAxisFollowsRssi_data()
{
    QTest::addColumn<QList<double>>("samples"); // curve 0 and 1 alternately
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // A single value has no spread, so the smallest margin of 5 applies on each side.
    QTest::newRow("first sample -60") << QList<double>{-60} << -65.0 << -55.0;
    // The spread is 20 and a quarter of it is 5, the same as the smallest margin.
    QTest::newRow("local and remote") << QList<double>{-60, -40} << -65.0 << -35.0;
    // The spread is 60, so 15 is added on each side.
    QTest::newRow("wide range: a quarter each side") << QList<double>{-80, -20} << -95.0 << -5.0;
    // The loss still counts for the spread of 90, giving a margin of 22.5 and an upper end of
    // -37.5. The lower end would be -172.5 but stops at -128.
    QTest::newRow("a loss stays off the visible range") << QList<double>{-60, -150} << -128.0 << -37.5;
    // -60.9 becomes -60, hence -65 to -55. Rounding would give -61 and a range of -66 to -56.
    QTest::newRow("fractions are cut") << QList<double>{-60.9} << -65.0 << -55.0;
}

void TestTestPlot::leftAxisFollowsRssi()
{
    QFETCH(QList<double>, samples);
    QFETCH(double, lower);
    QFETCH(double, upper);
    TestPlot plot;
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    for (int i = 0; i < samples.size(); ++i) {
        plot.addSample(i % 2, now + i, samples.at(i));
        // The success rate lives on its own axis.
        plot.addSample(2, now + i, 100);
    }
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), lower);
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), upper);
}

void TestTestPlot::clearAndVisibility()
{
    TestPlot plot;
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    plot.addSample(0, now, -70);
    plot.addSample(1, now, -75);
    plot.addSample(2, now, 100);
    plot.addSample(0, now + 1000, -72);
    QCOMPARE(plot.curve(0)->dataSize(), size_t(2));
    // Samples stay in the order they were added, with the time in milliseconds as x.
    QCOMPARE(plot.curve(0)->sample(1), QPointF(now + 1000, -72));
    QCOMPARE(plot.curve(2)->dataSize(), size_t(1));

    // Hiding one curve must leave the others as they were.
    plot.setCurveVisible(0, false);
    QVERIFY(!plot.curve(0)->isVisible());
    QVERIFY(plot.curve(1)->isVisible());
    plot.setCurveVisible(0, true);
    QVERIFY(plot.curve(0)->isVisible());

    plot.clearCurves();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(plot.curve(i)->dataSize(), size_t(0));
    // The empty range is turned around, lowest at 127 and highest at -128, so that the next sample
    // replaces both ends.
    QCOMPARE(plot.lowestRssi(), 127);
    QCOMPARE(plot.highestRssi(), -128);
    // After clearing, the range starts again from the next sample.
    plot.addSample(1, now + 2000, -30);
    // A margin of 5 around -30. Had the old -75 been kept, the lower end would be -86.25.
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), -35.0);
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), -25.0);
}

QTEST_MAIN(TestTestPlot)
#include "tst_testplot.moc"
