/*
 * Drives a firmware upgrade from a dialog: it checks the inputs, hands the firmware to
 * FirmwareUpgrade and reflects that object's signals in the button, progress bar and log. The
 * button's text selects between start, stop and continue, and state changes set it. While a run
 * lasts, the last message, the last active state and any line loss are collected; when it
 * finishes, showOutcome() turns them into one closing line. Closing has to be agreed with the
 * upgrade object first.
 */
#include "DlgUpgrade.h"

#include "ui_DlgUpgrade.h"

#include "DlgMessageBox.h"
#include "MSerial.h"
#include "SerialLineLoss.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTime>

namespace {
// The button's texts also tell the state of a run; compared in the interface's language.
const char *const StartText = QT_TRANSLATE_NOOP("DlgUpgrade", "升级");
// The macro only marks the text for translation; tr() at each use does the lookup.
const char *const StopText = QT_TRANSLATE_NOOP("DlgUpgrade", "停止");
const char *const ContinueText = QT_TRANSLATE_NOOP("DlgUpgrade", "继续");
}

// folder is the caller's record of the last directory used and is written after each file choice,
// so it has to outlive the dialog. When it is null, a member stands in and the directory is
// forgotten with the dialog.
DlgUpgrade::DlgUpgrade(MSerial *serialPort, const QByteArray &address, QWidget *parent, QString *folder)
    : DlgFrameless(parent)
    , ui(new Ui::DlgUpgrade)
    , serial(serialPort)
    , lastFolder(folder ? folder : &ownFolder)
    , upgrade(new FirmwareUpgrade(serialPort, address, this))
{
    ui->setupUi(centerWidget());
    // The title names the module being upgraded: an upgrade of the wrong one is hard to undo.
    const QString title = address.isEmpty()
        ? tr("升级 - 本地设备")
        : tr("升级 - 远程设备 0x%1").arg(QString::fromLatin1(address.toHex()));
    setWindowTitle(title);
    setTitle(title);
    ui->endUpgradPayload->addItem(tr("立即生效（自动复位）"));
    ui->endUpgradPayload->addItem(tr("延后生效（手动复位）"));
    resize(500, 300);

    connect(ui->selectFile, &QPushButton::clicked, this, &DlgUpgrade::slotSelectFileClicked);
    connect(ui->upgrade, &QPushButton::clicked, this, &DlgUpgrade::slotUpgradeClicked);
    connect(upgrade, &FirmwareUpgrade::message, this, [this](const QString &text) {
        // A finished run gets one closing line with its figures instead.
        if (text == QCoreApplication::translate("FirmwareUpgrade", "升级完成"))
            return;
        // Kept as well as shown, because showOutcome() gives the last message as the reason for a
        // failure.
        lastReason = text;
        showMsg(lastReason);
    });
    connect(serial, &MSerial::serialAsyncError, this, &DlgUpgrade::onLineError);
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
    // A path already in the field wins over the remembered folder, so the file dialog opens at the
    // current choice.
    const QString start = ui->file->text().isEmpty() ? *lastFolder : ui->file->text();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open File"), start,
                                                      QStringLiteral("bin (*.bin);;all files (*)"));
    if (path.isEmpty())
        return;
    ui->file->setText(path);
    *lastFolder = QFileInfo(path).absolutePath();
}

void DlgUpgrade::slotUpgradeClicked()
{
    const QString text = ui->upgrade->text();
    // Compared with the same tr() texts that onStateChanged() sets. A label changed in only one of
    // the two places would leave the button without effect.
    if (text == tr(StartText)) {
        startRun();
    } else if (text == tr(StopText)) {
        upgrade->stop();
    } else if (text == tr(ContinueText)) {
        // Blocks a second click until a state change enables the button again.
        ui->upgrade->setEnabled(false);
        upgrade->resume();
    }
}

void DlgUpgrade::startRun()
{
    // The inputs are checked before the log and bar are cleared, so a refused start keeps the
    // previous run's record.
    const QString id = ui->upgradeId->text();
    if (id.isEmpty()) {
        DlgMessageBox::error(this, tr("升级Id不能为空！"));
        return;
    }
    quint32 saveAddress = 0;
    if (FirmwareUpgrade::parseSaveAddress(ui->saveAddr->text(), &saveAddress) != 0) {
        DlgMessageBox::error(this, tr("保存地址无效"));
        return;
    }
    upgrade->setUpgradeId(id);
    upgrade->setSaveAddress(saveAddress);
    // Options count from 1 and the box from 0: immediate effect is sent as 1, delayed effect as 2.
    upgrade->setOption(ui->endUpgradPayload->currentIndex() + 1);
    upgrade->setRetryLimit(ui->timeoutTry->value());
    filePath = ui->file->text();
    // Without a line the last run's log and bar stay: they tell where it stopped.
    if (!serial->isOpen()) {
        showMsg(tr("升级失败：串口没打开。请先在设备列表中连接串口，再按“升级”，"
                   "模块会从它停下的位置继续。"));
        return;
    }
    ui->progressBar->reset();
    ui->textBrowser->clear();
    ui->upgrade->setEnabled(false);
    // Reason and line loss belong to a single run; left over, they would explain a later failure
    // with an old cause.
    lastReason.clear();
    lineLost = false;

    QByteArray firmware;
    QString error;
    // No run has begun at this point, so no state change will enable the button again; it is
    // restored here.
    if (FirmwareUpgrade::readFirmware(filePath, &firmware, &error) != 0) {
        DlgMessageBox::error(this, error);
        ui->upgrade->setText(tr(StartText));
        ui->upgrade->setEnabled(true);
        return;
    }
    // Set before start(), so that signals emitted during that call already find the run's
    // bookkeeping in place.
    running = true;
    lastActive = FirmwareUpgrade::Idle;
    runClock.start();
    upgrade->start(firmware);
}

