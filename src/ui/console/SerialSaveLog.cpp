#include "SerialSaveLog.h"

#include "ByteHelpers.h"
#include "SafeFile.h"

namespace {
constexpr int FlushIntervalMs = 3000;

// The file is written in binary so that what was written can be counted exactly; the line
// end is the platform's, as a text-mode file would have it.
#ifdef Q_OS_WIN
const char LineEnd[] = "\r\n";
#else
const char LineEnd[] = "\n";
#endif
}

SerialSaveLog::SerialSaveLog(const QString &fileName, QObject *parent)
    : QObject(parent), file(fileName)
{
    flushTimer.setInterval(FlushIntervalMs);
    connect(&flushTimer, &QTimer::timeout, this, &SerialSaveLog::flush);
}

SerialSaveLog::~SerialSaveLog()
{
    flushTimer.stop();
    if (file.isOpen()) {
        writeOut();
        file.close();
    }
}

int SerialSaveLog::open()
{
    // A FIFO without a reader would hold the window at the open, and a device would take the
    // log in place of a file: only a regular file (or a new one) is a log.
    QString reason;
    if (SafeFile::checkTarget(file.fileName(), &reason) != 0) {
        error = tr("打开\"%1\"错误：%2").arg(file.fileName(), reason);
        return -1;
    }
    // Unbuffered: a write reaches the system at once and fails there, where it can be seen.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        error = tr("打开\"%1\"错误：%2").arg(file.fileName(), file.errorString());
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
    buffer += formatLine(data).toUtf8();
    buffer += LineEnd;
    pending = true;
    if (buffer.size() >= BufferLimit)
        writeOut();
}

void SerialSaveLog::flush()
{
    if (file.isOpen() && pending)
        writeOut();
}

void SerialSaveLog::writeOut()
{
    pending = false;
    if (buffer.isEmpty())
        return;
    const qint64 start = file.pos();
    const qint64 written = file.write(buffer);
    if (written == buffer.size()) {
        buffer.clear();
        return;
    }

    // A short write is followed by one more try, which gives the system's reason.
    QString reason = file.errorString();
    if (written >= 0 && file.write(buffer.constData() + written, buffer.size() - written) < 0)
        reason = file.errorString();
    // Cut the file back to the end of the last line that went in whole.
    const int kept = written > 0 ? buffer.lastIndexOf('\n', int(written) - 1) + 1 : 0;
    file.resize(start + kept);
    buffer.clear();
    flushTimer.stop();
    file.close();
    error = tr("写入\"%1\"错误：%2").arg(file.fileName(), reason);
    emit writeFailed(error);
}
