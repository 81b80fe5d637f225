/*
 * Formats serial chunks as text lines with time, direction and hex bytes. open() has to succeed
 * first, since write() drops chunks while the file is closed. write() marks the log pending, and
 * the timer's flush() does nothing unless that mark is set.
 */
#include "SerialSaveLog.h"

#include "ByteHelpers.h"

namespace {
constexpr int FlushIntervalMs = 3000;
}

SerialSaveLog::SerialSaveLog(const QString &fileName, QObject *parent)
    : QObject(parent), file(fileName), stream(&file)
{
    flushTimer.setInterval(FlushIntervalMs);
    connect(&flushTimer, &QTimer::timeout, this, &SerialSaveLog::flush);
    stream.setCodec("UTF-8");
    stream.setGenerateByteOrderMark(false);
}

SerialSaveLog::~SerialSaveLog()
{
    flushTimer.stop();
    if (file.isOpen()) {
        // The stream holds text the file has not received yet, so it is emptied before the file
        // closes.
        stream.flush();
        file.close();
    }
}

int SerialSaveLog::open()
{
    // Truncate discards what a file of this name held before.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        error = QStringLiteral("打开\"%1\"错误：").arg(file.fileName()) + file.errorString();
        return -1;
    }
    flushTimer.start();
    return 0;
}

QString SerialSaveLog::formatLine(const SerialData &data)
{
    const QString tag = data.direction == 1 ? QStringLiteral("[发送]:") : QStringLiteral("[接收]:");
    return data.time.toString(QStringLiteral("hh:mm:ss.zzz")) + tag + bytesToHexText(data.data);
}

void SerialSaveLog::write(const SerialData &data)
{
    if (!file.isOpen())
        return;
    stream << formatLine(data) << '\n';
    pending = true;
}

void SerialSaveLog::flush()
{
    if (file.isOpen() && pending) {
        stream.flush();
        pending = false;
    }
}
