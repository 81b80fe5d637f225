/*
 * Gives the inherited reportHtml() two captions, short address before long, to build a report's
 * HTML.
 */
#include "Hr17AddRemoteDevice.h"

Hr17AddRemoteDevice::Hr17AddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : AbstractAddRemoteDevice(port, model, parent)
{
}

QString Hr17AddRemoteDevice::deviceHtml(const FrameProtocol &report) const
{
    return reportHtml(report, {tr("短地址"), tr("长地址")});
}
