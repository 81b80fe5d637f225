/*
 * Keeps a bit mask, bit n for channel n, in step with one check box per channel and a three-state
 * box for all of them. A change runs round a loop of signals: selectAll sets the channel boxes,
 * each box sets its bit, and the bits decide the state of selectAll; it ends because Qt signals
 * only real changes. channelMask() follows every tick at once, whereas scanTime() stays 0 until
 * the dialog is confirmed.
 */
#include "DlgNetworkAnalyzerSetting.h"

#include "ui_DlgNetworkAnalyzerSetting.h"

#include "ChannelScan.h"

#include <QCheckBox>

namespace {
constexpr int GridColumns = 4;
// 15.36 ms x (2^n + 1) for n = 5..9, cut to whole milliseconds.
constexpr int ScanTimes[] = {506, 998, 1981, 3947, 7879};
}

DlgNetworkAnalyzerSetting::DlgNetworkAnalyzerSetting(QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgNetworkAnalyzerSetting)
{
    ui->setupUi(centerWidget());
    setTitle(tr("扫描设置"));
    resizeContent(400, 280);

    for (int channel = ChannelScan::FirstChannel; channel <= ChannelScan::LastChannel; ++channel) {
        const int index = channel - ChannelScan::FirstChannel;
        auto *box = new QCheckBox(tr("信道%1").arg(channel), ui->frame);
        box->setObjectName(QStringLiteral("channel%1").arg(channel));
        // Filled row by row: channel 16 has index 5 and lands in row 1, column 1.
        ui->channelGrid->addWidget(box, index / GridColumns, index % GridColumns);
        channelBoxes.append(box);
        connect(box, &QCheckBox::toggled, this, [this, channel](bool on) { onChannelChanged(channel, on); });
    }
    for (int ms : ScanTimes)
        ui->scanTime->addItem(QStringLiteral("%1ms").arg(ms), ms);

    connect(ui->selectAll, &QCheckBox::stateChanged, this, &DlgNetworkAnalyzerSetting::onSelectAllChanged);
    connect(ui->cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->confirm, &QPushButton::clicked, this, &DlgNetworkAnalyzerSetting::onConfirmClicked);

    // Comes after the connections on purpose: the change ticks all channel boxes and so fills the
    // mask.
    ui->selectAll->setCheckState(Qt::Checked);
}

DlgNetworkAnalyzerSetting::~DlgNetworkAnalyzerSetting()
{
    delete ui;
}

void DlgNetworkAnalyzerSetting::setChannelMask(int newMask)
{
    // Stored before the boxes change, so each toggle writes back the bit it was read from. Bits
    // without a box stay in the mask as given.
    mask = newMask;
    for (int i = 0; i < channelBoxes.size(); ++i)
        channelBoxes.at(i)->setChecked(mask & (1 << (ChannelScan::FirstChannel + i)));
}

void DlgNetworkAnalyzerSetting::setScanTime(int ms)
{
    const int index = ui->scanTime->findData(ms);
    if (index >= 0)
        ui->scanTime->setCurrentIndex(index);
}

void DlgNetworkAnalyzerSetting::onChannelChanged(int channel, bool on)
{
    if (on)
        mask |= 1 << channel;
    else
        mask &= ~(1 << channel);
    const int picked = mask & ChannelScan::AllChannels;
    ui->selectAll->setCheckState(picked == ChannelScan::AllChannels ? Qt::Checked
                                 : picked == 0                      ? Qt::Unchecked
                                                                    : Qt::PartiallyChecked);
}

void DlgNetworkAnalyzerSetting::onSelectAllChanged(int state)
{
    // A click on an unchecked "全选" steps to partial, which would pick nothing: it means all.
    if (state == Qt::PartiallyChecked && (mask & ChannelScan::AllChannels) == 0) {
        ui->selectAll->setCheckState(Qt::Checked);
        return;
    }
    if (state == Qt::PartiallyChecked)
        return;
    // Goes by the argument, not by the current state of selectAll: the first box toggled may turn
    // that partial, and the nested call then returns above without disturbing this loop.
    for (QCheckBox *box : qAsConst(channelBoxes))
        box->setChecked(state == Qt::Checked);
}

void DlgNetworkAnalyzerSetting::onConfirmClicked()
{
    // Read before accept(), as the caller asks for scanTime() once exec() has returned.
    time = ui->scanTime->currentData().toUInt();
    accept();
}
