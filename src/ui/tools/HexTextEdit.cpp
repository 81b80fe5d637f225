/*
 * Keeps the text in hex form by reformatting it after each change. Typing and pasting both end in
 * textChanged, which runs normalise; that rewrites the text if needed and emits dataChanged with
 * its bytes. A paste goes through HexPaste first and leaves the text untouched when refused.
 */
#include "HexTextEdit.h"

#include "ByteHelpers.h"
#include "DlgMessageBox.h"
#include "HexPaste.h"

#include <QKeyEvent>
#include <QMimeData>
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

void HexTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText() || isReadOnly())
        return;
    const QTextCursor cursor = textCursor();
    const HexPaste::Result result =
        HexPaste::apply(toPlainText(), cursor.selectionStart(), cursor.selectionEnd(), source->text());
    if (!result.ok) {
        DlgMessageBox::warningLater(window(), result.errorText);
        return;
    }
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.insertText(result.text);
    QTextCursor moved = textCursor();
    moved.setPosition(qBound(0, result.cursor, result.text.size()));
    setTextCursor(moved);
}

void HexTextEdit::normalise()
{
    const QString text = toPlainText();
    const QString formatted = formatHexText(text);
    if (formatted != text) {
        // Taken before setPlainText, which resets the cursor; a text growing from 3 to 4
        // characters moves a cursor at 3 to 4.
        const int cursor = textCursor().position() + formatted.size() - text.size();
        // Without the block setPlainText would run normalise again; it ends with this scope, so
        // dataChanged below still goes out.
        const QSignalBlocker blocker(this);
        setPlainText(formatted);
        QTextCursor moved = textCursor();
        moved.setPosition(qBound(0, cursor, formatted.size()));
        setTextCursor(moved);
    }
    emit dataChanged(hexTextToBytes(formatted));
}
