#pragma once

#include "DlgFrameless.h"
#include "SerialSettings.h"

#include <QStringList>

class QCheckBox;
class QTimer;

namespace Ui {
class DialogSetting;
}

// Port and line settings before the port is opened. The port list marks ports another program
// holds, keeps its order between refreshes and follows adapters plugged in or removed while
// the dialog is open.
class DialogSetting : public DlgFrameless
{
    Q_OBJECT
public:
    // What the dialog's owner keeps between openings: ports the platform does not enumerate
    // (pseudo-terminals, from the command line's --port PATH), listed like real ports while the
    // path exists, and the order in which the last refresh listed the ports.
    struct PortMemory {
        QStringList extraPorts;
        QStringList knownOrder;
    };

    // memory: the owner's, read and updated by the dialog; without one it starts empty.
    explicit DialogSetting(QWidget *parent = nullptr, PortMemory *memory = nullptr);
    ~DialogSetting() override;

    void setSettings(const SerialSettings &settings);
    SerialSettings settings() const;
    // "端口恢复后自动重连": open a lost port again on its own when it comes back.
    void setAutoReconnect(bool on);
    bool autoReconnect() const;
    // Network ports (tcp://HOST:PORT, rfc2217://HOST:PORT) used lately, newest first: listed
    // after the local ports. recentNetworkPorts() gives the list with the chosen port in front
    // when it is one, to be stored once the dialog was accepted.
    void setRecentNetworkPorts(const QStringList &ports);
    QStringList recentNetworkPorts() const;

    QStringList extraPorts() const { return memory->extraPorts; }

public slots:
    void slotRefreshClicked();
    void slotConnectClicked();

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private slots:
    void slotPollPorts();

private:
    // Drops vanished ports, puts new ones on top (without busy mark), selects the first.
    void updateArrivedAndRemoved();

    PortMemory ownMemory;
    PortMemory *memory;
    Ui::DialogSetting *ui;
    QTimer *pollTimer;
    QCheckBox *autoReconnectBox;
    // What setSettings showed, for the members the dialog has no field for.
    SerialSettings shown;
    QStringList recentNetwork;
};
