#pragma once

#include "DlgFrameless.h"
#include "FirmwareUpgrade.h"

#include <QByteArray>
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
    DlgUpgrade(MSerial *serial, const QByteArray &address, QWidget *parent = nullptr);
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

    Ui::DlgUpgrade *ui;
    FirmwareUpgrade *upgrade;
    QString filePath;
};
