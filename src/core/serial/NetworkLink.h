#pragma once

#include "SerialLink.h"
#include "TelnetCodec.h"

#include <QTcpSocket>

// A module behind a network: raw bytes over TCP (tcp://HOST:PORT, the line settings are the
// server's), or Telnet with the serial port option (rfc2217://HOST:PORT, the settings are set
// on the server's port). Only the host and port named are contacted.
class NetworkLink : public SerialLink
{
    Q_OBJECT
public:
    // How long a connection may take before the open is given up.
    static constexpr int ConnectWait = 10000;

    bool open(const SerialSettings &settings) override;
    void close() override;
    bool write(const QByteArray &bytes) override;
    QByteArray readAll() override;
    qint64 bytesAvailable() const override;
    int failureCode() const override { return code; }
    QString errorString() const override { return text; }
    QString name() const override { return url; }

private:
    void receive();
    void onError();

    QTcpSocket socket;
    TelnetCodec telnet;
    bool telnetMode = false;
    QByteArray received;
    QString url;
    int code = 0;
    QString text;
    bool gone = false;
};
