/*
 * Builds a device's map of raw bytes from a basic-properties reply and folds later replies into
 * it.
 */
#include "DeviceRecord.h"

#include "CommandCodes.h"
#include "FrameProtocol.h"

DeviceRecord::DeviceRecord(const FrameProtocol &baseReply, quint8 location)
    : values(basicPropertyMap(baseReply))
{
    values.insert(LocationKey, QByteArray(1, char(location)));
}

bool DeviceRecord::isLocal() const
{
    const QByteArray flag = value(LocationKey);
    // A record without the flag is neither local nor remote, so both tests can be false.
    return !flag.isEmpty() && quint8(flag.at(0)) == Local;
}

bool DeviceRecord::isRemote() const
{
    const QByteArray flag = value(LocationKey);
    return !flag.isEmpty() && quint8(flag.at(0)) == Remote;
}

QByteArray DeviceRecord::shortAddress() const
{
    // Byte 0 is the length of the first address: block 02 12 34 gives 12 34.
    return value(BasicTag::AddressBlock).mid(1, 2);
}

void DeviceRecord::merge(const FrameProtocol &reply)
{
    if (reply.cmd == Command::BasicProperties) {
        const QMap<int, QByteArray> tagged = basicPropertyMap(reply);
        for (auto it = tagged.begin(); it != tagged.end(); ++it)
            values.insert(it.key(), it.value());
        return;
    }
    values.insert(int(reply.cmd), reply.data);
}
