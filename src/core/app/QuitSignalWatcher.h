#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a signal in the main thread, so that the program can end as
// after a window close (log written out, port closed) instead of being cut off. The handler
// only writes the signal number into a socket pair; a notifier reads it in the event loop.
// After the first request the default action is back, so a second signal ends a program that
// no longer answers.
class QuitSignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignalWatcher(QObject *parent = nullptr);
    ~QuitSignalWatcher() override;

signals:
    void quitRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *notifier = nullptr;
};
