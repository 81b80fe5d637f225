#pragma once

#include <qwt_plot.h>

#include <QStringList>
#include <QVariant>
#include <QVector>

struct ScanResult;
class PlotPicker;
class QwtLegend;
class QwtPlotCurve;
class QwtPlotGrid;

// The result of a channel scan: one narrow smooth peak per network over its channel, as high
// as its signal strength, each in a colour of its own and named in the checkable legend.
class ChannelPlot : public QwtPlot
{
    Q_OBJECT
public:
    explicit ChannelPlot(QWidget *parent = nullptr);

    void addNetwork(const ScanResult &result);
    // Adds many peaks and repaints once: a replot per peak costs a full redraw of all the
    // peaks before it. While the axes stay, only the new peaks are drawn, over the canvas's
    // picture of the ones before.
    void addNetworks(const QVector<ScanResult> &results);
    // Removes the peaks; colours and the y-axis top carry on from where they were.
    void clearCurves();

    static const QStringList &palette();
    // The colour of the n-th peak (from 0): the palette in its order, round and round.
    static QString colourAt(int n);
    // Points of each fitted hump: a peak is a few dozen pixels wide.
    static constexpr int SplinePoints = 32;
    int yAxisTop() const { return yTop; }

public slots:
    // The legend entry of a peak was checked or unchecked: show or hide the peak.
    void slotChecked(const QVariant &itemInfo, bool on, int index);

private:
    QwtPlotCurve *attachNetwork(const ScanResult &result);
    bool paintOnto(const QList<QwtPlotCurve *> &curves);
    // Gives every legend entry the focus policy; with focus, chains them in their order.
    void setLegendFocus(Qt::FocusPolicy policy);

    int curveCount = 0;
    int yTop = -50;
    PlotPicker *picker;
    QwtPlotGrid *grid;
    QwtLegend *legendWidget;
};