void DlgUpgrade::onStateChanged(FirmwareUpgrade::State state)
{
    // Idle is not recorded, so the phase the run had reached is still known when showOutcome()
    // asks for it after the return to Idle.
    if (state != FirmwareUpgrade::Idle)
        lastActive = state;
    switch (state) {
    case FirmwareUpgrade::Idle:
        ui->upgrade->setText(tr(StartText));
        ui->upgrade->setEnabled(true);
        break;
    case FirmwareUpgrade::Transferring:
        ui->upgrade->setText(tr(StopText));
        ui->upgrade->setEnabled(true);
        break;
    case FirmwareUpgrade::Paused:
        ui->upgrade->setText(tr(ContinueText));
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
    // The maximum goes first because QProgressBar ignores a value outside its range.
    ui->progressBar->setMaximum(maximum);
    ui->progressBar->setValue(value);
}

void DlgUpgrade::onFinished()
{
    showOutcome();
    ui->upgrade->setText(tr(StartText));
    ui->upgrade->setEnabled(true);
}

void DlgUpgrade::onLineError(int code)
{
    // Line errors while no upgrade is active are no reason for a failed run and are not recorded.
    if (SerialLineLoss::isLineLoss(code) && upgrade->state() != FirmwareUpgrade::Idle)
        lineLost = true;
}

void DlgUpgrade::showOutcome()
{
    // Reports each run once, and stays silent if the upgrade object finishes without a run started
    // from here.
    if (!running)
        return;
    running = false;
    const int chunks = upgrade->chunkCount();
    if (upgrade->outcome() == FirmwareUpgrade::Completed) {
        ui->progressBar->setValue(ui->progressBar->maximum());
        // The clock gives milliseconds, shown as seconds with one decimal: 12345 becomes 12.3.
        showMsg(tr("升级完成：%1字节，%2包，用时%3秒，重试%4次")
                    .arg(upgrade->firmware().size())
                    .arg(chunks)
                    .arg(runClock.elapsed() / 1000.0, 0, 'f', 1)
                    .arg(upgrade->totalRetries()));
        return;
    }
    // The bar shows the chunks the module confirmed, not a full bar.
    if (chunks > 0) {
        // The value is held within 0 to chunks - 1, so a failed run never shows a full bar: with
        // 10 chunks, an index of 10 is shown as 9.
        ui->progressBar->setMaximum(chunks);
        ui->progressBar->setValue(qBound(0, upgrade->currentIndex(), chunks - 1));
    } else {
        ui->progressBar->reset();
    }
    // A lost or closed line outranks the last message, which may name only a consequence of it. If
    // neither gives a reason, the module is said not to have confirmed.
    QString reason = lastReason;
    if (lineLost || !serial->isOpen())
        reason = SerialLineLoss::reason();
    if (reason.isEmpty())
        reason = tr("模块未确认");
    // The zero-based index is also the number of chunks confirmed: index 3 of 10 reads as stopped
    // at chunk 4 with 3/10 confirmed. A run that got as far as Ending is worded differently, since
    // all data had been sent.
    const int index = upgrade->currentIndex();
    QString reached = tr("未开始传输");
    if (lastActive == FirmwareUpgrade::Ending)
        reached = tr("固件已全部发送，但模块未确认结束");
    else if (chunks > 0)
        reached = tr("停在第%1包，模块已确认%2/%3包").arg(index + 1).arg(index).arg(chunks);
    // The two-argument arg() replaces both places in one pass, so a percent sequence inside the
    // reason is not taken for a placeholder.
    showMsg(tr("升级失败：%1；%2").arg(reason, reached));
}

void DlgUpgrade::closeEvent(QCloseEvent *event)
{
    // During a transfer the module is told first; closeReady closes the dialog afterwards.
    if (!upgrade->requestClose()) {
        // Ignoring the event keeps the dialog open for now. The later closeReady calls close(),
        // which comes through here and asks again.
        event->ignore();
        return;
    }
    DlgFrameless::closeEvent(event);
}

// Escape ends a QDialog through reject() without a close event, so the upgrade object has to be
// asked here too.
void DlgUpgrade::reject()
{
    if (!upgrade->requestClose())
        return;
    DlgFrameless::reject();
}
