/*
 * Only passes its arguments on; deviceHtml() is inherited from Tqv30sAddRemoteDevice unchanged.
 */
#include "Tqv301AddRemoteDevice.h"

Tqv301AddRemoteDevice::Tqv301AddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : Tqv30sAddRemoteDevice(port, model, parent)
{
}
