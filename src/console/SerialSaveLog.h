#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include "SerialData.h"

// Writes the raw serial traffic to a text file, one line per chunk, always in hex.
// Lines are buffered and flushed every few seconds; closing writes out the rest.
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

public slots:
    void write(const SerialData &data);
    void flush();

private:
    bool pending = false;
    QTimer flushTimer;
    QFile file;
    QTextStream stream;
    QString error;
};
