#include "Frameless.h"

#ifdef Q_OS_WIN

#include <windows.h>
#include <windowsx.h>

// The system asks which part of the window is under the cursor (WM_NCHITTEST) and reports
// double clicks on the caption (WM_NCLBUTTONDBLCLK); a frameless window answers both itself.
bool framelessNativeEvent(QWidget *window, const FramelessOptions &options, void *message, long *result)
{
    MSG *msg = static_cast<MSG *>(message);
    switch (msg->message) {
    case WM_NCHITTEST: {
        RECT rect;
        if (!GetWindowRect(msg->hwnd, &rect))
            return false;
        const int x = GET_X_LPARAM(msg->lParam);
        const int y = GET_Y_LPARAM(msg->lParam);

        FramelessHit::Frame frame;
        frame.rect = QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
        frame.minimumSize = window->minimumSize();
        frame.maximumSize = window->maximumSize();
        frame.border = options.borderWidth;
        frame.resizable = options.resizable;
        frame.maximised = window->isMaximized();
        frame.movable = options.movable;

        // The caption test works in logical pixels, the system gives physical ones.
        const qreal ratio = window->devicePixelRatioF();
        const QPoint logical(int(x / ratio), int(y / ratio));
        const bool onCaption = options.movable && FramelessHit::isCaptionPoint(options.titleWidget, logical);

        const int region = FramelessHit::regionAt(frame, QPoint(x, y), onCaption);
        if (region == FramelessHit::Nowhere)
            return false;
        *result = region;
        return true;
    }
    case WM_NCLBUTTONDBLCLK:
        if (!(options.movable && options.resizable))
            return false;
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
        *result = 0;
        return true;
    default:
        return false;
    }
}

#endif
