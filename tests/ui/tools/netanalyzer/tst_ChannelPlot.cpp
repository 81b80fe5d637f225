// The channel plot and its picker: colours, the y-axis top, the tracker box text and place.
#include "ChannelPlot.h"
#include "PlotPicker.h"
#include "ScanResult.h"

#include <QApplication>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <qwt_curve_fitter.h>
#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

namespace {
// The values are narrowed to the field types, so rssi must lie between -128 and 127 and channel
// between 0 and 255.
ScanResult network(int number, int channel, int rssi)
{
    ScanResult result;
    result.networkNumber = quint16(number);
    result.channel = quint8(channel);
    result.permitJoin = 1;
    result.rssi = qint8(rssi);
    return result;
}

// The list is filtered by curve type, which makes the cast valid. Curves of equal depth stay in
// the order they were attached, so index is the order in which the networks were added. It must be
// in range.
QwtPlotCurve *curveAt(ChannelPlot &plot, int index)
{
    return static_cast<QwtPlotCurve *>(plot.itemList(QwtPlotItem::Rtti_PlotCurve).at(index));
}

// One expected row of the tracker box. The tests compare whole strings, so markup and spacing must
// match the picker's output exactly.
QString line(const QString &colour, const QString &name, int rssi)
{
    return QStringLiteral("<tr><td style='color:%1'>%2:%3dbm</td></tr>").arg(colour, name).arg(rssi);
}

// Only the heading goes through arg; the finished rows are appended afterwards and are not
// searched for place markers.
QString box(int channel, const QString &lines)
{
    return QStringLiteral("<table cellspacing='5' style='margin:20px'><tr><td style='color:black;font-weight:bold'>"
                          "信道:%1</td></tr>").arg(channel)
        + lines + QStringLiteral("</table>");
}
}

// Each test builds its own plot, so colour position, axis top and curves start afresh and the
// order of the tests does not matter.
class TestChannelPlot : public QObject
{
    Q_OBJECT
private slots:
    void emptyPlot();
    void peakShape();
    void coloursRotateAcrossScans();
    void paletteInOrder();
    void batchRepaintsOnce_data();
    void batchRepaintsOnce();
    void legendKeyboardOrder();
    void yAxisTopSteps_data();
    void yAxisTopSteps();
    void trackerListsStrongestFirst();
    void trackerKeepsLaterOfEqualStrength();
    void hiddenCurveLeavesTracker();
    void trackerFlipsAtRightBorder();
    void moveSnapsToChannel();
};

void TestChannelPlot::emptyPlot()
{
    ChannelPlot plot;
    plot.replot();
    QCOMPARE(plot.axisTitle(QwtPlot::xBottom).text(), QStringLiteral("信道"));
    QCOMPARE(plot.axisTitle(QwtPlot::yLeft).text(), QStringLiteral("RSSI(dBm)"));
    // Half a channel of room on either side of channels 11 to 26, with one major tick for each of
    // the 16.
    QCOMPARE(plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 10.5);
    QCOMPARE(plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 26.5);
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), -100.0);
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), -50.0);
    QCOMPARE(plot.axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick).size(), 16);
    QVERIFY(plot.itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
    QCOMPARE(ChannelPlot::palette().size(), 15);
}

void TestChannelPlot::peakShape()
{
    ChannelPlot plot;
    plot.addNetwork(network(0x00ab, 15, -60));
    QwtPlotCurve *curve = curveAt(plot, 0);
    // The network number is padded to four hex digits.
    QCOMPARE(curve->title().text(), QStringLiteral("0x00ab"));
    QCOMPARE(int(curve->dataSize()), 3);
    // The peak stands on the bottom of the axis at -100 and reaches 0.3 to each side. The next
    // channel's peak starts at 15.7, so neighbours do not touch.
    QCOMPARE(curve->sample(0), QPointF(14.7, -100));
    QCOMPARE(curve->sample(1), QPointF(15, -60));
    QCOMPARE(curve->sample(2), QPointF(15.3, -100));
    // Three points alone would draw a triangle; the spline fitter rounds them into a peak.
    QVERIFY(curve->testCurveAttribute(QwtPlotCurve::Fitted));
    QVERIFY(dynamic_cast<QwtSplineCurveFitter *>(curve->curveFitter()));
    QCOMPARE(curve->pen().width(), 2);
    auto *legend = qobject_cast<QwtLegend *>(plot.legend());
    auto *label = qobject_cast<QwtLegendLabel *>(legend->legendWidget(plot.itemToInfo(curve)));
    QVERIFY(label);
    // A checked legend entry stands for a visible curve, so a new one must start checked.
    QVERIFY(label->isChecked());
}

