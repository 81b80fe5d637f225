#pragma once

#include <QtGlobal>

// Commands the program sends to a module with a fixed meaning. Every other command is a
// property command whose layout the model's frame.js and property.json decide.
namespace Command {
constexpr quint8 Password = 0x05;          // write: new password (empty clears it)
constexpr quint8 LocalAddress = 0x06;      // read: 02, short address, 08, long address
constexpr quint8 DeviceType = 0x0B;        // device type item index
constexpr quint8 BasicProperties = 0x0F;   // read: tag-length-value records
constexpr quint8 Echo = 0x10;              // write to a remote: test payload echoed back
constexpr quint8 Reset = 0x11;
constexpr quint8 FactoryRestore = 0x12;
constexpr quint8 SignalStrength = 0x14;    // read to a remote: RSSI info + remote RSSI in data[0]
constexpr quint8 Search = 0x18;            // broadcast write: search duration ms (BE32)
constexpr quint8 Login = 0x19;             // read: access granted in data[0]; write: log in
constexpr quint8 UpgradeStart = 0x1C;
constexpr quint8 UpgradeChunk = 0x1D;
constexpr quint8 UpgradeEnd = 0x1E;
constexpr quint8 SelfOrganizing = 0x26;    // self-organising network item index
constexpr quint8 JoinPermitTime = 0x29;    // join permission time, ms (BE32)
constexpr quint8 ChannelScan = 0x83;       // write: channel mask + scan time (BE32 each)
constexpr quint8 StopScan = 0x84;
}

// Tags of the basic-property reply that identify a device.
namespace BasicTag {
constexpr int UniqueCode = 1;
constexpr int DeviceName = 4;
constexpr int AddressBlock = 6;
constexpr int DeviceType = 11;
constexpr int ModelName = 13;
constexpr int NetworkNumber = 14;
}
