#pragma once

#include <qwt_plot_picker.h>

class QWidget;

// Follows the mouse over the channel plot: a vertical line that snaps to the nearest channel
// and a box listing the networks heard on that channel, strongest first.
class PlotPicker : public QwtPlotPicker
{
    Q_OBJECT
public:
    explicit PlotPicker(QWidget *canvas);

    // Flips the box to the left of the cursor where it would leave the canvas.
    QRect trackerRect(const QFont &font) const override;
    // Moves to the channel nearest to pos.
    void move(const QPoint &pos) override;
    // The networks of the channel nearest to pos; empty (no box) when there are none.
    QwtText trackerTextF(const QPointF &pos) const override;
};
