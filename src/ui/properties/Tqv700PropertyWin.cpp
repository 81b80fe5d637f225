/*
 * Hands its arguments to the TQV30S base and adds nothing else.
 */
#include "Tqv700PropertyWin.h"

Tqv700PropertyWin::Tqv700PropertyWin(MSerial *serialPort, const QVariant &productValue, QWidget *parent)
    : Tqv30sPropertyWin(serialPort, productValue, parent)
{
}
