/*
 * Renders a report through the inherited reportHtml() with one caption; subclasses without their
 * own deviceHtml() share it.
 */
#include "Tqv30sAddRemoteDevice.h"

Tqv30sAddRemoteDevice::Tqv30sAddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : AbstractAddRemoteDevice(port, model, parent)
{
}

QString Tqv30sAddRemoteDevice::deviceHtml(const FrameProtocol &report) const
{
    return reportHtml(report, {tr("短地址")});
}
