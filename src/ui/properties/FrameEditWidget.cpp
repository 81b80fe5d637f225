/*
 * Forwards the binding interface to an editor widget and places that widget in its tree row. The
 * editor may be destroyed before the binding, so the guarded pointer is tested before use; without
 * an editor, value() is empty and setValue() returns false.
 */
#include "FrameEditWidget.h"

#include "AbstractEditWidget.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

FrameEditWidget::FrameEditWidget(AbstractEditWidget *editor, QObject *parent)
    : FrameEditBase(parent)
    , widget(editor)
{
}

FrameEditWidget::~FrameEditWidget()
{
    // An editor without a parent was never placed in a tree, so nothing else would delete it.
    if (widget && !widget->parent())
        delete widget;
}

void FrameEditWidget::init(QTreeWidgetItem *item, const PropertyModel::Field &field)
{
    FrameEditBase::init(item, field);
    if (!widget)
        return;
    widget->init(field);
    if (item && item->treeWidget())
        item->treeWidget()->setItemWidget(item, 1, widget);
}

bool FrameEditWidget::setValue(const QString &value)
{
    return widget && widget->setValue(value);
}

QString FrameEditWidget::value() const
{
    return widget ? widget->value() : QString();
}

void FrameEditWidget::setState(int state)
{
    if (widget)
        widget->setState(state);
}

bool FrameEditWidget::isChanged() const
{
    return widget && widget->state() == AbstractEditWidget::Changed;
}

bool FrameEditWidget::isInvalid() const
{
    return widget && widget->state() == AbstractEditWidget::Invalid;
}
