#pragma once

#include "FrameEditWidget.h"

// Binding whose editor is a MComboBox.
class FrameEditMComboBox : public FrameEditWidget
{
    Q_OBJECT
public:
    explicit FrameEditMComboBox(QObject *parent = nullptr);
};
