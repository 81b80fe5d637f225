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

DlgNetworkAnalyzer::DlgNetworkAnalyzer(MSerial *serialPort, QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgNetworkAnalyzer)
    , serial(serialPort)
    , plot(new ChannelPlot)
    , model(new QStandardItemModel(this))
    , scan(new ChannelScan(serialPort, this))
{
    ui->setupUi(centerWidget());
    setTitle(QStringLiteral("网络分析"));
    resizeContent(900, 500);

    ui->plotLayout->addWidget(plot);
    model->setHorizontalHeaderLabels({QStringLiteral("信道"), QStringLiteral("网络号"),
                                      QStringLiteral("是否允许加入"), QStringLiteral("信号强度(dBm)")});
    ui->tableView->setModel(model);
    ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tabWidget->setCurrentIndex(0);

    connect(ui->scan, &QPushButton::clicked, this, &DlgNetworkAnalyzer::slotScanClicked);
    connect(ui->stop, &QPushButton::clicked, this, &DlgNetworkAnalyzer::slotStopClicked);
    connect(scan, &ChannelScan::resultReceived, this, &DlgNetworkAnalyzer::onResult);
    connect(scan, &ChannelScan::failed, this, [this](const QString &text) {
        DlgMessageBox::error(this, serial->isOpen() ? SerialLineLoss::explain(text) : SerialLineLoss::reason());
    });
    connect(scan, &ChannelScan::finished, this, [this] { ui->scan->setEnabled(true); });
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
    plot->clearCurves();
    model->removeRows(0, model->rowCount());

    DlgNetworkAnalyzerSetting setting(this);
    setting.setChannelMask(channelMask);
    setting.setScanTime(scanTime);
    if (setting.exec() != QDialog::Accepted)
        return;
    channelMask = setting.channelMask();
    if (channelMask != 0)
        scanTime = int(setting.scanTime());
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
    plot->addNetwork(result);
    appendResultRow(result);
}

void DlgNetworkAnalyzer::appendResultRow(const ScanResult &result)
{
    const QStringList texts = {QString::number(result.channel), result.networkText(),
                               QString::number(result.permitJoin), QString::number(result.rssi)};
    QList<QStandardItem *> row;
    for (const QString &text : texts) {
        auto *item = new QStandardItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        row.append(item);
    }
    model->appendRow(row);
}
