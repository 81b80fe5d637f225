#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QDialog;

// Answers the program's modal dialogs as an operator would, from a timer that keeps firing
// inside their modal loops: message boxes get "确定" (warnings only when confirmWarnings),
// runner dialogs are closed with their "确定" once they have finished. Everything seen is
// kept, so a test can tell which boxes came up and which exchanges were started.
class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    struct Seen {
        QString className;
        QString title;
        QString text;      // the message, or the runner's final text
    };

    explicit DialogAnswerer(QObject *parent = nullptr);

    bool confirmWarnings = true;
    QList<Seen> seen;

    QList<Seen> ofClass(const char *className) const;
    // Runner dialogs (any exchange with the device) seen so far.
    int runnerCount() const;
    QStringList messages() const;
    void clear() { seen.clear(); }

private:
    void poll();
    void answer(QDialog *dialog);

    QTimer timer;
};
