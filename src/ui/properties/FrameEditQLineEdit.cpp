/*
 * Creates the MLineEdit and hands it to FrameEditWidget to manage.
 */
#include "FrameEditQLineEdit.h"

#include "MLineEdit.h"

FrameEditQLineEdit::FrameEditQLineEdit(QObject *parent)
    : FrameEditWidget(new MLineEdit, parent)
{
}
