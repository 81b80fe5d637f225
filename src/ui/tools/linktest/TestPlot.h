#pragma once

#include <QList>

#include <qwt_plot.h>

class QwtPlotGrid;
class TestCurve;

// Signal strengths (left axis, dBm) and success rate (right axis, %) of a link test over
// time. The left axis follows the signal strengths seen so far.
class TestPlot : public QwtPlot
{
    Q_OBJECT
public:
    explicit TestPlot(QWidget *parent = nullptr);

    void clearCurves();
    // curve: 0 local signal, 1 remote signal, 2 success rate; time in ms since 1970 (UTC).
    void addSample(int curve, double time, double value);
    void setCurveVisible(int curve, bool visible);

    TestCurve *curve(int index) const { return curves.value(index); }
    int lowestRssi() const { return lowest; }
    int highestRssi() const { return highest; }

    static constexpr int RssiFloor = -128;
    static constexpr int RssiCeiling = 127;

private:
    void fitRssiAxis();

    QwtPlotGrid *grid;
    QList<TestCurve *> curves;
    int lowest = RssiCeiling;
    int highest = RssiFloor;
};
