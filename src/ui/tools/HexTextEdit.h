#pragma once

#include <QByteArray>
#include <QPlainTextEdit>

// A plain-text editor that keeps its content as blank-separated hex pairs while the operator
// types, takes pasted or dropped text by the hex paste rule (HexPaste: byte boundaries kept, or
// the paste refused with a message), and reports the bytes the text stands for. It has no undo: the text is
// rewritten on every change, so an undo step would not match what was typed.
class HexTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit HexTextEdit(QWidget *parent = nullptr);

signals:
    void dataChanged(const QByteArray &data);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void normalise();
};
