/*
 * Shows a serial exchange's progress and messages. Replies, errors and time-outs that end it meet
 * in finish(), which fills the bar and enables the confirm button; succeed() alone also schedules
 * the closing.
 */
#include "DlgProgress.h"

#include "ui_DlgProgress.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

DlgProgress::DlgProgress(MSerial *serialPort, QWidget *parent)
    : DlgSerial(serialPort, parent), ui(new Ui::DlgProgress)
{
    ui->setupUi(centerWidget());
    connect(ui->confirm, &QPushButton::clicked, this, &QWidget::close);
    setWindowTitle(QString());
    resize(300, 175);
}

DlgProgress::~DlgProgress()
{
    delete ui;
}

void DlgProgress::setMaximum(int maximum)
{
    ui->progressBar->setMaximum(maximum);
}

void DlgProgress::setValue(int value)
{
    ui->progressBar->setValue(value);
}

void DlgProgress::appendText(const QString &text)
{
    // Inserted as plain text: messages carry command names from data files and the port's
    // own error texts, none of which is markup.
    QTextCursor cursor(ui->textBrowser->document());
    cursor.movePosition(QTextCursor::End);
    // Even an empty document holds one block, so the first message goes into that; a new block
    // there would leave a blank line on top.
    if (!ui->textBrowser->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    QScrollBar *bar = ui->textBrowser->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void DlgProgress::finish(const QString &text)
{
    // The maximum goes first: a bar still ranging to 10 would ignore the value 100.
    setMaximum(100);
    setValue(100);
    appendText(text);
    ui->confirm->setEnabled(true);
}

void DlgProgress::succeed(int delay)
{
    finish(tr("完成！"));
    // With the dialog as context, the pending close is dropped if the dialog is destroyed earlier.
    QTimer::singleShot(delay, this, &QWidget::close);
}

void DlgProgress::serialError(const QString &error)
{
    finish(error);
}

void DlgProgress::serialTimeout(int cmd)
{
    finish(timeoutText(cmd));
}
