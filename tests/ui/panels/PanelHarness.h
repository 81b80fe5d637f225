#pragma once

#include "ModalAnswer.h"
#include "SimProcess.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class DeviceListWidget;
class FrameProtocol;
class MSerial;
class QAbstractItemModel;
class QListView;

// The device list panel of the program, run against the simulator over its pseudo-terminal.
class PanelHarness
{
public:
    static constexpr int WaitMs = TestEnv::WaitMs;

    PanelHarness();
    ~PanelHarness();

    MSerial *serial() const;
    DeviceListWidget *panel() const { return widget.get(); }
    QListView *view() const;
    QAbstractItemModel *rows() const;

    // Starts the simulator and makes a fresh panel.
    bool start(const QStringList &simArgs);
    // A fresh panel without the simulator, for a line whose far end the test plays itself.
    void startPanel();
    // A copy of the simulator's model data with one change, for --data.
    QString dataCopy(const QString &model, const QString &key, const QString &value);

    // Clicks the connect button, picks the simulator's port in the settings dialog and waits
    // until the local device is listed, or until a message box has been answered.
    bool connectPort(ModalAnswer::MessageBoxSeen *message = nullptr);
    // The same with the port at path.
    bool connectPath(const QString &path, ModalAnswer::MessageBoxSeen *message = nullptr);
    // Closes the port (without asking), drops the panel and stops the simulator.
    void finish();

    QStringList filterTexts() const;
    // A person's double click on a row of the list: press, release, then the second press
    // (delivered as the double click) and its release.
    void doubleClickRow(int row) const;
    // A 0x0F reply as the remote search hands it over (address block, type, model).
    static FrameProtocol remoteReply(quint16 shortAddress, quint8 type, const QByteArray &model);

    SimProcess sim;

private:
    std::unique_ptr<DeviceListWidget> widget;
    QTemporaryDir dataDir;
};
