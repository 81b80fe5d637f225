#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QMouseEvent;
class QWidget;
class QWindow;
struct FramelessOptions;

// The region of a frameless window under a global (logical) point.
int framelessRegionAt(const QWidget *window, const FramelessOptions &options, const QPoint &globalPos);

// Moves and resizes a frameless window from mouse input on its native window: a press in a
// resize band or on the caption hands the gesture to the window manager; where there is none
// (startSystemMove/startSystemResize refuse), the window follows the mouse itself.
class FramelessMouse : public QObject
{
public:
    FramelessMouse(QWidget *target, const FramelessOptions *targetOptions);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Drag { NoDrag, PendingMove, Moving, Resizing };

    void watchWindow();
    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    bool mouseDoubleClick(QMouseEvent *event);
    void updateCursor(int region);
    void followMouse(const QPoint &globalPos);

    QWidget *window;
    const FramelessOptions *options;
    QPointer<QWindow> watched;
    Drag drag = NoDrag;
    int edges = 0;
    int cursorRegion = 0;
    QPoint pressPos;
    QRect startGeometry;
};
