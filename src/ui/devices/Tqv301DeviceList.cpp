/*
 * Hands its product to Tqv30sDeviceList, whose constructor sets up the columns.
 */
#include "Tqv301DeviceList.h"

Tqv301DeviceList::Tqv301DeviceList(const QVariant &product, QObject *parent)
    : Tqv30sDeviceList(product, parent)
{
}
