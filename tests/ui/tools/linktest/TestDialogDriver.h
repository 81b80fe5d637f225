#pragma once

// Operates the link test dialog as a person does: clicks, keys to the focused widget, and
// reads what the dialog shows.
#include "AbstractTestModel.h"
#include "DlgTest.h"
#include "TestCurve.h"
#include "TestPlot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace TestDialogDriver {

constexpr int RunWaitMs = 20000;

template <class T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

inline QString text(QWidget *dialog, const char *label)
{
    return child<QLabel>(dialog, label)->text();
}

inline void click(QWidget *dialog, const char *button)
{
    QTest::mouseClick(child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

// The dialog becomes the active window, as when a person clicks into it (another window may
// have kept the focus).
inline void activate(QWidget *widget)
{
    widget->window()->activateWindow();
    if (!QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget->window(); }, 2000))
        qWarning("the dialog did not become the active window");
}

// Where a person's keys go after clicking into widget.
inline QWidget *focusAfterClick(QWidget *widget)
{
    activate(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
    widget->setFocus(Qt::MouseFocusReason);
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : widget;
}

// Clicks into the spin box and types the new value over the old one.
inline void typeValue(QWidget *dialog, const char *spin, int value)
{
    QWidget *focus = focusAfterClick(child<QSpinBox>(dialog, spin));
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, QString::number(value));
    QTest::keyClick(focus, Qt::Key_Tab);
}

// Picks an entry of a combo box from the keyboard, as a person tabbing through the form would.
inline void choose(QWidget *dialog, const char *combo, int index)
{
    auto *box = child<QComboBox>(dialog, combo);
    activate(box);
    box->setFocus(Qt::TabFocusReason);
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::keyClick(focus, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(focus, Qt::Key_Down);
}

inline bool startEnabled(QWidget *dialog)
{
    return child<QPushButton>(dialog, "start")->isEnabled();
}

inline size_t samples(DlgTest *dialog, int curve)
{
    return dialog->plot()->curve(curve)->dataSize();
}

}
