#include "Hr17AddRemoteDevice.h"

Hr17AddRemoteDevice::Hr17AddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : AbstarctAddRemoteDevice(port, model, parent)
{
}

QString Hr17AddRemoteDevice::deviceTypeName(int index) const
{
    return typeName({QStringLiteral("协调器"), QStringLiteral("路由器"), QStringLiteral("终端设备"),
                     QStringLiteral("睡眠终端设备")},
                    index);
}

QString Hr17AddRemoteDevice::deviceHtml(const FrameProtocal &report) const
{
    return reportHtml(report, {QStringLiteral("短地址"), QStringLiteral("长地址")});
}
