/*
 * Works out which region of a frameless window a point falls in, and which Qt edges that region
 * moves. regionAt is plain arithmetic on a Frame: its tests run from weakest to strongest and
 * later matches overwrite earlier ones, with the caption considered only when no band matched.
 * isCaptionPoint supplies the onCaption answer it expects.
 */
#include "FramelessHitTest.h"

#include <QWidget>

namespace FramelessHit {

int regionAt(const Frame &frame, const QPoint &pos, bool onCaption)
{
    int result = Nowhere;
    // A maximised window has no resize bands, yet its caption still counts.
    if (frame.resizable && !frame.maximised) {
        const bool widthFree = frame.minimumSize.width() != frame.maximumSize.width();
        const bool heightFree = frame.minimumSize.height() != frame.maximumSize.height();
        // QRect's right()/bottom() are inclusive; the bands use exclusive ends.
        const int left = frame.rect.left();
        const int top = frame.rect.top();
        // With left 100, width 200 and border 5, right is 300 and the right band covers x from 295
        // to 299.
        const int right = frame.rect.left() + frame.rect.width();
        const int bottom = frame.rect.top() + frame.rect.height();
        const int b = frame.border;
        const int x = pos.x();
        const int y = pos.y();
        const bool inLeft = x >= left && x < left + b;
        const bool inRight = x >= right - b && x < right;
        const bool inTop = y >= top && y < top + b;
        const bool inBottom = y >= bottom - b && y < bottom;

        if (widthFree) {
            if (inLeft)
                result = Left;
            // Tested after the left band, so right wins where a very narrow window makes the two
            // overlap.
            if (inRight)
                result = Right;
        }
        if (heightFree) {
            if (inBottom)
                result = Bottom;
            if (inTop)
                result = Top;
        }
        // With one direction fixed, a corner point keeps the plain edge found above.
        if (widthFree && heightFree) {
            if (inLeft && inBottom)
                result = BottomLeft;
            if (inRight && inBottom)
                result = BottomRight;
            if (inLeft && inTop)
                result = TopLeft;
            if (inRight && inTop)
                result = TopRight;
        }
    }
    if (result != Nowhere)
        return result;
    if (frame.movable && onCaption)
        return Caption;
    return Nowhere;
}

bool isCaptionPoint(const QWidget *titleWidget, const QPoint &globalPos)
{
    if (!titleWidget)
        return false;
    const QPoint local = titleWidget->mapFromGlobal(globalPos);
    // A child at the point, such as a button, takes it out of the caption and keeps its own
    // clicks.
    return titleWidget->rect().contains(local) && !titleWidget->childAt(local);
}

int edgesOf(int region)
{
    switch (region) {
    case Left: return Qt::LeftEdge;
    case Right: return Qt::RightEdge;
    case Top: return Qt::TopEdge;
    case Bottom: return Qt::BottomEdge;
    case TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case TopRight: return Qt::TopEdge | Qt::RightEdge;
    case BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    default: return 0;
    }
}

}
