/*
 * Separates Telnet control sequences from the line's bytes in both directions. decode() runs a
 * byte-wise state machine and collects the answers to option requests, while greeting() opens the
 * negotiation and portSettings() encodes the line settings. The sets of options already answered
 * are shared by greeting() and decode() and are not cleared here, so one object follows one
 * connection.
 */
#include "TelnetCodec.h"

namespace {
bool ours(quint8 option)
{
    return option == TelnetCodec::Binary || option == TelnetCodec::SuppressGoAhead || option == TelnetCodec::ComPort;
}
}

QByteArray TelnetCodec::command(quint8 verb, quint8 option)
{
    QByteArray bytes;
    bytes.append(char(Iac)).append(char(verb)).append(char(option));
    return bytes;
}

// Only the value is escaped; the framing bytes around it must stay single. A rate of 65280 (00 00
// FF 00) goes out as 00 00 FF FF 00.
QByteArray TelnetCodec::subnegotiation(quint8 code, const QByteArray &value)
{
    QByteArray bytes;
    bytes.append(char(Iac)).append(char(Sb)).append(char(ComPort)).append(char(code));
    bytes += escape(value);
    bytes.append(char(Iac)).append(char(Se));
    return bytes;
}

QByteArray TelnetCodec::escape(const QByteArray &data)
{
    if (!data.contains(char(Iac)))
        return data;
    QByteArray escaped;
    escaped.reserve(data.size() + 8);
    for (const char c : data) {
        escaped.append(c);
        if (quint8(c) == Iac)
            escaped.append(c);
    }
    return escaped;
}

QByteArray TelnetCodec::greeting()
{
    // Recorded as sent, so that the server's agreeing DO or WILL is taken by decode() as an answer
    // and not answered again, which could go on forever.
    willSent << Binary << SuppressGoAhead << ComPort;
    doSent << Binary << SuppressGoAhead;
    return command(Will, Binary) + command(Do, Binary) + command(Will, SuppressGoAhead) + command(Do, SuppressGoAhead)
        + command(Will, ComPort);
}

QByteArray TelnetCodec::portSettings(const SerialSettings &settings)
{
    const quint32 baud = quint32(settings.baudRate);
    QByteArray rate;
    // Four bytes, highest first: 115200 goes out as 00 01 C2 00.
    rate.append(char(baud >> 24)).append(char(baud >> 16)).append(char(baud >> 8)).append(char(baud));
    quint8 parity = 1;
    // The protocol numbers parity differently from QSerialPort, where even is 2 and odd 3, so the
    // enumeration value cannot be sent as it is.
    switch (settings.parity) {
    case QSerialPort::OddParity: parity = 2; break;
    case QSerialPort::EvenParity: parity = 3; break;
    case QSerialPort::MarkParity: parity = 4; break;
    case QSerialPort::SpaceParity: parity = 5; break;
    default: parity = 1; break;
    }
    const quint8 stop = settings.stopBits == QSerialPort::TwoStop ? 2 : settings.stopBits == QSerialPort::OneAndHalfStop ? 3 : 1;
    return subnegotiation(SetBaudRate, rate) + subnegotiation(SetDataSize, QByteArray(1, char(settings.dataBits)))
        + subnegotiation(SetParity, QByteArray(1, char(parity))) + subnegotiation(SetStopSize, QByteArray(1, char(stop)))
        // No flow control, as on a local port.
        + subnegotiation(SetControl, QByteArray(1, char(1)));
}

// The state outlives the call, so a sequence split between two reads is still recognised: an FF
// ending one block and an FF starting the next give one data byte FF. Answers are appended to
// replies, which must not be null.
QByteArray TelnetCodec::decode(const QByteArray &received, QByteArray *replies)
{
    QByteArray data;
    data.reserve(received.size());
    for (const char c : received) {
        const quint8 byte = quint8(c);
        switch (state) {
        case Data:
            if (byte == Iac)
                state = Command;
            else
                data.append(c);
            break;
        case Command:
            if (byte == Iac) {
                data.append(c);
                state = Data;
            } else if (byte >= Will && byte <= Dont) {
                verb = byte;
                state = Option;
            } else {
                // Any other command is two bytes long and is dropped whole.
                state = byte == Sb ? Sub : Data;
            }
            break;
        case Option:
            // Agree to what we use, refuse the rest; answer a request only once.
            if (verb == Do && !willSent.contains(byte)) {
                willSent << byte;
                *replies += command(ours(byte) ? Will : Wont, byte);
            } else if (verb == Will && !doSent.contains(byte)) {
                // Refusals are recorded as well, so a repeated request stays unanswered. The port
                // option is offered from this side only, hence DONT when the server offers it.
                doSent << byte;
                *replies += command(ours(byte) && byte != ComPort ? Do : Dont, byte);
            }
            state = Data;
            break;
        case Sub:
            // The server's confirmations of the port's settings and its line state: the bytes
            // on the line are what matter here.
            if (byte == Iac)
                state = SubCommand;
            break;
        case SubCommand:
            // Only IAC SE ends the block; a doubled IAC inside it is an escaped value byte and
            // leads back to skipping.
            state = byte == Se ? Data : Sub;
            break;
        }
    }
    return data;
}
