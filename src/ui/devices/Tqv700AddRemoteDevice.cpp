/*
 * Construction goes straight to Tqv30sAddRemoteDevice, which also supplies the report caption.
 */
#include "Tqv700AddRemoteDevice.h"

Tqv700AddRemoteDevice::Tqv700AddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : Tqv30sAddRemoteDevice(port, model, parent)
{
}
