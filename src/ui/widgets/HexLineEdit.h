#pragma once

#include <QString>

class QLineEdit;

// Puts the normalised hex form of text (formatHexText) into edit without emitting its change
// signals, keeping the cursor where it was relative to the text's change in length. Connect a
// line edit's textEdited to this so typed hex is regrouped as the operator types.
void formatHexLineEdit(QLineEdit *edit, const QString &text);
