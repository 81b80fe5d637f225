/*
 * Stores the samples of one curve and lends Qwt raw pointers to them, so both arrays must live as
 * long as the curve draws and change together.
 */
#include "TestCurve.h"

#include <QPen>

TestCurve::TestCurve(const QString &title, const QColor &colour, int xAxis, int yAxis)
    : QwtPlotCurve(title)
{
    setAxes(xAxis, yAxis);
    setRenderHint(QwtPlotItem::RenderAntialiased, true);
    setPen(QPen(colour, 2, Qt::SolidLine));
    setRawSamples(xs.constData(), ys.constData(), 0);
}

void TestCurve::appendSample(double x, double y)
{
    xs.append(x);
    ys.append(y);
    setRawSamples(xs.constData(), ys.constData(), xs.size());
}

void TestCurve::clearSamples()
{
    xs.clear();
    ys.clear();
    setRawSamples(xs.constData(), ys.constData(), 0);
}
