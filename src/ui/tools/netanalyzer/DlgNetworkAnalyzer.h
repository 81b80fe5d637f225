#pragma once

#include "DlgFrameless.h"
#include "ChannelScan.h"
#include "ScanResult.h"

#include <QTimer>
#include <QVector>

class ChannelPlot;
class ChannelScan;
class MSerial;
class QStandardItemModel;

namespace Ui {
class DlgNetworkAnalyzer;
}

// The network analyzer: asks the local module to scan the channels picked in the settings
// and shows each network it reports as a peak on the channel plot and as a table row.
class DlgNetworkAnalyzer : public DlgFrameless
{
    Q_OBJECT
public:
    DlgNetworkAnalyzer(MSerial *serial, QWidget *parent = nullptr);
    ~DlgNetworkAnalyzer() override;

    // Closing stops a running scan first.
    void done(int result) override;

    // How long reports gather before they are shown together.
    static constexpr int BatchMs = 40;
    // Where the table keeps the value a column sorts by.
    static constexpr int SortRole = Qt::UserRole + 1;

public slots:
    void slotScanClicked();
    void slotStopClicked();

private:
    void finishScan();
    void onResult(const ScanResult &result);
    // Shows the reports gathered since the last batch: the plot repaints once for them all.
    void flushResults();
    void appendResultRow(const ScanResult &result);

    Ui::DlgNetworkAnalyzer *ui;
    MSerial *serial;
    ChannelPlot *plot;
    QStandardItemModel *model;
    ChannelScan *scan;
    // Reports waiting for the next batch; a busy air sends them faster than a plot of
    // hundreds of peaks can repaint.
    QVector<ScanResult> pending;
    QTimer batchTimer;
    int channelMask = 0x07FFF800;
    int scanTime = ChannelScan::DefaultScanTimeMs;
};
