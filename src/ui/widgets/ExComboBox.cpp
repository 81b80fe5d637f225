/*
 * Consumes wheel events before QComboBox can act on them, and gives the popup a QListView of its
 * own.
 */
#include "ExComboBox.h"

#include <QEvent>
#include <QListView>

ExComboBox::ExComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setView(new QListView(this));
    setMaxVisibleItems(5);
}

bool ExComboBox::event(QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return true;
    return QComboBox::event(event);
}
