#pragma once

#include "DlgFrameless.h"
#include "FrameProtocol.h"

#include <QList>
#include <QStringList>

class AbstractPropertyWin;
class QComboBox;

namespace Ui {
class DlgNetwork;
}

// HR17 network settings of the selected device: device type (0x0B), self-organising network
// (0x26) and join permission time in ms (0x29). Read all at once when the dialog opens, then
// one at a time with each setting's own buttons.
class DlgNetwork : public DlgFrameless
{
    Q_OBJECT
public:
    DlgNetwork(AbstractPropertyWin *window, QWidget *parent = nullptr);
    ~DlgNetwork() override;

    // A join time as typed: decimal, 0x hexadecimal or 0 octal, within 0..0xFFFFFFFF.
    // 0 with value set, or -1 when the text is no such number.
    static int parseJoinTime(const QString &text, quint32 &value);

    void applyReplies(const QList<FrameProtocol> &replies);

public slots:
    void slotDeviceTypeGetClicked();
    void slotDeviceTypeSetClicked();
    void slotNetworkGetClicked();
    void slotNetworkSetClicked();
    void slotAllowJoinNetworkGetClicked();
    void slotAllowJoinNetworkSetClicked();

private:
    void readAll();
    void readOne(int cmd);
    void writeOne(int cmd, const QStringList &values);
    void writeIndex(int cmd, QComboBox *box);

    Ui::DlgNetwork *ui;
    AbstractPropertyWin *window;
};
