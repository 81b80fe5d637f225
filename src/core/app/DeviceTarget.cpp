/*
 * Pairs a model with an address and compares both, so one model at two addresses counts as two
 * devices.
 */
#include "DeviceTarget.h"

#include "AppCore.h"

DeviceTarget::DeviceTarget(const QVariant &product, const QByteArray &address)
    : productValue(product), shortAddress(address)
{
}

QString DeviceTarget::modelKey() const
{
    return AppCore::productKey(productValue);
}

bool DeviceTarget::operator==(const DeviceTarget &other) const
{
    return productValue == other.productValue && shortAddress == other.shortAddress;
}
