/*
 * The static helpers all end in run, which blocks in a modal box and turns acceptance into 1 and
 * anything else into 0. They differ in the title and in whether the cancel button shows;
 * warningLater takes the same path from the event loop and so has no answer to give.
 */
#include "DlgMessageBox.h"

#include "ui_DlgMessageBox.h"

#include <QPointer>
#include <QTimer>

DlgMessageBox::DlgMessageBox(const QString &title, const QString &text, QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgMessageBox)
{
    ui->setupUi(centerWidget());
    resize(205, 100);
    setTitle(title);
    ui->label->setText(text);
    // Fits the dialog to its text, so the label must be filled first.
    adjustSize();

    connect(ui->cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->confirm, &QPushButton::clicked, this, &QDialog::accept);
}

DlgMessageBox::~DlgMessageBox()
{
    delete ui;
}

int DlgMessageBox::run(const QString &title, QWidget *parent, const QString &text, bool withCancel)
{
    DlgMessageBox box(title, text, parent);
    box.ui->cancel->setVisible(withCancel);
    return box.exec() == QDialog::Accepted ? 1 : 0;
}

int DlgMessageBox::error(QWidget *parent, const QString &text)
{
    return run(tr("错误"), parent, text);
}

int DlgMessageBox::information(QWidget *parent, const QString &text)
{
    return run(tr("提示"), parent, text);
}

int DlgMessageBox::warning(QWidget *parent, const QString &text)
{
    return run(tr("警告"), parent, text);
}

void DlgMessageBox::warningLater(QWidget *parent, const QString &text)
{
    QPointer<QWidget> owner(parent);
    // The text is captured by value because the caller's string may be gone by then. With parent
    // as context, the call is dropped if parent is deleted first.
    QTimer::singleShot(0, parent, [owner, text] {
        if (owner)
            warning(owner, text);
    });
}

int DlgMessageBox::question(QWidget *parent, const QString &text)
{
    return run(tr("警告"), parent, text, true);
}
