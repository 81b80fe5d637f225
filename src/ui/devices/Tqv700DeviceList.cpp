/*
 * Relies on the Tqv30sDeviceList constructor for its columns and adds none.
 */
#include "Tqv700DeviceList.h"

Tqv700DeviceList::Tqv700DeviceList(const QVariant &product, QObject *parent)
    : Tqv30sDeviceList(product, parent)
{
}
