#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QTime>

// One chunk of traffic on the port, as the console, the status bar and the traffic log see it.
struct SerialData
{
    enum Direction { Received = 0, Sent = 1 };

    SerialData() = default;
    SerialData(const QByteArray &bytes, int dir, const QTime &at);

    QByteArray data;
    int direction = Received;
    QTime time;
};

Q_DECLARE_METATYPE(SerialData)
