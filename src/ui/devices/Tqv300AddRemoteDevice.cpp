/*
 * Forwards construction to Tqv30sAddRemoteDevice, whose deviceHtml() also renders this model's
 * reports.
 */
#include "Tqv300AddRemoteDevice.h"

Tqv300AddRemoteDevice::Tqv300AddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : Tqv30sAddRemoteDevice(port, model, parent)
{
}
