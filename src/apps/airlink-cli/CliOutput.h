#pragma once

#include <QJsonObject>
#include <QString>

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

private:
    bool showProgress = false;
    mutable bool barShown = false;
};
