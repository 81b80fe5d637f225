#pragma once

#include "DlgFrameless.h"

#include <QList>

class QCheckBox;

namespace Ui {
class DlgNetworkAnalyzerSetting;
}

// Channels (11 to 26) and the scan time per channel of a channel scan. "全选" shows whether
// all, none or some channels are picked, and picks all or none when changed.
class DlgNetworkAnalyzerSetting : public DlgFrameless
{
    Q_OBJECT
public:
    explicit DlgNetworkAnalyzerSetting(QWidget *parent = nullptr);
    ~DlgNetworkAnalyzerSetting() override;

    void setChannelMask(int mask);
    int channelMask() const { return mask; }
    // Picks the scan time of that many milliseconds; other values leave the choice as it is.
    void setScanTime(int ms);
    unsigned scanTime() const { return time; }

private:
    void onChannelChanged(int channel, bool on);
    void onSelectAllChanged(int state);
    void onConfirmClicked();

    Ui::DlgNetworkAnalyzerSetting *ui;
    QList<QCheckBox *> channelBoxes;
    int mask = 0;
    unsigned time = 0;
};
