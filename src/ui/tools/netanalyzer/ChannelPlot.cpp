#include "ChannelPlot.h"

#include "PlotPicker.h"
#include "ScanResult.h"

#include <qwt_legend.h>
#include <qwt_legend_label.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_widget.h>
#include <qwt_curve_fitter.h>

#include <QLayout>
#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace {
constexpr double PeakHalfWidth = 0.3;
constexpr double Floor = -100.0;
constexpr int TopStep = 50;

QwtPlotCanvas *makeCanvas()
{
    auto *canvas = new QwtPlotCanvas;
    canvas->setFrameStyle(QFrame::NoFrame);
    canvas->setCursor(Qt::ArrowCursor);
    QPalette palette = canvas->palette();
    palette.setBrush(QPalette::Window, QBrush(Qt::white, Qt::SolidPattern));
    canvas->setPalette(palette);
    canvas->setAutoFillBackground(true);
    return canvas;
}
}

ChannelPlot::ChannelPlot(QWidget *parent)
    : QwtPlot(parent)
{
    QwtPlotCanvas *plotCanvas = makeCanvas();
    setCanvas(plotCanvas);
    picker = new PlotPicker(plotCanvas);

    plotLayout()->setAlignCanvasToScales(true);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        axisWidget(axis)->setMargin(0);

    setAxisTitle(QwtPlot::xBottom, tr("信道"));
    setAxisScale(QwtPlot::xBottom, 10.5, 26.5);
    setAxisMaxMajor(QwtPlot::xBottom, 16);
    setAxisMaxMinor(QwtPlot::xBottom, 0);
    setAxisTitle(QwtPlot::yLeft, QStringLiteral("RSSI(dBm)"));
    setAxisScale(QwtPlot::yLeft, Floor, yTop);

    grid = new QwtPlotGrid;
    const QColor gridColor(QStringLiteral("#d9d9d9"));
    grid->setMajorPen(gridColor, 0, Qt::DotLine);
    grid->setMinorPen(gridColor, 0, Qt::DotLine);
    grid->attach(this);

    legendWidget = new QwtLegend;
    legendWidget->setDefaultItemMode(QwtLegendData::Checkable);
    insertLegend(legendWidget, QwtPlot::TopLegend);
    connect(legendWidget, &QwtLegend::checked, this, &ChannelPlot::slotChecked);

    setAutoReplot(true);
}

const QStringList &ChannelPlot::palette()
{
    static const QStringList colours = {
        QStringLiteral("#0bb7ef"), QStringLiteral("#1c92f9"), QStringLiteral("#6e64ff"),
        QStringLiteral("#b564ff"), QStringLiteral("#d857e8"), QStringLiteral("#ed59e3"),
        QStringLiteral("#ee5293"), QStringLiteral("#ff4f31"), QStringLiteral("#f99314"),
        QStringLiteral("#edb500"), QStringLiteral("#d8d400"), QStringLiteral("#aeda00"),
        QStringLiteral("#68d800"), QStringLiteral("#02d64d"), QStringLiteral("#05dead")};
    return colours;
}

QString ChannelPlot::colourAt(int n)
{
    const int size = palette().size();
    return palette().at(n % size);
}

void ChannelPlot::addNetwork(const ScanResult &result)
{
    addNetworks({result});
}

void ChannelPlot::addNetworks(const QVector<ScanResult> &results)
{
    if (results.isEmpty())
        return;
    const int topBefore = yTop;
    const bool wasAuto = autoReplot();
    setAutoReplot(false);
    // Every new legend entry chains all entries for the keyboard once more; entries without
    // focus leave that cheap, and the chain is made once for the batch at the end.
    setLegendFocus(Qt::NoFocus);
    QList<QwtPlotCurve *> added;
    for (const ScanResult &result : results)
        added.append(attachNetwork(result));
    setLegendFocus(Qt::TabFocus);
    setAutoReplot(wasAuto);
    if (legendWidget->isHidden())
        legendWidget->show();
    if (yTop != topBefore || !paintOnto(added))
        replot();
}

// The canvas keeps a picture of what it shows; the new peaks are drawn into it and shown,
// which costs the new peaks only. false when there is no such picture to draw on (hidden,
// never painted, or resized since): then the whole plot must be drawn again.
bool ChannelPlot::paintOnto(const QList<QwtPlotCurve *> &curves)
{
    auto *plotCanvas = qobject_cast<QwtPlotCanvas *>(canvas());
    if (!plotCanvas || !plotCanvas->isVisible() || !plotCanvas->testPaintAttribute(QwtPlotCanvas::BackingStore))
        return false;
    const QPixmap *picture = plotCanvas->backingStore();
    if (!picture || picture->isNull() || picture->size() != plotCanvas->size() * picture->devicePixelRatio())
        return false;
    // The canvas hands its picture out read-only, but it is the canvas's own buffer to draw
    // on, as Qwt's direct painter does.
    QPainter painter(const_cast<QPixmap *>(picture));
    const QRectF area = plotCanvas->contentsRect();
    painter.setClipRect(area);
    const QwtScaleMap xMap = canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = canvasMap(QwtPlot::yLeft);
    for (QwtPlotCurve *curve : curves) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, curve->testRenderHint(QwtPlotItem::RenderAntialiased));
        curve->draw(&painter, xMap, yMap, area);
        painter.restore();
    }
    painter.end();
    plotCanvas->update();
    return true;
}

QwtPlotCurve *ChannelPlot::attachNetwork(const ScanResult &result)
{
    auto *curve = new QwtPlotCurve(result.networkText());
    curve->setPaintAttribute(QwtPlotCurve::ClipPolygons, false);
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
    curve->setPen(QColor(colourAt(curveCount)), 2, Qt::SolidLine);
    ++curveCount;
    curve->setAxes(QwtPlot::xBottom, QwtPlot::yLeft);

    // Qwt 6.1's natural cubic spline turns the three points into a smooth hump.
    auto *fitter = new QwtSplineCurveFitter;
    fitter->setFitMode(QwtSplineCurveFitter::Spline);
    fitter->setSplineSize(SplinePoints);
    curve->setCurveFitter(fitter);

    const double channel = result.channel;
    curve->setSamples(QVector<QPointF>{{channel - PeakHalfWidth, Floor},
                                       {channel, double(result.rssi)},
                                       {channel + PeakHalfWidth, Floor}});
    // Attached when complete: every change of an attached curve updates its legend entry.
    curve->attach(this);

    while (yTop < result.rssi)
        yTop += TopStep;
    setAxisScale(QwtPlot::yLeft, Floor, yTop);

    if (auto *label = qobject_cast<QwtLegendLabel *>(legendWidget->legendWidget(itemToInfo(curve))))
        label->setChecked(true);
    return curve;
}

void ChannelPlot::setLegendFocus(Qt::FocusPolicy policy)
{
    QLayout *entries = legendWidget->contentsWidget()->layout();
    if (!entries)
        return;
    QWidget *previous = nullptr;
    for (int i = 0; i < entries->count(); ++i) {
        QWidget *entry = entries->itemAt(i)->widget();
        if (!entry)
            continue;
        entry->setFocusPolicy(policy);
        if (policy != Qt::NoFocus && previous)
            QWidget::setTabOrder(previous, entry);
        previous = entry;
    }
}

void ChannelPlot::clearCurves()
{
    detachItems(QwtPlotItem::Rtti_PlotCurve, true);
    replot();
}

void ChannelPlot::slotChecked(const QVariant &itemInfo, bool on, int)
{
    if (QwtPlotItem *item = infoToItem(itemInfo))
        item->setVisible(on);
}
