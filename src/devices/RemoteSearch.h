#pragma once

#include "FrameProtocal.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class MSerial;

// The search for remote modules: the local module is asked for its short address (0x06),
// then a broadcast search (0x18) with a duration is sent, and every active report that names
// another module is collected once, by its short address. Reports count only while the search
// runs, and the list is bounded, so a flood of reports can neither grow it without end nor
// keep a stopped search busy.
class RemoteSearch : public QObject
{
    Q_OBJECT
public:
    explicit RemoteSearch(MSerial *serial, QObject *parent = nullptr);

    static constexpr int TickMs = 100;
    static constexpr int MaxFound = 1000;

    void start(int durationMs);
    void stop();
    bool isSearching() const { return searching; }

    QList<FrameProtocal> found() const { return reports; }
    QByteArray localShortAddress() const { return localAddress; }
    bool boundReached() const { return reports.size() >= MaxFound; }

    // The 0x18 broadcast of a search of durationMs.
    static FrameProtocal searchFrame(int durationMs);
    // A search report as the 0x0F reply the device list takes (tags 6, 11 and 13).
    static FrameProtocal toBaseReply(const FrameProtocal &report, const QByteArray &model);

signals:
    void tick(int elapsedTicks, int totalTicks);
    void deviceFound(const FrameProtocal &report);
    void boundHit();
    // An error ends the search; errorText is empty when it simply ran out or was stopped.
    void finished(const QString &errorText);

private:
    void onFrame(const FrameProtocal &frame);
    void onTimeout(int cmd);
    void onTick();
    void fail(const QString &text);

    MSerial *serial;
    QTimer timer;
    QList<FrameProtocal> reports;
    QSet<QByteArray> shortAddresses;
    QByteArray localAddress;
    int duration = 0;
    int ticks = 0;
    int totalTicks = 0;
    bool searching = false;
};
