#pragma once

#include <QByteArray>
#include <QMap>
#include <QMetaType>

class FrameProtocol;

// Everything known about one device: raw bytes by basic-property tag or command code.
// Key -1 holds the local/remote flag (0 local, 1 remote).
class DeviceRecord
{
public:
    static constexpr int LocationKey = -1;
    static constexpr quint8 Local = 0;
    static constexpr quint8 Remote = 1;

    DeviceRecord() = default;
    // The basic properties of a 0x0F normal response plus the location flag.
    DeviceRecord(const FrameProtocol &baseReply, quint8 location);

    // Empty bytes for a key the device never reported.
    QByteArray value(int key) const { return values.value(key); }
    void insert(int key, const QByteArray &bytes) { values.insert(key, bytes); }
    bool contains(int key) const { return values.contains(key); }

    bool isLocal() const;
    bool isRemote() const;
    // Bytes 1-2 of the address block (key 6).
    QByteArray shortAddress() const;

    // A 0x0F reply overwrites the tags it carries; any other reply is kept under its command.
    void merge(const FrameProtocol &reply);

    bool operator==(const DeviceRecord &other) const { return values == other.values; }

    QMap<int, QByteArray> values;
};

Q_DECLARE_METATYPE(DeviceRecord)
