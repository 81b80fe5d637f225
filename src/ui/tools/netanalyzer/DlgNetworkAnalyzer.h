#pragma once

#include "DlgFrameless.h"
#include "ScanResult.h"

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

public slots:
    void slotScanClicked();
    void slotStopClicked();

private:
    void finishScan();
    void onResult(const ScanResult &result);
    void appendResultRow(const ScanResult &result);

    Ui::DlgNetworkAnalyzer *ui;
    MSerial *serial;
    ChannelPlot *plot;
    QStandardItemModel *model;
    ChannelScan *scan;
    int channelMask = 0x07FFF800;
    int scanTime = 506;
};
