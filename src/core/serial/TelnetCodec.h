#pragma once

#include "SerialSettings.h"

#include <QByteArray>
#include <QSet>

// Telnet with the serial port control option (RFC 2217) as a byte stream: the line's bytes
// are escaped going out and unescaped coming in, so 0xFF passes unchanged; the options are
// negotiated and the port's settings sent to the server.
class TelnetCodec
{
public:
    enum : quint8 {
        Se = 240, Sb = 250, Will = 251, Wont = 252, Do = 253, Dont = 254, Iac = 255,
        Binary = 0, SuppressGoAhead = 3, ComPort = 44,
        SetBaudRate = 1, SetDataSize = 2, SetParity = 3, SetStopSize = 4, SetControl = 5
    };

    // What a client says first: binary both ways, no go-ahead, and the port option.
    QByteArray greeting();
    // The settings of the server's port as subnegotiations.
    static QByteArray portSettings(const SerialSettings &settings);
    static QByteArray escape(const QByteArray &data);
    // The line's bytes in received; answers to the server's requests go to replies.
    QByteArray decode(const QByteArray &received, QByteArray *replies);

private:
    static QByteArray command(quint8 verb, quint8 option);
    static QByteArray subnegotiation(quint8 code, const QByteArray &value);

    enum State { Data, Command, Option, Sub, SubCommand };
    State state = Data;
    quint8 verb = 0;
    QSet<int> willSent;
    QSet<int> doSent;
};
