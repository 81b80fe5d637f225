#include "Tqv30sAddRemoteDevice.h"

Tqv30sAddRemoteDevice::Tqv30sAddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : AbstarctAddRemoteDevice(port, model, parent)
{
}

QString Tqv30sAddRemoteDevice::deviceTypeName(int index) const
{
    return typeName({QStringLiteral("主机设备"), QStringLiteral("中继设备"), QStringLiteral("从机设备")},
                    index);
}

QString Tqv30sAddRemoteDevice::deviceHtml(const FrameProtocal &report) const
{
    return reportHtml(report, {QStringLiteral("短地址")});
}
