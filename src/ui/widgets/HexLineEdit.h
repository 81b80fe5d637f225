#pragma once

#include <QLineEdit>
#include <QString>

// Puts the normalised hex form of text (formatHexText) into edit without emitting its change
// signals, keeping the cursor where it was relative to the text's change in length. Connect a
// line edit's textEdited to this so typed hex is regrouped as the operator types.
void formatHexLineEdit(QLineEdit *edit, const QString &text);

// A line edit for hex bytes: typed digits are regrouped by whoever owns it (formatHexLineEdit),
// pasted or dropped text goes through HexPaste, so it keeps its byte boundaries or is refused
// with a message, the field left as it was.
class HexLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit HexLineEdit(QWidget *parent = nullptr);

    // Off, the field pastes as any line edit does (a console sending text).
    void setHexPaste(bool on) { hexPaste = on; }
    bool isHexPaste() const { return hexPaste; }

    // Puts clip in place of the selection (or at the cursor) as pasted hex; false when refused.
    bool pasteHex(const QString &clip);

public slots:
    void pasteClipboard();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool hexPaste = true;
};
