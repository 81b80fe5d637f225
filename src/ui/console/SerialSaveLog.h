#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include "SerialData.h"

// Writes the raw serial traffic to a text file, one line per chunk, always in hex.
// Lines are buffered and flushed every few seconds; closing writes out the rest. Only whole
// lines reach the file: when a write fails (a full disk, say) the file is cut back to its last
// whole line, the log closes and writeFailed reports why, once.
class SerialSaveLog : public QObject
{
    Q_OBJECT
public:
    explicit SerialSaveLog(const QString &fileName, QObject *parent = nullptr);
    ~SerialSaveLog() override;

    int open();
    QString errorString() const { return error; }

    // One log line, without the line end.
    static QString formatLine(const SerialData &data);

    // Lines held back before they are written out at once, whatever the timer.
    static constexpr int BufferLimit = 64 * 1024;

signals:
    void writeFailed(const QString &error);

public slots:
    void write(const SerialData &data);
    void flush();

private:
    void writeOut();

    bool pending = false;
    QTimer flushTimer;
    QFile file;
    QByteArray buffer;
    QString error;
};
