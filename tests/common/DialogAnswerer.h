#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QDialog;

// Answers the program's modal dialogs as an operator would, from a timer that keeps firing
// inside their modal loops: types the queued passwords into each password prompt (cancelling
// once the queue is empty), gives message boxes "确定" (warnings only when confirmWarnings),
// and closes runner dialogs with their "确定" once they have finished. A login check that was
// cancelled keeps its confirm button disabled, so it is left through its title bar. Everything
// seen is kept, so a test can tell which boxes came up and which exchanges were started.
class DialogAnswerer : public QObject
{
    Q_OBJECT
public:
    struct Seen {
        QString className;
        QString title;
        QString text; // the prompt, the message, or the runner's final text
    };

    explicit DialogAnswerer(QObject *parent = nullptr);

    // Answers for the password prompts, in order; a null string cancels that prompt.
    QStringList passwords;
    bool confirmWarnings = true;
    QList<Seen> seen;

    QList<Seen> ofClass(const char *className) const;
    QStringList prompts() const;
    QStringList messages() const;
    // Runner dialogs (any exchange with the device) seen so far.
    QList<Seen> runners() const;
    int runnerCount() const { return runners().size(); }
    QStringList runnerTitles() const;
    void clear() { seen.clear(); }

    static QString cancel() { return QString(); }

private:
    void poll();
    void answer(QDialog *dialog);

    QTimer timer;
};
