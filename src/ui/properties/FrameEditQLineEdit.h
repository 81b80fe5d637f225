#pragma once

#include "FrameEditWidget.h"

// Binding whose editor is a MLineEdit.
class FrameEditQLineEdit : public FrameEditWidget
{
    Q_OBJECT
public:
    explicit FrameEditQLineEdit(QObject *parent = nullptr);
};
