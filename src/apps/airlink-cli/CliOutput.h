#pragma once

#include <QJsonObject>
#include <QString>

class CliProgressBoard;

// Standard output carries one JSON object per line; standard error carries messages and,
// when it is a terminal and --quiet is not given, a progress bar.
class CliOutput
{
public:
    explicit CliOutput(bool quiet);

    void print(const QJsonObject &object) const;
    void printText(const QString &text) const;
    void error(const QString &text) const;
    // A bar on one line of the terminal, redrawn in place; nothing when not a terminal.
    void progress(const QString &label, qint64 done, qint64 total) const;
    void endProgress() const;

    // One port of several run at once: every object carries "port", messages name the port,
    // and the bar is the port's line on the board, which also serialises the writes.
    void setPort(const QString &port, CliProgressBoard *board, int line);
    // The first message given (the cause; later ones tell what to do), for the port's
    // closing line.
    QString firstError() const { return firstMessage; }

private:
    QString portName;
    CliProgressBoard *board = nullptr;
    int boardLine = -1;
    mutable QString firstMessage;
    bool showProgress = false;
    mutable bool barShown = false;
};
