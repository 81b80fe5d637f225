/*
 * Adds no column here; the Tqv30sDeviceList constructor registers them first.
 */
#include "Tqv300DeviceList.h"

Tqv300DeviceList::Tqv300DeviceList(const QVariant &product, QObject *parent)
    : Tqv30sDeviceList(product, parent)
{
}
