#include "DlgUpgrade.h"

#include "ui_DlgUpgrade.h"

#include "DlgMessageBox.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QTime>

namespace {
const QString StartText = QStringLiteral("升级");
const QString StopText = QStringLiteral("停止");
const QString ContinueText = QStringLiteral("继续");
// The folder the last firmware was chosen from, offered first the next time.
QString lastFolder;
}

DlgUpgrade::DlgUpgrade(MSerial *serial, const QByteArray &address, QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgUpgrade)
    , upgrade(new FirmwareUpgrade(serial, address, this))
{
    ui->setupUi(centerWidget());
    // The title names the module being upgraded: an upgrade of the wrong one is hard to undo.
    const QString title = address.isEmpty()
        ? tr("升级 - 本地设备")
        : tr("升级 - 远程设备 0x%1").arg(QString::fromLatin1(address.toHex()));
    setWindowTitle(title);
    setTitle(title);
    ui->endUpgradPayload->addItem(QStringLiteral("立即生效（自动复位）"));
    ui->endUpgradPayload->addItem(QStringLiteral("延后生效（手动复位）"));
    resize(500, 300);

    connect(ui->selectFile, &QPushButton::clicked, this, &DlgUpgrade::slotSelectFileClicked);
    connect(ui->upgrade, &QPushButton::clicked, this, &DlgUpgrade::slotUpgradeClicked);
    connect(upgrade, &FirmwareUpgrade::message, this, &DlgUpgrade::showMsg);
    connect(upgrade, &FirmwareUpgrade::stateChanged, this, &DlgUpgrade::onStateChanged);
    connect(upgrade, &FirmwareUpgrade::progressChanged, this, &DlgUpgrade::onProgressChanged);
    connect(upgrade, &FirmwareUpgrade::finished, this, &DlgUpgrade::onFinished);
    connect(upgrade, &FirmwareUpgrade::closeReady, this, &QWidget::close);
}

DlgUpgrade::~DlgUpgrade()
{
    delete ui;
}

void DlgUpgrade::showMsg(const QString &text)
{
    const QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz:")) + text;
    // Error texts may carry bytes from the module or the system: never read them as markup.
    ui->textBrowser->append(line.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

void DlgUpgrade::slotSelectFileClicked()
{
    const QString start = ui->file->text().isEmpty() ? lastFolder : ui->file->text();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), start,
                                                      QStringLiteral("bin (*.bin);;all files (*)"));
    if (path.isEmpty())
        return;
    ui->file->setText(path);
    lastFolder = QFileInfo(path).absolutePath();
}

void DlgUpgrade::slotUpgradeClicked()
{
    const QString text = ui->upgrade->text();
    if (text == StartText) {
        startRun();
    } else if (text == StopText) {
        upgrade->stop();
    } else if (text == ContinueText) {
        ui->upgrade->setEnabled(false);
        upgrade->resume();
    }
}

void DlgUpgrade::startRun()
{
    const QString id = ui->upgradeId->text();
    if (id.isEmpty()) {
        DlgMessageBox::error(this, QStringLiteral("升级Id不能为空！"));
        return;
    }
    quint32 saveAddress = 0;
    if (FirmwareUpgrade::parseSaveAddress(ui->saveAddr->text(), &saveAddress) != 0) {
        DlgMessageBox::error(this, QStringLiteral("保存地址无效"));
        return;
    }
    upgrade->setUpgradeId(id);
    upgrade->setSaveAddress(saveAddress);
    upgrade->setOption(ui->endUpgradPayload->currentIndex() + 1);
    upgrade->setRetryLimit(ui->timeoutTry->value());
    filePath = ui->file->text();
    ui->progressBar->reset();
    ui->textBrowser->clear();
    ui->upgrade->setEnabled(false);

    QByteArray firmware;
    QString error;
    if (FirmwareUpgrade::readFirmware(filePath, &firmware, &error) != 0) {
        DlgMessageBox::error(this, error);
        onFinished();
        return;
    }
    upgrade->start(firmware);
}

void DlgUpgrade::onStateChanged(FirmwareUpgrade::State state)
{
    switch (state) {
    case FirmwareUpgrade::Idle:
        ui->upgrade->setText(StartText);
        ui->upgrade->setEnabled(true);
        break;
    case FirmwareUpgrade::Transferring:
        ui->upgrade->setText(StopText);
        ui->upgrade->setEnabled(true);
        break;
    case FirmwareUpgrade::Paused:
        ui->upgrade->setText(ContinueText);
        ui->upgrade->setEnabled(true);
        break;
    case FirmwareUpgrade::Starting:
    case FirmwareUpgrade::Ending:
    case FirmwareUpgrade::Aborting:
        // Nothing to stop or continue until the module has answered.
        ui->upgrade->setEnabled(false);
        break;
    }
}

void DlgUpgrade::onProgressChanged(int value, int maximum)
{
    ui->progressBar->setMaximum(maximum);
    ui->progressBar->setValue(value);
}

void DlgUpgrade::onFinished()
{
    ui->progressBar->setValue(ui->progressBar->maximum());
    ui->upgrade->setText(StartText);
    ui->upgrade->setEnabled(true);
}

void DlgUpgrade::closeEvent(QCloseEvent *event)
{
    // During a transfer the module is told first; closeReady closes the dialog afterwards.
    if (!upgrade->requestClose()) {
        event->ignore();
        return;
    }
    DlgFrameless::closeEvent(event);
}

void DlgUpgrade::reject()
{
    if (!upgrade->requestClose())
        return;
    DlgFrameless::reject();
}
