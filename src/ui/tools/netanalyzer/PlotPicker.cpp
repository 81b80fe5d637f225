#include "PlotPicker.h"

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

#include <QMap>
#include <QPen>

#include <cmath>

namespace {
// Space between the cursor and a box flipped to its left.
constexpr int CursorGap = 6;

// Channels are whole numbers; halves go away from zero.
int nearestChannel(double x)
{
    return int(std::round(x));
}
}

PlotPicker::PlotPicker(QWidget *canvas)
    : QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::VLineRubberBand,
                    QwtPicker::ActiveOnly, canvas)
{
    setRubberBandPen(QColor(QStringLiteral("#999999")));
    setStateMachine(new QwtPickerTrackerMachine);
}

QRect PlotPicker::trackerRect(const QFont &font) const
{
    QRect rect = QwtPlotPicker::trackerRect(font);
    if (rect.isEmpty())
        return rect;
    if (rect.right() + 1 > canvas()->width()) {
        rect.translate(-rect.width(), 0);
        return rect;
    }
    // Qwt 6.1 keeps the box inside the canvas by pushing it back over the cursor near the
    // right border, where it would hide the line it explains: put it left of the cursor.
    const int x = trackerPosition().x();
    if (rect.left() <= x)
        rect.moveRight(x - CursorGap);
    return rect;
}

void PlotPicker::move(const QPoint &pos)
{
    const QwtScaleMap map = plot()->canvasMap(xAxis());
    const double channel = nearestChannel(map.invTransform(pos.x()));
    QwtPlotPicker::move(QPoint(qRound(map.transform(channel)), pos.y()));
}

QwtText PlotPicker::trackerTextF(const QPointF &pos) const
{
    QwtText text;
    text.setBorderRadius(6);
    text.setColor(Qt::black);
    text.setBorderPen(QPen(QBrush(QColor(QStringLiteral("#d9d9d9"))), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    text.setBackgroundBrush(Qt::white);

    const int channel = nearestChannel(pos.x());
    // Keyed by signal strength: the strongest comes first, one line per strength.
    QMap<int, QString> lines;
    const QwtPlotItemList curves = plot()->itemList(QwtPlotItem::Rtti_PlotCurve);
    for (QwtPlotItem *item : curves) {
        if (!item->isVisible())
            continue;
        auto *curve = static_cast<QwtPlotCurve *>(item);
        const QRectF bounds = curve->boundingRect();
        if (nearestChannel(bounds.left()) != channel)
            continue;
        const double rssi = bounds.y() + bounds.height();
        lines.insert(int(rssi), QStringLiteral("<tr><td style='color:%1'>%2:%3dbm</td></tr>")
                                    .arg(curve->pen().color().name(), curve->title().text().toHtmlEscaped(),
                                         QString::number(rssi, 'g')));
    }
    if (lines.isEmpty())
        return text;

    QString html = QStringLiteral("<table cellspacing='5' style='margin:20px'>"
                                  "<tr><td style='color:black;font-weight:bold'>%1</td></tr>")
                       .arg(tr("信道:%1").arg(channel).toHtmlEscaped());
    for (auto it = lines.cend(); it != lines.cbegin();) {
        --it;
        html += it.value();
    }
    html += QStringLiteral("</table>");
    text.setText(html, QwtText::AutoText);
    return text;
}
