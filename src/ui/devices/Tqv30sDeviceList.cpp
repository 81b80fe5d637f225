/*
 * Registers seven columns while the list is constructed, each pairing a caption and a record key
 * with a formatter. Derived lists run this constructor too, so a change here reaches them all.
 */
#include "Tqv30sDeviceList.h"

#include "CommandCodes.h"
#include "DeviceFormat.h"
#include "DeviceRecord.h"

Tqv30sDeviceList::Tqv30sDeviceList(const QVariant &product, QObject *parent)
    : AbstractDeviceList(product, parent)
{
    addColumn(tr("本地/远程"), true, DeviceRecord::LocationKey, DeviceFormat::localRemote);
    addColumn(tr("产品型号"), true, BasicTag::ModelName, DeviceFormat::text);
    addColumn(tr("短地址"), true, BasicTag::AddressBlock, DeviceFormat::shortAddress);
    // deviceTypeFormatter() is called here and its result passed on; the other columns name their
    // formatter directly.
    addColumn(tr("设备类型"), true, BasicTag::DeviceType, deviceTypeFormatter());
    addColumn(tr("设备唯一码"), false, BasicTag::UniqueCode, DeviceFormat::hex);
    addColumn(tr("设备名字"), false, BasicTag::DeviceName, DeviceFormat::text);
    addColumn(tr("网络号"), false, BasicTag::NetworkNumber, DeviceFormat::hex);
}