void TestChannelPlot::coloursRotateAcrossScans()
{
    ChannelPlot plot;
    for (int i = 0; i < 10; ++i)
        plot.addNetwork(network(i, 11 + i, -80));
    // Removes the curves but not the position in the palette. The indexes used below start from 0
    // again.
    plot.clearCurves();
    QVERIFY(plot.itemList(QwtPlotItem::Rtti_PlotCurve).isEmpty());
    for (int i = 10; i < 16; ++i)
        plot.addNetwork(network(i, 11, -80));
    // The 11th network overall (first of this scan) carries on the palette; the 16th starts it again.
    QCOMPARE(curveAt(plot, 0)->pen().color().name(), ChannelPlot::colourAt(10));
    QCOMPARE(curveAt(plot, 5)->pen().color().name(), QStringLiteral("#0bb7ef"));
}

// Each network found takes the next palette entry, in the palette's order.
void TestChannelPlot::paletteInOrder()
{
    ChannelPlot plot;
    // One network more than the palette has colours, two to a channel, so the colour is shown to
    // follow the order of adding and not the channel.
    for (int i = 0; i < 16; ++i)
        plot.addNetwork(network(i, 11 + i / 2, -60));
    for (int i = 0; i < 15; ++i)
        QCOMPARE(curveAt(plot, i)->pen().color().name(), ChannelPlot::palette().at(i));
    // The loop above compares the plot with its own palette. These fixed values also notice a
    // change of the palette itself.
    QCOMPARE(curveAt(plot, 0)->pen().color().name(), QStringLiteral("#0bb7ef"));
    QCOMPARE(curveAt(plot, 1)->pen().color().name(), QStringLiteral("#1c92f9"));
    QCOMPARE(curveAt(plot, 15)->pen().color().name(), QStringLiteral("#0bb7ef"));
}

void TestChannelPlot::batchRepaintsOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one") << 1;
    QTest::newRow("many") << 300;
}

// However many peaks a batch brings, the plot is redrawn once for it.
void TestChannelPlot::batchRepaintsOnce()
{
    QFETCH(int, count);
    // replot is virtual, so the repaints that addNetworks asks for arrive here and are counted
    // before being passed on.
    class CountingPlot : public ChannelPlot
    {
    public:
        int replots = 0;
        void replot() override
        {
            ++replots;
            ChannelPlot::replot();
        }
    };
    CountingPlot plot;
    QVector<ScanResult> batch;
    for (int i = 0; i < count; ++i)
        batch.append(network(i, 11 + i % 16, -90 + i % 60));
    // Only repaints caused by the batch itself may count.
    plot.replots = 0;
    plot.addNetworks(batch);
    QCOMPARE(plot.replots, 1);
    QCOMPARE(plot.itemList(QwtPlotItem::Rtti_PlotCurve).size(), count);
    // The strongest of the large batch is -31, above -50, which raises the top to 0. The single
    // network at -90 leaves it alone.
    QCOMPARE(plot.yAxisTop(), count > 1 ? 0 : -50);
    auto *legend = qobject_cast<QwtLegend *>(plot.legend());
    QVERIFY(legend);
    // Saving repaints must not cost the legend its entry: the last peak has exactly one, and it is
    // checked.
    const QList<QWidget *> labels = legend->legendWidgets(plot.itemToInfo(curveAt(plot, count - 1)));
    QCOMPARE(labels.size(), 1);
    QVERIFY(qobject_cast<QwtLegendLabel *>(labels.first())->isChecked());
}

