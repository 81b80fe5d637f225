#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QDialog;

// Reply time-out of the facade the product window tests open on the simulator (SimSession).
constexpr int LineReplyTimeoutMs = 500;

// Plays the operator for the login and product window tests: types the queued passwords
// into each password prompt (cancelling once the queue is empty), confirms message boxes and
// closes runner dialogs once they have finished. A check that was cancelled keeps its
// confirm button disabled, so it is left through its title bar, as an operator would.
class OperatorScript : public QObject
{
    Q_OBJECT
public:
    struct Seen {
        QString className;
        QString title;
        QString text; // the prompt, the message, or the runner's final text
    };

    explicit OperatorScript(QObject *parent = nullptr);

    // Answers for the password prompts, in order; a null string cancels that prompt.
    QStringList passwords;
    bool confirmWarnings = true;
    QList<Seen> seen;

    QStringList prompts() const;
    QStringList messages() const;
    QList<Seen> runners() const;
    QStringList runnerTitles() const;

    static QString cancel() { return QString(); }

private:
    void poll();
    void answer(QDialog *dialog);

    QTimer timer;
};
