#include "HexLineEdit.h"

#include "ByteHelpers.h"

#include <QLineEdit>

void formatHexLineEdit(QLineEdit *edit, const QString &text)
{
    const QString formatted = formatHexText(text);
    const int cursor = edit->cursorPosition();
    const bool blocked = edit->blockSignals(true);
    edit->setText(formatted);
    edit->setCursorPosition(qBound(0, cursor + formatted.size() - text.size(), formatted.size()));
    edit->blockSignals(blocked);
}
