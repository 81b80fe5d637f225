#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdio>

// The terminal lines of a run over several ports: one line per port on standard error, kept
// below whatever the ports print and redrawn in place. It is also the one writer of the
// ports' output, so that lines from different threads never mix. Without a terminal (or with
// --quiet, or more ports than the terminal has rows) it only writes.
class CliProgressBoard
{
public:
    CliProgressBoard(const QStringList &ports, bool quiet);

    // A whole piece of output (ending in a newline) for stdout or stderr.
    void write(FILE *stream, const QByteArray &bytes);
    // The port's state in words.
    void setState(int line, const QString &text);
    void setProgress(int line, const QString &label, qint64 done, qint64 total);
    bool isShown() const { return shown; }
    // Leaves the lines as they stand on the screen; what follows is written below them.
    void finish();

    // Redraws a line no more often than this while its port is busy; states show at once.
    static constexpr int RedrawInterval = 100;

private:
    void setLine(int line, const QString &text, bool now);
    void erase();
    void draw();
    QString fitted(const QString &text) const;

    QMutex lock;
    QStringList ports;
    QStringList lines;
    QVector<qint64> lastDrawn;
    QElapsedTimer clock;
    bool shown = false;
    bool stdoutOnTerminal = false;
    int columns = 80;
    int drawnLines = 0;
    int portWidth = 0;
};
