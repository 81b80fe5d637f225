/*
 * Turns mouse input on a frameless window into moves, resizes, cursor shapes and maximise toggles.
 * One event filter on the widget notices when a native window appears, and a second on that native
 * window receives the mouse events, which are sorted by the hit region under the pointer. A press
 * records the gesture in drag, later moves act on it, and a release or a move without the left
 * button ends it. New geometry is worked out from the press point and a saved starting geometry,
 * not from the previous step, so rounding or clamping does not add up.
 */
#include "FramelessMouse.h"

#include "Frameless.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

// A press on the caption becomes a move only after this many pixels, so that a double click
// still reaches the caption instead of starting a window-manager move.
static const int MoveThreshold = 3;

// Both the frame rectangle and globalPos are in logical pixels, so they can be compared directly.
// The title widget is consulted only for a movable window; otherwise the caption test is skipped.
int framelessRegionAt(const QWidget *window, const FramelessOptions &options, const QPoint &globalPos)
{
    FramelessHit::Frame frame;
    frame.rect = window->frameGeometry();
    frame.minimumSize = window->minimumSize();
    frame.maximumSize = window->maximumSize();
    frame.border = options.borderWidth;
    frame.resizable = options.resizable;
    frame.maximised = window->isMaximized();
    frame.movable = options.movable;
    const bool onCaption = options.movable && FramelessHit::isCaptionPoint(options.titleWidget, globalPos);
    return FramelessHit::regionAt(frame, globalPos, onCaption);
}

// The target becomes the parent, so this object is destroyed with it. The options are kept by
// pointer and read at each mouse event, so a later change takes effect at once and they must
// outlive this object.
FramelessMouse::FramelessMouse(QWidget *target, const FramelessOptions *targetOptions)
    : QObject(target)
    , window(target)
    , options(targetOptions)
{
    // The native window exists only once the widget is shown (and is recreated when its
    // flags change), so watch the widget for that moment.
    window->installEventFilter(this);
}

void FramelessMouse::watchWindow()
{
    QWindow *handle = window->windowHandle();
    // Repeated Show events find the same handle and change nothing; a recreated native window gets
    // the filter in place of the old one. Since watched is a QPointer, it reads null once its
    // window has been destroyed.
    if (!handle || handle == watched)
        return;
    if (watched)
        watched->removeEventFilter(this);
    watched = handle;
    watched->installEventFilter(this);
}

bool FramelessMouse::eventFilter(QObject *object, QEvent *event)
{
    if (object == window) {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            watchWindow();
        return false;
    }
    if (object != watched)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return mouseRelease(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonDblClick:
        return mouseDoubleClick(static_cast<QMouseEvent *>(event));
    case QEvent::Leave:
        // During a drag the pointer may run out of the window; the resize cursor then stays until
        // the gesture is over.
        if (drag == NoDrag)
            updateCursor(FramelessHit::Nowhere);
        return false;
    default:
        return false;
    }
}

bool FramelessMouse::mousePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint global = event->globalPos();
    const int region = framelessRegionAt(window, *options, global);
    // The press is consumed and only remembered: mouseMove decides whether it becomes a move, and
    // mouseDoubleClick can still cancel it.
    if (region == FramelessHit::Caption) {
        drag = PendingMove;
        pressPos = global;
        return true;
    }
    const int regionEdges = FramelessHit::edgesOf(region);
    if (regionEdges == 0)
        return false;
    // A window manager that accepts the resize runs it to its end, so no drag state is kept. If it
    // refuses, the geometry at the press is saved as the base for followMouse.
    if (watched && watched->startSystemResize(Qt::Edges(regionEdges))) {
        drag = NoDrag;
        return true;
    }
    drag = Resizing;
    edges = regionEdges;
    pressPos = global;
    startGeometry = window->geometry();
    return true;
}

