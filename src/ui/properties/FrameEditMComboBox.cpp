/*
 * Creates the MComboBox and hands it to FrameEditWidget to manage.
 */
#include "FrameEditMComboBox.h"

#include "MComboBox.h"

FrameEditMComboBox::FrameEditMComboBox(QObject *parent)
    : FrameEditWidget(new MComboBox, parent)
{
}
