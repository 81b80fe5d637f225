#pragma once

#include "DlgFrameless.h"

namespace Ui {
class DlgMessageBox;
}

// The one message box of the program. The helpers show only "确定" and return 1 when it was
// pressed, 0 when the box was closed any other way, so a warning doubles as a yes/no question.
// The text is shown as plain text.
class DlgMessageBox : public DlgFrameless
{
    Q_OBJECT
public:
    DlgMessageBox(const QString &title, const QString &text, QWidget *parent = nullptr);
    ~DlgMessageBox() override;

    static int error(QWidget *parent, const QString &text);
    static int information(QWidget *parent, const QString &text);
    static int warning(QWidget *parent, const QString &text);
    // A warning that asks: "确定" returns 1, "取消" (or closing it) 0.
    static int question(QWidget *parent, const QString &text);
    // A warning shown from the event loop once the current handler has returned: for refusals
    // inside an editor, which its view may close and delete while the box is open.
    static void warningLater(QWidget *parent, const QString &text);

private:
    static int run(const QString &title, QWidget *parent, const QString &text, bool withCancel = false);

    Ui::DlgMessageBox *ui;
};
