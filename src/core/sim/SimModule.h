#pragma once

#include "FrameProtocol.h"
#include "SimModelData.h"

#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>

#include <memory>
#include <vector>

class SimCommandHandler;
class SimDevice;

// The local module and the remote modules behind it. Requests go in through receive();
// every frame the modules send comes out through frameOut, replies at once (inside
// receive()) and reports later, from timers.
class SimModule : public QObject
{
    Q_OBJECT
public:
    struct Config
    {
        int remotes = 3;
        QString password;
        int chunkSize = 128;
        QString firmwareOut;
        quint32 seed = 1;
        int networks = 4; // neighbour networks heard by a channel scan
    };

    SimModule(const SimModelData &data, const Config &config, QObject *parent = nullptr);
    ~SimModule() override;

    void receive(const FrameProtocol &request);

    const SimModelData &modelData() const { return data; }
    const Config &config() const { return cfg; }
    SimDevice &local() { return *devices.front(); }
    int deviceCount() const { return int(devices.size()); }
    SimDevice &device(int index) { return *devices.at(size_t(index)); }

    // For the handlers.
    void send(const FrameProtocol &frame) { emit frameOut(frame); }
    // Sends frame after ms unless context has been deleted by then.
    void sendLater(const FrameProtocol &frame, qint64 ms, QObject *context);
    void replyNormal(const FrameProtocol &request, const QByteArray &data = QByteArray());
    void replyAbnormal(const FrameProtocol &request, quint8 code);
    static FrameProtocol reply(const FrameProtocol &request, quint8 kind);
    int random(int lowest, int highest);
    // Signal strength, in dBm, at which the local module hears remote n (and remote n the
    // local module when reverse is set), varying a little from call to call.
    qint8 signalOf(int remote, bool reverse = false);

signals:
    void frameOut(const FrameProtocol &frame);

private:
    SimDevice *target(const FrameProtocol &request);

    SimModelData data;
    Config cfg;
    QRandomGenerator generator;
    std::vector<std::unique_ptr<SimDevice>> devices;
    std::vector<std::unique_ptr<SimCommandHandler>> handlers;
};
