/*
 * Passes product and parent through; column changes belong in Tqv30sDeviceList unless
 * model-specific.
 */
#include "Tqv701DeviceList.h"

Tqv701DeviceList::Tqv701DeviceList(const QVariant &product, QObject *parent)
    : Tqv30sDeviceList(product, parent)
{
}
