/*
 * Finds the class for a product by its name and creates the object through Qt's meta-object
 * system, so callers work with the abstract types alone. Each family has its own list of
 * meta-objects; find picks the first whose class name begins with the product text, and the create
 * methods call its constructor and check the resulting type. A new model needs an entry in each of
 * the three lists.
 */
#include "ModelRegistry.h"

#include "AbstractAddRemoteDevice.h"
#include "Hr17AddRemoteDevice.h"
#include "Hr17DeviceList.h"
#include "Hr17PropertyWin.h"
#include "Tqv300AddRemoteDevice.h"
#include "Tqv300DeviceList.h"
#include "Tqv300PropertyWin.h"
#include "Tqv301AddRemoteDevice.h"
#include "Tqv301DeviceList.h"
#include "Tqv301PropertyWin.h"
#include "Tqv30sAddRemoteDevice.h"
#include "Tqv30sDeviceList.h"
#include "Tqv30sPropertyWin.h"
#include "Tqv700AddRemoteDevice.h"
#include "Tqv700DeviceList.h"
#include "Tqv700PropertyWin.h"
#include "Tqv701AddRemoteDevice.h"
#include "Tqv701DeviceList.h"
#include "Tqv701PropertyWin.h"

#include <QMetaObject>
#include <QWidget>

namespace {

// Each class named here needs a Q_INVOKABLE constructor taking the arguments that createDeviceList
// passes, or newInstance returns null.
QList<const QMetaObject *> deviceListClasses()
{
    return {&Hr17DeviceList::staticMetaObject,  &Tqv30sDeviceList::staticMetaObject,
            &Tqv700DeviceList::staticMetaObject, &Tqv701DeviceList::staticMetaObject,
            &Tqv300DeviceList::staticMetaObject, &Tqv301DeviceList::staticMetaObject};
}

QList<const QMetaObject *> addRemoteDeviceClasses()
{
    return {&Hr17AddRemoteDevice::staticMetaObject,  &Tqv30sAddRemoteDevice::staticMetaObject,
            &Tqv700AddRemoteDevice::staticMetaObject, &Tqv701AddRemoteDevice::staticMetaObject,
            &Tqv300AddRemoteDevice::staticMetaObject, &Tqv301AddRemoteDevice::staticMetaObject};
}

QList<const QMetaObject *> propertyWindowClasses()
{
    return {&Hr17PropertyWin::staticMetaObject,  &Tqv30sPropertyWin::staticMetaObject,
            &Tqv700PropertyWin::staticMetaObject, &Tqv701PropertyWin::staticMetaObject,
            &Tqv300PropertyWin::staticMetaObject, &Tqv301PropertyWin::staticMetaObject};
}

}

// The lists are built on the first call and then kept, so the returned reference stays valid.
// PropertyWindows leaves the switch and shares the final return, which gives every path a value.
const QList<const QMetaObject *> &ModelRegistry::classes(Family family)
{
    static const QList<const QMetaObject *> lists = deviceListClasses();
    static const QList<const QMetaObject *> searches = addRemoteDeviceClasses();
    static const QList<const QMetaObject *> windows = propertyWindowClasses();
    switch (family) {
    case DeviceLists:
        return lists;
    case AddRemoteDevices:
        return searches;
    case PropertyWindows:
        break;
    }
    return windows;
}

const QMetaObject *ModelRegistry::find(Family family, const QVariant &product)
{
    // An empty key would be a prefix of every class name.
    const QString key = product.isValid() ? product.toString() : QString();
    if (key.isEmpty())
        return nullptr;
    // Case is ignored and the first match wins: "TQV300" finds Tqv300DeviceList, while a bare
    // "TQV30" would stop at Tqv30sDeviceList, which comes earlier. Order therefore matters when
    // one name begins another.
    for (const QMetaObject *meta : classes(family)) {
        if (QString::fromLatin1(meta->className()).startsWith(key, Qt::CaseInsensitive))
            return meta;
    }
    return nullptr;
}

AbstractDeviceList *ModelRegistry::createDeviceList(const QVariant &product, QObject *parent)
{
    const QMetaObject *meta = find(DeviceLists, product);
    if (!meta)
        return nullptr;
    // newInstance compares argument types by their written names, so these must agree with the
    // constructor's declaration.
    QObject *object = meta->newInstance(Q_ARG(const QVariant &, product), Q_ARG(QObject *, parent));
    auto *list = qobject_cast<AbstractDeviceList *>(object);
    if (!list)
        delete object;
    return list;
}

// Shares the constructor call of the widget families. The result may be null, and its type is left
// for the caller to check.
QObject *ModelRegistry::createWidget(Family family, MSerial *serial, const QVariant &product,
                                     QWidget *parent)
{
    const QMetaObject *meta = find(family, product);
    if (!meta)
        return nullptr;
    return meta->newInstance(Q_ARG(MSerial *, serial), Q_ARG(const QVariant &, product),
                             Q_ARG(QWidget *, parent));
}

AbstractAddRemoteDevice *ModelRegistry::createAddRemoteDevice(MSerial *serial,
                                                              const QVariant &product,
                                                              QWidget *parent)
{
    QObject *object = createWidget(AddRemoteDevices, serial, product, parent);
    // An object of another type is deleted rather than leaked; for a null object both the cast and
    // the delete do nothing.
    auto *dialog = qobject_cast<AbstractAddRemoteDevice *>(object);
    if (!dialog)
        delete object;
    return dialog;
}
