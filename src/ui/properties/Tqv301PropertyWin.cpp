/*
 * Passes its constructor arguments straight on; login and password handling are inherited.
 */
#include "Tqv301PropertyWin.h"

Tqv301PropertyWin::Tqv301PropertyWin(MSerial *serialPort, const QVariant &productValue, QWidget *parent)
    : Tqv30sPropertyWin(serialPort, productValue, parent)
{
}
