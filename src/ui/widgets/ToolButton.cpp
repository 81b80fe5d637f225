/*
 * Passes the parent to QToolButton; a non-null parent deletes the button.
 */
#include "ToolButton.h"

ToolButton::ToolButton(QWidget *parent)
    : QToolButton(parent)
{
}
