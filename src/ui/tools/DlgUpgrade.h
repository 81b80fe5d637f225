#pragma once

#include "DlgFrameless.h"
#include "FirmwareUpgrade.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

class MSerial;

namespace Ui {
class DlgUpgrade;
}

// Sends a firmware file to the selected module. The transfer itself is FirmwareUpgrade; this
// dialog takes the operator's settings, shows progress and log, and turns its one button into
// "升级", "停止" or "继续" as the run goes.
class DlgUpgrade : public DlgFrameless
{
    Q_OBJECT
public:
    // lastFolder: the owner's folder of the last firmware chosen, offered first and updated
    // on each choice; without one the dialog keeps its own.
    DlgUpgrade(MSerial *serial, const QByteArray &address, QWidget *parent = nullptr, QString *lastFolder = nullptr);
    ~DlgUpgrade() override;

    FirmwareUpgrade *transfer() const { return upgrade; }

public slots:
    void showMsg(const QString &text);
    void slotSelectFileClicked();
    void slotUpgradeClicked();
    // Escape ends the dialog the same way as its close button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startRun();
    void onStateChanged(FirmwareUpgrade::State state);
    void onProgressChanged(int value, int maximum);
    void onFinished();
    void onLineError(int code);
    // The closing line of a run: 升级完成 with its figures, or 升级失败 with the reason and
    // the chunk reached. The bar stays where the run stopped.
    void showOutcome();

    Ui::DlgUpgrade *ui;
    MSerial *serial;
    QString ownFolder;
    QString *lastFolder;
    FirmwareUpgrade *upgrade;
    QString filePath;
    QString lastReason;      // the last line the transfer logged, the reason a run ended
    bool lineLost = false;   // the line went away during the run
    bool running = false;
    FirmwareUpgrade::State lastActive = FirmwareUpgrade::Idle;
    QElapsedTimer runClock;
};
