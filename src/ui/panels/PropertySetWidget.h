#pragma once

#include "DeviceTarget.h"
#include "FrameProtocol.h"

#include <QVariant>
#include <QWidget>

class AbstractPropertyWin;
class MSerial;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// Right-hand panel of the main window: hosts the property window of the selected device's
// model and passes the device list's requests on to it.
class PropertySetWidget : public QWidget
{
    Q_OBJECT
public:
    PropertySetWidget(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);

    void setWindowDisabled(bool disabled);
    AbstractPropertyWin *propertyWindow() const { return window; }
    // What the row above the tabs says: the device that reads and saves go to.
    QString targetText() const;

    // Replaces the hosted window by a fresh one of product's model (unless product equals
    // the panel's own) and applies fp to it. -1 with an error text when no window can be
    // made or its property.json can't be read; the hosted window then stays.
    int changeDevice(const QVariant &product, const FrameProtocol &fp, QString &errorText);

signals:
    void propertyChanged(FrameProtocol fp);
    void statusMessage(const QString &text);

public slots:
    // The device the hosted window reads and writes from now on (the device list's selection).
    void setTarget(const DeviceTarget &target);
    void slotDeviceChanged(QVariant product, FrameProtocol fp);
    void doubleClicked();
    void getBaseProperty();
    void getOtherProperty();

private:
    AbstractPropertyWin *createWindow(const QVariant &product);
    // Shows the selected device (local or remote, model, short address) above the tabs.
    void showTarget();

    MSerial *serial = nullptr;
    QVariant product;
    QHBoxLayout *hostLayout = nullptr;
    QVBoxLayout *column = nullptr;
    QLabel *target = nullptr;
    AbstractPropertyWin *window = nullptr;
    DeviceTarget currentTarget;
    // The folder of the last firmware chosen, kept across the model windows.
    QString upgradeFolder;
    // The local device's short address, from the base reply it was listed with.
    QByteArray localShortAddress;
};
