/*
 * Scan settings go out to ChannelScan, and its reports come back as signals that gather in pending
 * and are shown in batches. The first report of a batch starts a single-shot timer; when that
 * fires, or when the scan reports its end, flushResults hands the whole queue to the plot and then
 * to the table model. The scan button stays disabled from the start of a scan until the finished
 * signal. The last accepted settings live in channelMask and scanTime for as long as the dialog
 * object does.
 */
#include "DlgNetworkAnalyzer.h"

#include "ui_DlgNetworkAnalyzer.h"

#include "ChannelPlot.h"
#include "ChannelScan.h"
#include "DlgMessageBox.h"
#include "DlgNetworkAnalyzerSetting.h"
#include "MSerial.h"
#include "SerialLineLoss.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include <utility>

DlgNetworkAnalyzer::DlgNetworkAnalyzer(MSerial *serialPort, QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgNetworkAnalyzer)
    , serial(serialPort)
    , plot(new ChannelPlot)
    , model(new QStandardItemModel(this))
    , scan(new ChannelScan(serialPort, this))
{
    ui->setupUi(centerWidget());
    setTitle(tr("网络分析"));
    resizeContent(900, 500);

    // The plot was created without a parent; adding it to the layout gives it one, which then
    // deletes it.
    ui->plotLayout->addWidget(plot);
    model->setHorizontalHeaderLabels({tr("信道"), tr("网络号"),
                                      tr("是否允许加入"), tr("信号强度(dBm)")});
    ui->tableView->setModel(model);
    ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A click on a header sorts by that column, by value rather than by text.
    model->setSortRole(SortRole);
    // Section -1 means no sort column, so rows keep their order of arrival until a header is
    // clicked. This has to come before setSortingEnabled, which sorts at once by the current
    // indicator.
    ui->tableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ui->tableView->setSortingEnabled(true);

    batchTimer.setSingleShot(true);
    batchTimer.setInterval(BatchMs);
    connect(&batchTimer, &QTimer::timeout, this, &DlgNetworkAnalyzer::flushResults);
    ui->tabWidget->setCurrentIndex(0);

    connect(ui->scan, &QPushButton::clicked, this, &DlgNetworkAnalyzer::slotScanClicked);
    connect(ui->stop, &QPushButton::clicked, this, &DlgNetworkAnalyzer::slotStopClicked);
    connect(scan, &ChannelScan::resultReceived, this, &DlgNetworkAnalyzer::onResult);
    connect(scan, &ChannelScan::failed, this, [this](const QString &text) {
        // With the port closed, the loss of the line is the real reason, so it replaces the scan's
        // own text.
        DlgMessageBox::error(this, serial->isOpen() ? text : SerialLineLoss::reason());
    });
    connect(scan, &ChannelScan::finished, this, [this] {
        // The last reports may still be waiting for the timer.
        flushResults();
        ui->scan->setEnabled(true);
    });
}

DlgNetworkAnalyzer::~DlgNetworkAnalyzer()
{
    delete ui;
}

void DlgNetworkAnalyzer::done(int result)
{
    finishScan();
    DlgFrameless::done(result);
}

void DlgNetworkAnalyzer::slotScanClicked()
{
    // Reports still queued from the previous scan would otherwise turn up in the emptied plot and
    // table.
    batchTimer.stop();
    pending.clear();
    plot->clearCurves();
    model->removeRows(0, model->rowCount());

    DlgNetworkAnalyzerSetting setting(this);
    setting.setChannelMask(channelMask);
    setting.setScanTime(scanTime);
    if (setting.exec() != QDialog::Accepted)
        return;
    channelMask = setting.channelMask();
    // An empty mask is remembered, but the scan time chosen with it is not taken over.
    if (channelMask != 0)
        scanTime = int(setting.scanTime());
    // Disabled before start(), so that a finished signal sent from inside that call can enable the
    // button again.
    ui->scan->setEnabled(false);
    // Failures, a mask without channels included, come back through the scan's signals.
    scan->start(channelMask, scanTime);
}

void DlgNetworkAnalyzer::slotStopClicked()
{
    finishScan();
}

void DlgNetworkAnalyzer::finishScan()
{
    scan->stop();
}

void DlgNetworkAnalyzer::onResult(const ScanResult &result)
{
    pending.append(result);
    // Later reports must not restart the timer: a stream with gaps shorter than BatchMs would then
    // put off the display until it ended.
    if (!batchTimer.isActive())
        batchTimer.start();
}

void DlgNetworkAnalyzer::flushResults()
{
    batchTimer.stop();
    if (pending.isEmpty())
        return;
    // Empties the queue before anything is drawn, so the next report opens a new batch.
    const QVector<ScanResult> batch = std::exchange(pending, {});
    plot->addNetworks(batch);
    // Keeps the table from repainting for each row; it must be switched on again below.
    ui->tableView->setUpdatesEnabled(false);
    for (const ScanResult &result : batch)
        appendResultRow(result);
    // New rows take their places in the order the operator chose.
    const QHeaderView *header = ui->tableView->horizontalHeader();
    if (header->sortIndicatorSection() >= 0)
        model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    ui->tableView->setUpdatesEnabled(true);
}

void DlgNetworkAnalyzer::appendResultRow(const ScanResult &result)
{
    // The flag in words where it is one; any other value as the module sent it.
    const QString join = result.permitJoin == 1   ? tr("是")
                         : result.permitJoin == 0 ? tr("否")
                                                  : QString::number(result.permitJoin);
    const QStringList texts = {QString::number(result.channel), result.networkText(), join,
                               QString::number(result.rssi)};
    // Same column order as texts. As text "-20" sorts before "-30"; as numbers -30 comes first.
    const QList<int> values = {result.channel, result.networkNumber, result.permitJoin, result.rssi};
    QList<QStandardItem *> row;
    for (int column = 0; column < texts.size(); ++column) {
        auto *item = new QStandardItem(texts.at(column));
        item->setTextAlignment(Qt::AlignCenter);
        item->setData(values.at(column), SortRole);
        row.append(item);
    }
    model->appendRow(row);
}
