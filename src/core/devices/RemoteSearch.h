#pragma once

#include "FrameProtocol.h"

#include "RequestSlot.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class CommandRequest;
class MSerial;

// The search for remote modules: the local module is asked for its short address (0x06),
// then a broadcast search (0x18) with a duration is sent, and every active report (0x18 or
// 0x06) that names another module is taken once, by its short address; the broadcast address
// and the local module's own are never a remote. Reports of the modules still answering are
// taken after the progress ends or is stopped, until the next search starts; the list is
// bounded, so a flood of reports cannot grow it without end. An abnormal reply of 0x06 or 0x18
// from any module ends the search. The search dialog and airlink-cli both run it.
class RemoteSearch : public QObject
{
    Q_OBJECT
public:
    explicit RemoteSearch(MSerial *serial, QObject *parent = nullptr);

    static constexpr int TickMs = 100;
    static constexpr int MaxFound = 1000;
    static constexpr int ReportGraceMs = 1000;

    // Clears what an earlier search found and sends the 0x06 read.
    void start(int durationMs);
    // Ends the progress at once: no tick, no broadcast; reports are still taken.
    void stop();
    // Takes the reports that have already arrived on the line, then no more: a report counts
    // by when it arrived, not by when this program got round to it.
    void closeReports();
    // The progress is running.
    bool isSearching() const { return timer.isActive(); }
    int totalTicks() const { return durationMs / TickMs; }

    QList<FrameProtocol> found() const { return reports; }
    QByteArray localShortAddress() const { return localAddress; }

    static FrameProtocol searchFrame(int durationMs);
    // A search report as the 0x0F reply the device list takes (tags 6, 11 and 13).
    static FrameProtocol toBaseReply(const FrameProtocol &report, const QByteArray &model);

    // How the search's own requests ended: the answer (normal or abnormal) to the 0x06 read or
    // the broadcast, a request's time-out, a line error. Its handles call them.
    void frameReceived(const FrameProtocol &frame);
    void timedOut(int cmd);
    void serialFailed(const QString &text) { fail(text); }
    // A frame on the line: search reports are taken while the search is on.
    void reportReceived(const FrameProtocol &frame);

signals:
    void tick(int elapsedTicks, int totalTicks);
    // A module not seen before in this search.
    void deviceFound(const FrameProtocol &report);
    // The list is full; the search has ended.
    void boundReached();
    // The search failed (time-out, abnormal reply, bad 0x06 reply, serial error) and ended.
    void failed(const QString &text);
    // The search ended: ranOut when its progress ran to the end, false when it was stopped,
    // failed or filled the list.
    void finished(bool ranOut);

private:
    void onTick();
    void fail(const QString &text);
    void takeLocalAddress(const FrameProtocol &reply);
    bool takesReports() const;
    void send(const FrameProtocol &frame);
    void onRequestDone(CommandRequest *request);

    MSerial *serial;
    RequestSlot inFlight;
    QTimer timer;
    QList<FrameProtocol> reports;
    QSet<QByteArray> shortAddresses;
    QByteArray localAddress;
    int durationMs = 0;
    int ticks = 0;
    bool reportsOpen = false;
};
