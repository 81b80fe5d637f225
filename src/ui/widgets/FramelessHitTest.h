#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The regions of a frameless window, numbered as the Windows hit-test codes so that the
// Windows message handler can return them unchanged.
namespace FramelessHit {

enum Region {
    Nowhere = 0,
    Client = 1,
    Caption = 2,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17
};

struct Frame {
    QRect rect;             // the window rectangle, in the same coordinates as the point
    QSize minimumSize;
    QSize maximumSize;
    int border = 5;         // width of the resize bands
    bool resizable = true;
    bool maximised = false;
    bool movable = true;
};

// The region under pos. Corners win over edges, edges over the caption; a width (height)
// that cannot change has no left/right (top/bottom) bands. onCaption tells whether pos is
// over an empty part of the caption widget (see isCaptionPoint).
int regionAt(const Frame &frame, const QPoint &pos, bool onCaption);

// True when globalPos (logical pixels) lies inside titleWidget and no child widget of it
// is at that point.
bool isCaptionPoint(const QWidget *titleWidget, const QPoint &globalPos);

// The window edges a resize region moves, as Qt::Edges bits (0 for other regions).
int edgesOf(int region);

}
