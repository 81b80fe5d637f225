/*
 * Fills one traffic record with its bytes, direction and time.
 */
#include "SerialData.h"

SerialData::SerialData(const QByteArray &bytes, int dir, const QTime &at)
    : data(bytes), direction(dir), time(at)
{
}
