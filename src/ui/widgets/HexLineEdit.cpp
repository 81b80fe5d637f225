/*
 * Provides a line edit whose paste, drop and middle-click input is treated as hex bytes. The event
 * handlers each pick out their own kind of input and, while hexPaste is on, lead to pasteHex,
 * which computes the new text, checks it against the validator and only then changes the field.
 * With hexPaste off they fall back to QLineEdit.
 */
#include "HexLineEdit.h"

#include "ByteHelpers.h"
#include "DlgMessageBox.h"
#include "HexPaste.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QValidator>

void formatHexLineEdit(QLineEdit *edit, const QString &text)
{
    const QString formatted = formatHexText(text);
    // The cursor is read before setText moves it, then shifted by the change in length: at 3 in a
    // text of 3 characters that formats to 4, it goes to 4. Signals are blocked so that a handler
    // calling this is not entered again.
    const int cursor = edit->cursorPosition();
    const bool blocked = edit->blockSignals(true);
    edit->setText(formatted);
    edit->setCursorPosition(qBound(0, cursor + formatted.size() - text.size(), formatted.size()));
    edit->blockSignals(blocked);
}

HexLineEdit::HexLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

bool HexLineEdit::pasteHex(const QString &clip)
{
    if (isReadOnly())
        return false;
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? start + selectedText().size() : start;
    const HexPaste::Result result = HexPaste::apply(text(), start, end, clip);
    if (!result.ok) {
        DlgMessageBox::warningLater(window(), result.errorText);
        return false;
    }
    // A field that takes only so many bytes says so rather than dropping the paste unseen.
    QString candidate = result.text;
    int position = result.cursor;
    // validate() may alter both arguments, so it gets copies. Only Invalid refuses the paste; an
    // Intermediate text is accepted, as it is while typing.
    if (validator() && validator()->validate(candidate, position) == QValidator::Invalid) {
        DlgMessageBox::warningLater(window(), tr("无法粘贴：此处不接受%n个字节", nullptr, hexTextToBytes(result.text).size()));
        return false;
    }
    // Replaced as an edit of the operator's, so undo and the edit signals work as for typing.
    selectAll();
    insert(result.text);
    // Handlers of the edit signals may already have changed the text, so the cursor is limited to
    // its present length.
    setCursorPosition(qMin(result.cursor, text().size()));
    return true;
}

void HexLineEdit::pasteClipboard()
{
    pasteHex(QApplication::clipboard()->text(QClipboard::Clipboard));
}

void HexLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (hexPaste && event == QKeySequence::Paste) {
        pasteClipboard();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void HexLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!hexPaste) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    QPointer<QMenu> menu = createStandardContextMenu();
    // The menu's paste entry is the one wired to paste(): it takes the hex rule instead.
    for (QAction *action : menu->actions()) {
        // disconnect() succeeds only for the action that was connected to paste(), which finds the
        // entry without relying on its translated label.
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            connect(action, &QAction::triggered, this, &HexLineEdit::pasteClipboard);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void HexLineEdit::dropEvent(QDropEvent *event)
{
    if (!hexPaste || event->source() == this || !event->mimeData()->hasText() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // The selection is dropped first, or pasteHex would replace it instead of inserting at the
    // drop point. Drags from the field itself stay with QLineEdit.
    deselect();
    setCursorPosition(cursorPositionAt(event->pos()));
    event->acceptProposedAction();
    pasteHex(event->mimeData()->text());
}

void HexLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QClipboard *clipboard = QApplication::clipboard();
    // Middle click pastes the primary selection, which only some platforms have; elsewhere the
    // base class gets the event.
    if (hexPaste && event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        setCursorPosition(cursorPositionAt(event->pos()));
        pasteHex(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
