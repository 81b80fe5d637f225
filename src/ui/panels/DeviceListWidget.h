#pragma once

#include "DeviceTarget.h"
#include "DialogSetting.h"
#include "FrameProtocol.h"
#include "SerialSettings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QVariant>
#include <QWidget>

class AbstractDeviceList;
class DeviceItemDelegate;
class DeviceRecord;
class MSerial;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTcpSocket;
class QTimer;

namespace Ui {
class DeviceListWidget;
}

// The left panel: connects the port, identifies the local module, lists it with the remote
// modules found through it, and tells the window which device is selected.
class DeviceListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceListWidget(MSerial *serial, QWidget *parent = nullptr);
    ~DeviceListWidget() override;

    // Ports the platform does not enumerate (pseudo-terminals), offered like real ones: the
    // command line's --port PATH.
    void setExtraPorts(const QStringList &paths) { portMemory.extraPorts = paths; }

    // Called by the remote search for every device found; false when it is not new.
    Q_INVOKABLE bool addRemote(const FrameProtocol &reply);
    // Short addresses of every row after the first (the local device).
    QList<QByteArray> remoteShortAddresses() const;
    bool hasLocalDevice() const;
    // The line went away and the devices are kept (greyed) until it comes back.
    bool isLineDown() const { return lineDown; }
    DeviceTarget target() const { return currentTarget; }

    // The device list object of the listed local model; null while none is listed.
    AbstractDeviceList *deviceListObject() const { return deviceList; }

signals:
    void portNameChanged(QString name);
    // The selected device (model and short address); an invalid target once none is known.
    void targetChanged(DeviceTarget target);
    void deviceChanged(QVariant product, FrameProtocol fp);
    void deviceClear();
    void openDeviceDelete();
    void doubleClicked();
    void getBaseProperty();
    void getOtherProperty();

public slots:
    void slotPropertyChanged(FrameProtocol fp);
    void on_connectSerial_clicked();
    void on_deviceListAdd_clicked();
    void on_deviceListDelete_clicked();
    void on_deviceListSetting_clicked();
    void slotFilterTextChanged(QString text);
    void slotSerialOpen(QString com);
    void slotSerialAsyncError(int code, QString error);
    void slotDoubleClicked(QModelIndex index);
    void slotCustomContextMenuRequested(QPoint pos);

private:
    void updateCount();
    void setPortLook(bool open);
    void setAddMode(bool local);
    void clearDevices();
    void openPort();
    void closePort();
    void readLocalDevice();
    void openRemoteSearch();
    bool addLocal(const FrameProtocol &reply);
    bool isNewRemote(const QByteArray &addressBlock);
    // Keeps the short-address index in step with the rows of model.
    void watchRows(const QStandardItemModel *model);
    void countShortAddresses(int first, int last);
    void selectDevice(const QModelIndex &viewIndex);
    void setTarget(const DeviceTarget &target);
    DeviceRecord record(const QModelIndex &sourceIndex) const;
    // Line lost: the port closes, the devices stay (greyed), and the port is watched.
    void lineLost();
    void setLineDown(bool down);
    // Whether the lost port is back (present again, and not the dead device it was).
    void checkPortBack();
    // A network port is back once its server takes a connection again: one short connect to
    // the host and port the user named, closed at once, so it never keeps the server's client
    // slot.
    void probeServer();
    void serverAnswered();
    // The lost port is there again: offered (or reconnected) now, or once the loss is read.
    void portReturned();
    void portBack();
    void reconnect();
    // The local module read after a reconnect: the kept list goes on when it is the same one.
    bool resumeKeptList(const FrameProtocol &reply, const QVariant &readProduct);

    Ui::DeviceListWidget *ui;
    MSerial *serial;
    QString requestedPort;   // the port of the last open, named when the open fails
    SerialSettings openedSettings; // the settings of the last open, used again to reconnect
    DialogSetting::PortMemory portMemory; // the port dialog's extra ports and order, between openings
    bool lineDown = false;
    QTimer *returnWatch;
    QTcpSocket *serverProbe;
    QElapsedTimer probeStarted;
    QString lostTarget;      // the device file the lost port pointed at
    bool portSeenGone = false;
    bool lossBoxOpen = false;
    bool offerPending = false;
    int reopenFailures = 0;  // failed opens of a port that came back, before giving up
    bool addMode = true;
    QSortFilterProxyModel *proxy;
    // Paints every row (picture and table) instead of a widget per row, so filtering costs
    // only the rows on screen.
    DeviceItemDelegate *delegate;
    QVariant product;
    DeviceTarget currentTarget;
    AbstractDeviceList *deviceList = nullptr;
    // How many rows hold each short address: a search's "添加全部" asks once per found device.
    // Rebuilt from the rows when a removal or an edit of a record has made it stale.
    QHash<QByteArray, int> shortAddressRows;
    bool shortAddressesStale = true;
};
