#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <qwt_plot_curve.h>

// A plot curve that grows by one sample at a time.
class TestCurve : public QwtPlotCurve
{
public:
    TestCurve(const QString &title, const QColor &colour, int xAxis, int yAxis);

    void appendSample(double x, double y);
    void clearSamples();

private:
    // The curve draws straight from these arrays; they are handed over again after each
    // change because a growing vector may move.
    QVector<double> xs;
    QVector<double> ys;
};
