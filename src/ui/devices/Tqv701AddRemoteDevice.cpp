/*
 * Overrides nothing: reports are formatted by the deviceHtml() of Tqv30sAddRemoteDevice.
 */
#include "Tqv701AddRemoteDevice.h"

Tqv701AddRemoteDevice::Tqv701AddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : Tqv30sAddRemoteDevice(port, model, parent)
{
}
