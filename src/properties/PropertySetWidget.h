#pragma once

#include "FrameProtocal.h"

#include <QVariant>
#include <QWidget>

class AbstractPropertyWin;
class MSerial;
class QHBoxLayout;

// Right-hand panel of the main window: hosts the property window of the selected device's
// model and passes the device list's requests on to it.
class PropertySetWidget : public QWidget
{
    Q_OBJECT
public:
    PropertySetWidget(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);

    void setWindowDisabled(bool disabled);
    AbstractPropertyWin *propertyWindow() const { return window; }

    // Replaces the hosted window by a fresh one of product's model (unless product equals
    // the panel's own) and applies fp to it. -1 with an error text when no window can be
    // made or its property.json can't be read; the hosted window then stays.
    int changeDevice(const QVariant &product, const FrameProtocal &fp, QString &errorText);

signals:
    void propertyChanged(FrameProtocal fp);

public slots:
    void slotDeviceChanged(QVariant product, FrameProtocal fp);
    void doubleClicked();
    void getBaseProperty();
    void getOtherProperty();

private:
    AbstractPropertyWin *createWindow(const QVariant &product);

    MSerial *serial = nullptr;
    QVariant product;
    QHBoxLayout *hostLayout = nullptr;
    AbstractPropertyWin *window = nullptr;
};
