/*
 * Forwards construction to the TQV30S window, whose behaviour applies unchanged.
 */
#include "Tqv300PropertyWin.h"

Tqv300PropertyWin::Tqv300PropertyWin(MSerial *serialPort, const QVariant &productValue, QWidget *parent)
    : Tqv30sPropertyWin(serialPort, productValue, parent)
{
}
