#pragma once

#include <qwt_plot.h>

#include <QStringList>
#include <QVariant>

struct ScanResult;
class PlotPicker;
class QwtLegend;
class QwtPlotGrid;

// The result of a channel scan: one narrow smooth peak per network over its channel, as high
// as its signal strength, each in a colour of its own and named in the checkable legend.
class ChannelPlot : public QwtPlot
{
    Q_OBJECT
public:
    explicit ChannelPlot(QWidget *parent = nullptr);

    void addNetwork(const ScanResult &result);
    // Removes the peaks; colours and the y-axis top carry on from where they were.
    void clearCurves();

    static const QStringList &palette();
    int yAxisTop() const { return yTop; }

public slots:
    // The legend entry of a peak was checked or unchecked: show or hide the peak.
    void slotChecked(const QVariant &itemInfo, bool on, int index);

private:
    int curveCount = 0;
    int yTop = -50;
    PlotPicker *picker;
    QwtPlotGrid *grid;
    QwtLegend *legendWidget;
};
