#pragma once

#include "DlgSerial.h"
#include "FrameProtocol.h"
#include "RemoteSearch.h"

#include <QMap>
#include <QVariant>

class DeviceItemDelegate;
class QListWidgetItem;

namespace Ui {
class AbstractAddRemoteDevice;
}

// Finds the remote modules the local module can reach: asks the local module for its short
// address (0x06), then broadcasts a search (0x18) and lists every module that reports back
// within the search time. "添加全部" hands them to the device list panel (the parent).
class AbstractAddRemoteDevice : public DlgSerial
{
    Q_OBJECT
public:
    AbstractAddRemoteDevice(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);
    ~AbstractAddRemoteDevice() override;

    // The name of a device type, from the model's data.
    QString deviceTypeName(int index) const { return typeName(deviceTypes, index); }
    virtual QString deviceHtml(const FrameProtocol &report) const = 0;

    // A search report as the 0x0F reply the device list reads (address block, type, model).
    FrameProtocol toBaseReply(const FrameProtocol &report) const;

    // The found list holds at most this many devices; a search that fills it stops.
    static constexpr int MaxFound = RemoteSearch::MaxFound;

    // The found devices in list order.
    QList<FrameProtocol> foundReports() const;
    bool isSearching() const;

    void serialError(const QString &error) override;
    void serialFrame(const FrameProtocol &frame) override;
    void serialTimeout(int cmd) override;

public slots:
    void slotSearchClicked();
    void slotAddAllClicked();

protected:
    // "<table…>" with the device type row and one row per address title (entries in order).
    QString reportHtml(const FrameProtocol &report, const QStringList &addressTitles) const;
    // The name at index, or "未知" outside names.
    static QString typeName(const QStringList &names, int index);

private:
    void startSearch();
    // The look of an idle dialog again.
    void showStopped();
    void onFinished(bool ranOut);
    void addFound(const FrameProtocol &report);
    void showCount();
    // Hands the reports to the device list panel and says how many it took.
    void addReports(const QList<FrameProtocol> &reports);

    Ui::AbstractAddRemoteDevice *ui;
    QVariant product;
    QStringList deviceTypes;
    // The sequence itself (0x06, 0x18, reports, bound), shared with airlink-cli.
    RemoteSearch *search;
    DeviceItemDelegate *delegate;
    QMap<QListWidgetItem *, FrameProtocol> foundDevices;
};
