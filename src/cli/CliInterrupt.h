#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl-C (SIGINT) and SIGTERM as a Qt signal from the event loop, for the commands that must
// end their sequence on the line before they exit (an upgrade's end command, a scan's stop).
class CliInterrupt : public QObject
{
    Q_OBJECT
public:
    explicit CliInterrupt(QObject *parent = nullptr);
    ~CliInterrupt() override;

    bool install();
    bool wasInterrupted() const { return fired; }

signals:
    void interrupted();

private:
    QSocketNotifier *notifier = nullptr;
    bool fired = false;
};
