#include "SimDevice.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "SimModelData.h"

#include <QCryptographicHash>

namespace {

// Identity is derived from the model and the device number, so a restarted simulator
// shows the same devices and every device of one simulator differs from the others.
QByteArray identityBytes(const QString &model, int index, const char *what, int size)
{
    const QByteArray seed = model.toLatin1() + '/' + QByteArray::number(index) + '/' + what;
    return QCryptographicHash::hash(seed, QCryptographicHash::Sha256).left(size);
}

QByteArray shortAddressOf(int index)
{
    // Steps through 0x2B10, 0x2C21, ... modulo 0x10000; the step is odd, so no two of the first
    // 65536 devices share an address, and none of devices 0..1000 gets 00 00 or FF FF.
    return toBigEndian16(0x2B10 + 0x0111 * index);
}

}

SimDevice::SimDevice(const SimModelData &data, int index, const QString &startPassword)
    : number(index), base(data.base), writeOnly(data.writeOnly),
      password(startPassword.toUtf8())
{
    shortAddr = shortAddressOf(index);
    longAddr = QByteArray::fromHex("00124b00") + identityBytes(data.model, index, "long", 2)
        + toBigEndian16(index);

    defaults = data.properties;
    QByteArray unique = identityBytes(data.model, index, "unique", 6) + toBigEndian16(index);
    defaults.insert(BasicTag::UniqueCode, unique);
    defaults.insert(BasicTag::AddressBlock, addressBlock());
    defaults.insert(BasicTag::DeviceType, QByteArray(1, char(data.deviceType(index))));
    defaults.insert(BasicTag::ModelName, data.model.toLatin1());
    QByteArray name = data.properties.value(BasicTag::DeviceName);
    if (index > 0)
        name += ' ' + QByteArray::number(index);
    defaults.insert(BasicTag::DeviceName, name);
    values = defaults;

    for (auto it = data.properties.keyBegin(); it != data.properties.keyEnd(); ++it)
        writable.insert(*it);
    writable.unite(data.writeOnly);
    // The device type is a setting of the module's role, not part of its hardware identity.
    writable.insert(Command::DeviceType);
    // Identity that no write may change.
    writable.remove(BasicTag::UniqueCode);
    writable.remove(BasicTag::AddressBlock);
    writable.remove(BasicTag::ModelName);
}

QByteArray SimDevice::addressBlock() const
{
    QByteArray block;
    block.append(char(shortAddr.size()));
    block.append(shortAddr);
    block.append(char(longAddr.size()));
    block.append(longAddr);
    return block;
}

quint8 SimDevice::deviceType() const
{
    const QByteArray type = values.value(Command::DeviceType);
    return type.isEmpty() ? 0 : quint8(type.at(0));
}

bool SimDevice::isReadable(quint8 cmd) const
{
    return values.contains(cmd) && !writeOnly.contains(cmd);
}

bool SimDevice::isWritable(quint8 cmd) const
{
    return writable.contains(cmd);
}

QByteArray SimDevice::basicProperties() const
{
    QByteArray records;
    for (const quint8 tag : base) {
        if (!values.contains(tag) || writeOnly.contains(tag))
            continue;
        const QByteArray value = values.value(tag).left(0xFFFF);
        records.append(char(tag));
        records.append(toBigEndian16(value.size()));
        records.append(value);
    }
    return records;
}

bool SimDevice::login(const QByteArray &attempt)
{
    if (!password.isEmpty() && attempt != password)
        return false;
    loggedIn = true;
    return true;
}
