#pragma once

#include "FramelessHitTest.h"
#include "FramelessMouse.h"

#include <QByteArray>
#include <QWidget>

// What the owner of a frameless window sets after construction.
struct FramelessOptions {
    QWidget *titleWidget = nullptr;   // its empty area is the caption; null: not movable by drag
    int borderWidth = 5;              // width of the resize bands
    bool resizable = true;            // the edges and corners resize the window
    bool movable = true;              // the caption moves; double click maximises or restores
};

#ifdef Q_OS_WIN
// Answers the non-client hit test and double click of a frameless window.
bool framelessNativeEvent(QWidget *window, const FramelessOptions &options, void *message,
                          long *result);
#endif

// A top-level window without system frame that still moves by its caption and resizes by
// its edges. On Windows the system hit test is answered; elsewhere FramelessMouse realises
// the same regions with the toolkit's own window move and resize.
template <class T>
class Frameless : public T, public FramelessOptions
{
public:
    explicit Frameless(QWidget *parent = nullptr)
        : T(parent)
    {
        this->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
#ifndef Q_OS_WIN
        new FramelessMouse(this, this);
#endif
    }

    // The region under a global (logical) point.
    int regionAt(const QPoint &globalPos) const
    {
        return framelessRegionAt(this, *this, globalPos);
    }

protected:
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override
    {
        if (framelessNativeEvent(this, *this, message, result))
            return true;
        return T::nativeEvent(eventType, message, result);
    }
#endif
};
