#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered by the event loop, so the
// simulator can close its line and remove its link before it exits.
class SimSignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SimSignalWatcher(QObject *parent = nullptr);
    ~SimSignalWatcher() override;
    bool install();

signals:
    void terminateRequested(int signalNumber);

private:
    QSocketNotifier *notifier = nullptr;
};
