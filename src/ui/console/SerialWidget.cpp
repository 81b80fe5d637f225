#include "SerialWidget.h"
#include "ui_SerialWidget.h"

#include "AppPaths.h"
#include "ByteHelpers.h"
#include "DlgCmdHelp.h"
#include "DlgMessageBox.h"
#include "HexLineEdit.h"
#include "MSerial.h"
#include "SerialSaveLog.h"
#include "TrafficView.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTabWidget>

// Writes out what is pending (a failure is still reported to the console) and closes.
void SerialWidget::destroyLogWriter()
{
    if (logWriter)
        logWriter->flush();
    delete logWriter;
    logWriter = nullptr;
}

SerialWidget::SerialWidget(MSerial *serialPort, QWidget *parent)
    : QWidget(parent), ui(new Ui::SerialWidget), serial(serialPort)
{
    ui->setupUi(this);
    hexEdit = new HexLineEdit(ui->serialComboxEdit);
    ui->serialComboxEdit->setLineEdit(hexEdit);
    hexEdit->setHexPaste(ui->serialHexSend->isChecked());
    connect(ui->serialHexSend, &QCheckBox::toggled, hexEdit, &HexLineEdit::setHexPaste);

    tabWidget = new QTabWidget(this);
    rawView = new TrafficView(tabWidget);
    frameView = new TrafficView(tabWidget);
    frameView->setOpenLinks(false);
    tabWidget->addTab(rawView, tr("原始数据"));
    tabWidget->addTab(frameView, tr("帧数据"));
    tabWidget->setCurrentIndex(0);
    ui->verticalLayout->addWidget(tabWidget);
    // The main window starts the console at a quarter of its height and two thirds of its
    // width; let its splitters squeeze the views and the options row below their natural
    // size rather than push the panes off those proportions.
    ui->widget->setMinimumWidth(ui->widget_2->minimumSizeHint().width());
    tabWidget->setMinimumHeight(1);

    history = new QStandardItemModel(0, 1, this);
    ui->serialComboxEdit->setModel(history);
    // The history is kept by send(); the combo box must not add entries of its own.
    ui->serialComboxEdit->setInsertPolicy(QComboBox::NoInsert);
    auto *completer = new QCompleter(history, this);
    completer->setFilterMode(Qt::MatchContains);
    ui->serialComboxEdit->setCompleter(completer);
    ui->serialComboxEdit->setEditText(QString());

    sendTimer.setSingleShot(false);
    connect(&sendTimer, &QTimer::timeout, this, &SerialWidget::slotSerialTimeout);
    connect(frameView, &TrafficView::anchorClicked, this, &SerialWidget::slotAnchorClicked);

    connect(serial, &MSerial::serialRawData, this, &SerialWidget::appendRawData);
    connect(serial, &MSerial::serialFrameData, this, &SerialWidget::appendFrameData);
    connect(serial, &MSerial::serialAsyncError, this, [this] {
        if (ui->serialTimerSend->isChecked())
            ui->serialTimerSend->setChecked(false);
    });
    connect(ui->serialComboxEdit, &QComboBox::editTextChanged, this, &SerialWidget::formatSendText);
    // An editable combo box keeps the keyboard focus itself and hands keys to its line edit
    // by calling it directly, past any filter there; keys sent to the line edit itself travel
    // on to the combo box when the line edit ignores them. Watching both, and taking the
    // return key where it is first seen, sends exactly once.
    ui->serialComboxEdit->installEventFilter(this);
    ui->serialComboxEdit->lineEdit()->installEventFilter(this);
    // While the completion list is shown the keyboard goes to the list, whose own handling
    // would only close it on return. Watched after the completer's filter, so seen first.
    completer->popup()->installEventFilter(this);
}

