#pragma once

#include <QList>
#include <QVariant>

class AbstractAddRemoteDevice;
class AbstractDeviceList;
class MSerial;
class QObject;
class QWidget;
struct QMetaObject;

// Creates the model-specific classes (device list, remote search, property window) by class
// name from the model the local module reports.
class ModelRegistry
{
public:
    enum Family { DeviceLists, AddRemoteDevices, PropertyWindows };

    // The family's classes, always in the model order HR17, TQV30S, TQV700, TQV701, TQV300, TQV301.
    static const QList<const QMetaObject *> &classes(Family family);

    // The first class of the family whose name starts with the product's model key, without
    // regard to case; null for an invalid product or when no class matches.
    static const QMetaObject *find(Family family, const QVariant &product);

    // Null when no class matches or the creation fails.
    static AbstractDeviceList *createDeviceList(const QVariant &product, QObject *parent = nullptr);
    static AbstractAddRemoteDevice *createAddRemoteDevice(MSerial *serial, const QVariant &product,
                                                          QWidget *parent = nullptr);
    // An instance of a widget family created with (serial, product, parent); the caller casts
    // it to the family's base (AbstractAddRemoteDevice, AbstractPropertyWin).
    static QObject *createWidget(Family family, MSerial *serial, const QVariant &product,
                                 QWidget *parent = nullptr);
};
