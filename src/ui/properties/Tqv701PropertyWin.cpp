/*
 * Takes its whole behaviour from the TQV30S base it constructs.
 */
#include "Tqv701PropertyWin.h"

Tqv701PropertyWin::Tqv701PropertyWin(MSerial *serialPort, const QVariant &productValue, QWidget *parent)
    : Tqv30sPropertyWin(serialPort, productValue, parent)
{
}