bool FramelessMouse::mouseMove(QMouseEvent *event)
{
    const QPoint global = event->globalPos();
    // A move without the left button means any gesture is over, even if its release never arrived
    // here, as can happen once the window manager has taken over. The move then only updates the
    // cursor and is passed on.
    if (!(event->buttons() & Qt::LeftButton)) {
        drag = NoDrag;
        const int region = framelessRegionAt(window, *options, global);
        updateCursor(region);
        return false;
    }
    switch (drag) {
    case NoDrag:
        return false;
    case PendingMove:
        // The distance is |dx| + |dy|: (1, 1) gives 2 and stays pending, (2, 1) gives 3 and starts
        // the move.
        if ((global - pressPos).manhattanLength() < MoveThreshold)
            return true;
        if (watched && watched->startSystemMove()) {
            drag = NoDrag;
            return true;
        }
        // A maximised window stays where it is when there is no window manager to restore it.
        if (window->isMaximized()) {
            drag = NoDrag;
            return true;
        }
        drag = Moving;
        startGeometry = window->geometry();
        // The offset is still measured from the press, so this first step also makes up the pixels
        // spent on reaching the threshold.
        followMouse(global);
        return true;
    case Moving:
    case Resizing:
        followMouse(global);
        return true;
    }
    return false;
}

bool FramelessMouse::mouseRelease(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || drag == NoDrag)
        return false;
    drag = NoDrag;
    return true;
}

bool FramelessMouse::mouseDoubleClick(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    if (framelessRegionAt(window, *options, event->globalPos()) != FramelessHit::Caption)
        return false;
    drag = NoDrag;
    // Toggling needs both options, the same condition as for the native caption double click. The
    // event is consumed even when nothing is toggled.
    if (options->movable && options->resizable) {
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
    }
    return true;
}

void FramelessMouse::updateCursor(int region)
{
    if (region == FramelessHit::Caption)
        region = FramelessHit::Nowhere;
    // This runs for each mouse move without a button, so the widget's cursor is touched only when
    // the region changes. The caption counts as Nowhere and shows the ordinary cursor.
    if (region == cursorRegion)
        return;
    cursorRegion = region;
    switch (region) {
    case FramelessHit::Left:
    case FramelessHit::Right:
        window->setCursor(Qt::SizeHorCursor);
        break;
    case FramelessHit::Top:
    case FramelessHit::Bottom:
        window->setCursor(Qt::SizeVerCursor);
        break;
    case FramelessHit::TopLeft:
    case FramelessHit::BottomRight:
        window->setCursor(Qt::SizeFDiagCursor);
        break;
    case FramelessHit::TopRight:
    case FramelessHit::BottomLeft:
        window->setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        window->unsetCursor();
        break;
    }
}

void FramelessMouse::followMouse(const QPoint &globalPos)
{
    const QPoint delta = globalPos - pressPos;
    if (drag == Moving) {
        window->move(startGeometry.topLeft() + delta);
        return;
    }
    const QSize minimum = window->minimumSize();
    const QSize maximum = window->maximumSize();
    QRect r = startGeometry;
    if (edges & Qt::LeftEdge) {
        // Moving the left edge must leave the right one in place, so the width is clamped first
        // and the edge derived from it. With x 100, width 400, minimum 200 and a drag of 350 to
        // the right, 50 is raised to 200; right() is 499, so the left edge lands on 300. The + 1
        // is there because QRect::right() is the last pixel inside. The top edge works the same
        // way.
        const int width = qBound(minimum.width(), startGeometry.width() - delta.x(), maximum.width());
        r.setLeft(startGeometry.right() + 1 - width);
    }
    if (edges & Qt::RightEdge)
        r.setWidth(qBound(minimum.width(), startGeometry.width() + delta.x(), maximum.width()));
    if (edges & Qt::TopEdge) {
        const int height = qBound(minimum.height(), startGeometry.height() - delta.y(), maximum.height());
        r.setTop(startGeometry.bottom() + 1 - height);
    }
    if (edges & Qt::BottomEdge)
        r.setHeight(qBound(minimum.height(), startGeometry.height() + delta.y(), maximum.height()));
    window->setGeometry(r);
}