bool SerialWidget::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *completions = ui->serialComboxEdit->completer()->popup();
    if ((watched == ui->serialComboxEdit || watched == ui->serialComboxEdit->lineEdit()
         || watched == completions)
        && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The line shows what is sent: the typed text, or the entry picked in the list.
            completions->hide();
            send();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

SerialWidget::~SerialWidget()
{
    destroyLogWriter();
    delete ui;
}

void SerialWidget::appendRawData(const SerialData &record)
{
    rawView->appendRecord(record, ui->serialHexShow->isChecked() ? TrafficView::Hex
                                                                 : TrafficView::Text);
}

void SerialWidget::appendFrameData(const SerialData &record)
{
    frameView->appendRecord(record, ui->serialHexShow->isChecked() ? TrafficView::HexLink
                                                                   : TrafficView::Text);
}

void SerialWidget::slotAnchorClicked(const QUrl &url)
{
    emit frameParse(url.toString());
}

void SerialWidget::formatSendText(const QString &text)
{
    if (ui->serialHexSend->isChecked())
        formatHexLineEdit(ui->serialComboxEdit->lineEdit(), text);
}

int SerialWidget::send()
{
    const QString text = ui->serialComboxEdit->currentText();
    if (text.isEmpty()) {
        DlgMessageBox::error(this, tr("发送数据为空！"));
        return -1;
    }

    QByteArray bytes;
    if (ui->serialHexSend->isChecked()) {
        bytes = hexTextToBytes(text);
        if (bytes.isEmpty()) {
            DlgMessageBox::error(this, tr("Hex数据无效！"));
            return -1;
        }
        if (ui->serialAddChecksum->isChecked())
            bytes.append(char(byteSum(bytes) & 0xFF));
    } else {
        bytes = text.toLocal8Bit();
    }
    if (bytes.isEmpty()) {
        DlgMessageBox::error(this, tr("发送数据为空！"));
        return -1;
    }

    // The facade reports the bytes back as sent traffic once they are written.
    serial->write(bytes);
    addToHistory(text);
    return 0;
}

void SerialWidget::addToHistory(const QString &text)
{
    const QList<QStandardItem *> found = history->findItems(text, Qt::MatchExactly);
    if (found.isEmpty()) {
        history->insertRow(0, new QStandardItem(text));
    } else {
        const int row = found.first()->row();
        if (row != 0)
            history->insertRow(0, history->takeRow(row));
    }
    // Moving rows may change the combo box's current item; keep showing what was sent.
    ui->serialComboxEdit->setCurrentIndex(0);
}

void SerialWidget::on_serialSend_clicked()
{
    send();
}

void SerialWidget::on_serialHexSend_clicked(bool checked)
{
    ui->serialAddChecksum->setEnabled(checked);
}

void SerialWidget::on_serialTimerSend_clicked(bool checked)
{
    if (!checked) {
        sendTimer.stop();
        return;
    }
    QTimer::singleShot(0, this, &SerialWidget::startTimedSending);
}

void SerialWidget::startTimedSending()
{
    // Unchecked again before this turn came: nothing to start.
    if (!ui->serialTimerSend->isChecked())
        return;
    if (send() != 0) {
        ui->serialTimerSend->setChecked(false);
        return;
    }
    sendTimer.start(ui->serialTimerInterval->value());
}

void SerialWidget::slotSerialTimeout()
{
    // A failed send shows a modal box whose loop keeps this timer ticking: without the guard a
    // slow answer would stack a second box on the first.
    if (timedSendBusy || !ui->serialTimerSend->isChecked())
        return;
    QScopedValueRollback<bool> busy(timedSendBusy, true);
    QCoreApplication::processEvents();
    if (!ui->serialTimerSend->isChecked())
        return;
    if (send() != 0) {
        sendTimer.stop();
        ui->serialTimerSend->setChecked(false);
    }
}

void SerialWidget::on_serialClear_clicked()
{
    rawView->clearTraffic();
    frameView->clearTraffic();
    emit clearButtonClicked();
}

void SerialWidget::on_serialCmdHelp_clicked()
{
    if (!cmdHelp) {
        cmdHelp = new DlgCmdHelp(this);
        connect(cmdHelp, &DlgCmdHelp::sendCmd, serial,
                [this](const QByteArray &bytes) { serial->write(bytes); });
    }
    cmdHelp->show();
    cmdHelp->raise();
    cmdHelp->activateWindow();
}

void SerialWidget::on_saveLog_clicked(bool checked)
{
    QTimer::singleShot(0, this, [this, checked] { switchLog(checked); });
}

void SerialWidget::switchLog(bool on)
{
    if (!on) {
        destroyLogWriter();
        return;
    }

    const QString path = QFileDialog::getSaveFileName(this, tr("保存文件"),
                                                      AppPaths::logDir(),
                                                      tr("文本(*.txt)"));
    if (path.isEmpty()) {
        ui->saveLog->setChecked(false);
        return;
    }

    destroyLogWriter();
    logWriter = new SerialSaveLog(path);
    if (logWriter->open() != 0) {
        const QString reason = logWriter->errorString();
        destroyLogWriter();
        DlgMessageBox::error(this, tr("打开文件错误：%1").arg(reason));
        ui->saveLog->setChecked(false);
        return;
    }
    connect(serial, &MSerial::serialRawData, logWriter, &SerialSaveLog::write);
    connect(logWriter, &SerialSaveLog::writeFailed, this, &SerialWidget::logWriteFailed);
    ui->saveLog->setChecked(true);
}

void SerialWidget::logWriteFailed(const QString &error)
{
    // The writer has closed itself and ignores further records; it goes away with the next
    // switch. The box is shown from the event loop, not from inside the writer's call.
    ui->saveLog->setChecked(false);
    QTimer::singleShot(0, this, [this, error] {
        DlgMessageBox::error(this, tr("写入文件错误：%1").arg(error));
    });
}

void SerialWidget::shutDown()
{
    sendTimer.stop();
    ui->serialTimerSend->setChecked(false);
    if (logWriter) {
        destroyLogWriter();
        ui->saveLog->setChecked(false);
    }
}
