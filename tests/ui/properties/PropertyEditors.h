#pragma once

#include "AbstractEditWidget.h"
#include "ExComboBox.h"
#include "FrameEditWidget.h"
#include "MComboBox.h"
#include "MLineEdit.h"
#include "PropertyWidget.h"

#include <QLineEdit>

// The editors a property tree made for a part of a command (null when there is none, or
// when it is of another kind).
inline AbstractEditWidget *editorOf(PropertyWidget *tree, int command, int part = 0)
{
    auto *binding = qobject_cast<FrameEditWidget *>(tree->findEditor(command, part));
    return binding ? binding->editor() : nullptr;
}

inline QLineEdit *lineOf(PropertyWidget *tree, int command, int part = 0)
{
    auto *editor = qobject_cast<MLineEdit *>(editorOf(tree, command, part));
    return editor ? editor->lineEdit() : nullptr;
}

inline ExComboBox *comboOf(PropertyWidget *tree, int command, int part = 0)
{
    auto *editor = qobject_cast<MComboBox *>(editorOf(tree, command, part));
    return editor ? editor->comboBox() : nullptr;
}
