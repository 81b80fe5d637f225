#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

// The device that reads, writes and tools work on: its model (an AppCore::ProductName value,
// invalid while no device is known) and its short address (empty for the local module, which
// is addressed without an address list).
class DeviceTarget
{
public:
    DeviceTarget() = default;
    explicit DeviceTarget(const QVariant &product, const QByteArray &address = QByteArray());

    QVariant product() const { return productValue; }
    QByteArray address() const { return shortAddress; }
    // The model's folder name under configure/ ("HR17"); empty without a model.
    QString modelKey() const;

    bool isValid() const { return productValue.isValid(); }
    bool isRemote() const { return !shortAddress.isEmpty(); }

    bool operator==(const DeviceTarget &other) const;
    bool operator!=(const DeviceTarget &other) const { return !(*this == other); }

private:
    QVariant productValue;
    QByteArray shortAddress;
};

Q_DECLARE_METATYPE(DeviceTarget)
