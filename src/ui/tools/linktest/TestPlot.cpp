/*
 * Draws three curves over a clock-time axis and rescales the signal axis as samples come in.
 * addSample appends to the curve with the given index and, for the two signal curves, widens the
 * range seen so far and lets fitRssiAxis scale the axis. clearCurves empties the curves and resets
 * that range for the next run.
 */
#include "TestPlot.h"

#include "TestCurve.h"

#include <QPen>

#include <qwt_date.h>
#include <qwt_date_scale_draw.h>
#include <qwt_date_scale_engine.h>
#include <qwt_legend.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_text.h>

#include <cmath>

TestPlot::TestPlot(QWidget *parent)
    : QwtPlot(parent), grid(new QwtPlotGrid)
{
    auto *plotCanvas = new QwtPlotCanvas(this);
    plotCanvas->setFrameStyle(QFrame::NoFrame);
    plotCanvas->setCursor(Qt::ArrowCursor);
    setCanvas(plotCanvas);
    enableAxis(QwtPlot::yRight);
    setAutoReplot(true);

    setAxisTitle(QwtPlot::xBottom, tr("Time(时:分:秒)"));
    setAxisTitle(QwtPlot::yLeft, QStringLiteral("RSSI(dBm)"));
    setAxisTitle(QwtPlot::yRight, QStringLiteral("Success(%)"));

    auto *timeDraw = new QwtDateScaleDraw(Qt::LocalTime);
    // One format for each interval type keeps Qwt from switching the labels to another as the time
    // span grows.
    for (int type = QwtDate::Millisecond; type <= QwtDate::Year; ++type)
        timeDraw->setDateFormat(QwtDate::IntervalType(type), QStringLiteral("hh:mm:ss"));
    setAxisScaleDraw(QwtPlot::xBottom, timeDraw);
    setAxisScaleEngine(QwtPlot::xBottom, new QwtDateScaleEngine(Qt::LocalTime));
    setAxisMaxMajor(QwtPlot::xBottom, 2);

    setAxisScale(QwtPlot::yLeft, -100, 0);
    setAxisScale(QwtPlot::yRight, 0, 110);

    const QColor gridColour(QStringLiteral("#d9d9d9"));
    grid->setMajorPen(gridColour, 0, Qt::DotLine);
    grid->setMinorPen(gridColour, 0, Qt::DotLine);
    grid->attach(this);

    insertLegend(new QwtLegend, QwtPlot::BottomLegend);

    // The order here is the index that addSample and setCurveVisible take.
    curves << new TestCurve(tr("本地信号"), QColor(QStringLiteral("#1c92f9")), QwtPlot::xBottom, QwtPlot::yLeft)
           << new TestCurve(tr("远程信号"), QColor(QStringLiteral("#f99314")), QwtPlot::xBottom, QwtPlot::yLeft)
           << new TestCurve(tr("成功率"), QColor(QStringLiteral("#02d64d")), QwtPlot::xBottom, QwtPlot::yRight);
    for (TestCurve *c : qAsConst(curves))
        c->attach(this);
}

void TestPlot::clearCurves()
{
    for (TestCurve *c : qAsConst(curves))
        c->clearSamples();
    // Reversed extremes: a first sample of -60 becomes both lowest and highest.
    lowest = RssiCeiling;
    highest = RssiFloor;
    replot();
}

void TestPlot::addSample(int index, double time, double value)
{
    // QList::value returns null for an index out of range.
    TestCurve *c = curves.value(index);
    if (!c)
        return;
    c->appendSample(time, value);
    if (index == 0 || index == 1) {
        const int whole = int(std::trunc(value));
        lowest = qMin(lowest, whole);
        highest = qMax(highest, whole);
        fitRssiAxis();
    }
    replot();
}

void TestPlot::fitRssiAxis()
{
    // A range of -90 to -50 gives a margin of 10 and an axis of -100 to -40; a single -60 gets the
    // minimum margin of 5, so -65 to -55.
    const double margin = qMax((highest - lowest) * 0.25, 5.0);
    setAxisScale(QwtPlot::yLeft, qMax(lowest - margin, double(RssiFloor)),
                 qMin(highest + margin, double(RssiCeiling)));
}

void TestPlot::setCurveVisible(int index, bool visible)
{
    if (TestCurve *c = curves.value(index)) {
        c->setVisible(visible);
        replot();
    }
}