// Batches or single peaks, the legend entries are reached with Tab in the order of the peaks.
void TestChannelPlot::legendKeyboardOrder()
{
    ChannelPlot plot;
    QVector<ScanResult> first, second;
    for (int i = 0; i < 5; ++i)
        first.append(network(i, 11 + i, -70));
    for (int i = 5; i < 9; ++i)
        second.append(network(i, 11 + i, -70));
    // Five by batch, one alone and four by batch: the entries of each addition must join the end
    // of the tab chain behind those already there.
    plot.addNetworks(first);
    plot.addNetwork(network(0x100, 20, -60));
    plot.addNetworks(second);
    auto *legend = qobject_cast<QwtLegend *>(plot.legend());
    QList<QWidget *> labels;
    for (QwtPlotItem *curve : plot.itemList(QwtPlotItem::Rtti_PlotCurve))
        labels << legend->legendWidget(plot.itemToInfo(curve));
    QCOMPARE(labels.size(), 10);
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(labels.at(i)->focusPolicy(), Qt::TabFocus);
        // Direct neighbours are required, so no other widget may come between two entries.
        if (i > 0)
            QCOMPARE(labels.at(i - 1)->nextInFocusChain(), labels.at(i));
    }
}

void TestChannelPlot::yAxisTopSteps_data()
{
    QTest::addColumn<QList<int>>("rssis");
    QTest::addColumn<int>("top");
    QTest::newRow("weak leaves it") << QList<int>{-70} << -50;
    // Only a value above the top raises it; one that is equal does not.
    QTest::newRow("at the top leaves it") << QList<int>{-50} << -50;
    // The top moves in steps of 50, to the next step above the value: -30 gives 0 and 10 gives 50.
    QTest::newRow("-30 raises to 0") << QList<int>{-30} << 0;
    QTest::newRow("10 raises to 50") << QList<int>{10} << 50;
    QTest::newRow("never falls back") << QList<int>{-30, -70} << 0;
}

void TestChannelPlot::yAxisTopSteps()
{
    QFETCH(QList<int>, rssis);
    QFETCH(int, top);
    ChannelPlot plot;
    for (int rssi : rssis)
        plot.addNetwork(network(1, 15, rssi));
    // The top must outlast clearing, so it is read when no curves are left.
    plot.clearCurves();
    QCOMPARE(plot.yAxisTop(), top);
    // The axis itself must show the value, not only the getter.
    QCOMPARE(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), double(top));
}

void TestChannelPlot::trackerListsStrongestFirst()
{
    ChannelPlot plot;
    // The weaker network is added first, so the order in the box can only come from the strengths.
    // The colours still follow the order of adding.
    plot.addNetwork(network(0x1111, 15, -70));
    plot.addNetwork(network(0x2222, 15, -40));
    plot.addNetwork(network(0x3333, 20, -50));
    auto *picker = plot.findChild<PlotPicker *>();
    // 15.4 is rounded to channel 15. The height of the pointer has no influence: no peak is at
    // -80, yet both networks are listed.
    const QwtText text = picker->trackerTextF(QPointF(15.4, -80));
    QCOMPARE(text.text(), box(15, line(ChannelPlot::colourAt(1), QStringLiteral("0x2222"), -40)
                                      + line(ChannelPlot::colourAt(0), QStringLiteral("0x1111"), -70)));
    QCOMPARE(text.backgroundBrush().color(), QColor(Qt::white));
    QCOMPARE(text.borderRadius(), 6.0);
    // A channel without a network gives an empty text, so no box is shown there.
    QVERIFY(picker->trackerTextF(QPointF(16, -80)).isEmpty());
    // Halves go away from zero.
    QVERIFY(picker->trackerTextF(QPointF(19.5, -80)).text().contains(QStringLiteral("0x3333")));
}

void TestChannelPlot::trackerKeepsLaterOfEqualStrength()
{
    ChannelPlot plot;
    plot.addNetwork(network(0x1111, 12, -60));
    plot.addNetwork(network(0x2222, 12, -60));
    const QString text = plot.findChild<PlotPicker *>()->trackerTextF(QPointF(12, -60)).text();
    // Of two networks with the same strength on one channel, the box has a single row, for the one
    // added last.
    QCOMPARE(text, box(12, line(ChannelPlot::colourAt(1), QStringLiteral("0x2222"), -60)));
}

