#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "SerialData.h"

class DlgCmdHelp;
class HexLineEdit;
class MSerial;
class QStandardItemModel;
class QTabWidget;
class SerialSaveLog;
class TrafficView;

namespace Ui {
class SerialWidget;
}

// The raw serial console: all traffic and the frames cut from it, a send box with history,
// timed sending, the traffic log switch and the command help table.
class SerialWidget : public QWidget
{
    Q_OBJECT
public:
    SerialWidget(MSerial *serial, QWidget *parent = nullptr);
    ~SerialWidget() override;

    // Sends the text of the send box; 0 on success, -1 after an error box.
    int send();

    // Ends the console's work before the program quits: timed sending stops and the traffic
    // log is written out and closed.
    void shutDown();

signals:
    void frameParse(const QString &text);
    void clearButtonClicked();

public slots:
    void slotAnchorClicked(const QUrl &url);
    void slotSerialTimeout();

private slots:
    void on_saveLog_clicked(bool checked);
    void on_serialTimerSend_clicked(bool checked);
    void on_serialHexSend_clicked(bool checked);
    void on_serialClear_clicked();
    void on_serialCmdHelp_clicked();
    void on_serialSend_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendRawData(const SerialData &record);
    void appendFrameData(const SerialData &record);
    void formatSendText(const QString &text);
    void addToHistory(const QString &text);
    void startTimedSending();
    void switchLog(bool on);
    void logWriteFailed(const QString &error);
    void destroyLogWriter();

    Ui::SerialWidget *ui;
    HexLineEdit *hexEdit;
    QTabWidget *tabWidget;
    TrafficView *rawView;
    TrafficView *frameView;
    DlgCmdHelp *cmdHelp = nullptr;
    QStandardItemModel *history;
    MSerial *serial;
    bool timedSendBusy = false;
    QTimer sendTimer;
    // This console's traffic log while it is switched on.
    SerialSaveLog *logWriter = nullptr;
};
