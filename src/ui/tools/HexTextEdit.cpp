#include "HexTextEdit.h"

#include "ByteHelpers.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextCursor>

HexTextEdit::HexTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(false);
    connect(this, &QPlainTextEdit::textChanged, this, &HexTextEdit::normalise);
}

void HexTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Undo) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void HexTextEdit::normalise()
{
    const QString text = toPlainText();
    const QString formatted = formatHexText(text);
    if (formatted != text) {
        const int cursor = textCursor().position() + formatted.size() - text.size();
        const QSignalBlocker blocker(this);
        setPlainText(formatted);
        QTextCursor moved = textCursor();
        moved.setPosition(qBound(0, cursor, formatted.size()));
        setTextCursor(moved);
    }
    emit dataChanged(hexTextToBytes(formatted));
}