void TestChannelPlot::hiddenCurveLeavesTracker()
{
    ChannelPlot plot;
    plot.show();
    plot.addNetwork(network(0x1111, 15, -70));
    plot.addNetwork(network(0x2222, 15, -40));
    // Unchecked through the legend, as the operator does.
    auto *legend = qobject_cast<QwtLegend *>(plot.legend());
    auto *label = qobject_cast<QwtLegendLabel *>(legend->legendWidget(plot.itemToInfo(curveAt(plot, 1))));
    // The click unchecks the entry, which hides the curve through the plot's own legend handling.
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(!curveAt(plot, 1)->isVisible());
    auto *picker = plot.findChild<PlotPicker *>();
    // The stronger network is gone from the box, while the other keeps its row and its colour.
    QCOMPARE(picker->trackerTextF(QPointF(15, -60)).text(),
             box(15, line(ChannelPlot::palette().at(0), QStringLiteral("0x1111"), -70)));
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(curveAt(plot, 1)->isVisible());
}

void TestChannelPlot::trackerFlipsAtRightBorder()
{
    ChannelPlot plot;
    plot.resize(900, 500);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    // Both outer channels need a network, because the tracker rectangle is empty where there is no
    // text. Names and strengths are equally long so that the two boxes come out the same size.
    plot.addNetwork(network(0x1111, 26, -40));
    plot.addNetwork(network(0x2222, 11, -40));
    QWidget *canvas = plot.canvas();
    auto *picker = plot.findChild<PlotPicker *>();
    // Taken after the window is exposed, when the layout is settled. It turns channel numbers into
    // canvas pixels.
    const QwtScaleMap map = plot.canvasMap(QwtPlot::xBottom);

    const int left = qRound(map.transform(11));
    QTest::mouseMove(canvas, QPoint(left, 50));
    // The mouse move is handled through the event loop, so the picker may become active a little
    // later.
    QTRY_VERIFY(picker->isActive());
    const QRect normal = picker->trackerRect(canvas->font());
    QVERIFY(!normal.isEmpty());
    QVERIFY(normal.left() > left);

    const int right = qRound(map.transform(26));
    QTest::mouseMove(canvas, QPoint(right, 50));
    // Waits for the new position; otherwise the rectangle could still belong to the left border.
    QTRY_VERIFY(picker->trackerPosition().x() == right);
    const QRect flipped = picker->trackerRect(canvas->font());
    QVERIFY(!flipped.isEmpty());
    // To the right of channel 26 the box would leave the canvas, so it must lie wholly on the left
    // of the pointer, with its size unchanged.
    QVERIFY(flipped.right() < right);
    QCOMPARE(flipped.size(), normal.size());
}

void TestChannelPlot::moveSnapsToChannel()
{
    ChannelPlot plot;
    plot.resize(900, 500);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QWidget *canvas = plot.canvas();
    auto *picker = plot.findChild<PlotPicker *>();
    const QwtScaleMap map = plot.canvasMap(QwtPlot::xBottom);
    // moved exists for pixels and for plot coordinates. The signature in the macro picks the one
    // that reports plot coordinates.
    QSignalSpy moved(picker, SIGNAL(moved(QPointF)));
    // The first move only starts the picker; the ones after it are snapped.
    QTest::mouseMove(canvas, QPoint(qRound(map.transform(16)), 40));
    QTRY_VERIFY(picker->isActive());
    QTest::mouseMove(canvas, QPoint(qRound(map.transform(17.4)), 40));
    QTRY_VERIFY(!moved.isEmpty());
    // The last report is used, as several may have come in by then.
    const QPointF at = moved.last().first().toPointF();
    // Unsnapped, x would be about 17.4. The tolerance is for whole pixels: 16 channels on fewer
    // than 900 pixels make one pixel about 0.02 of a channel.
    QVERIFY2(qAbs(at.x() - 17) < 0.05, qPrintable(QString::number(at.x())));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestChannelPlot test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ChannelPlot.moc"
