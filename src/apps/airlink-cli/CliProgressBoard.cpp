/*
 * Keeps one status line per port at the bottom of the terminal while several threads report and
 * print. A redraw erases the block, writes any output due, and draws it again, all under one lock;
 * erase() and draw() take no lock themselves and rely on the caller holding it. When standard
 * error is no terminal or quiet is set, texts are still stored but nothing is drawn.
 */
#include "CliProgressBoard.h"

#include <QMutexLocker>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Columns a character takes on a terminal: East Asian wide characters take two.
int charWidth(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
            || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
            || (u >= 0xFFE0 && u <= 0xFFE6)
        ? 2
        : 1;
}
}

CliProgressBoard::CliProgressBoard(const QStringList &portList, bool quiet)
    : ports(portList)
{
    for (int i = 0; i < ports.size(); ++i) {
        lines << QString();
        lastDrawn << -RedrawInterval;
        portWidth = qMax(portWidth, ports.at(i).size());
    }
    struct winsize size = {};
    if (!quiet && isatty(STDERR_FILENO) && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        columns = size.ws_col;
        // Lines that scroll off the top can no longer be redrawn in place.
        shown = size.ws_row == 0 || ports.size() < size.ws_row;
    }
    stdoutOnTerminal = isatty(STDOUT_FILENO);
    clock.start();
}

void CliProgressBoard::finish()
{
    QMutexLocker locker(&lock);
    if (!shown)
        return;
    // This last draw brings in texts the interval held back; with shown off, later writes leave
    // the block alone.
    erase();
    draw();
    shown = false;
}

void CliProgressBoard::write(FILE *stream, const QByteArray &bytes)
{
    QMutexLocker locker(&lock);
    // Output sent to a pipe or file does not touch the screen, so the block can stay.
    const bool sharesScreen = shown && (stream == stderr || stdoutOnTerminal);
    if (sharesScreen)
        erase();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
    if (sharesScreen)
        draw();
}

void CliProgressBoard::setState(int line, const QString &text)
{
    setLine(line, text, true);
}

void CliProgressBoard::setProgress(int line, const QString &label, qint64 done, qint64 total)
{
    const int width = 20;
    // 50 of 200 gives 5 marks of 20 and 25 percent. Reaching total skips the interval, so a full
    // bar is drawn at once.
    const int filled = int(qBound<qint64>(0, done * width / total, width));
    const int percent = int(qBound<qint64>(0, done * 100 / total, 100));
    setLine(line,
            QStringLiteral("%1 [%2%3] %4%").arg(label, QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char('.'))).arg(percent),
            done >= total);
}

void CliProgressBoard::setLine(int line, const QString &text, bool now)
{
    QMutexLocker locker(&lock);
    if (line < 0 || line >= lines.size() || lines.at(line) == text)
        return;
    // Stored before the interval is checked: a text held back shows up with the next redraw of any
    // line.
    lines[line] = text;
    if (!shown)
        return;
    // A busy port changes its bar far more often than anyone can read it.
    const qint64 at = clock.elapsed();
    if (!now && at - lastDrawn.at(line) < RedrawInterval)
        return;
    lastDrawn[line] = at;
    erase();
    draw();
}

void CliProgressBoard::erase()
{
    if (drawnLines == 0)
        return;
    const QByteArray up = "\x1b[" + QByteArray::number(drawnLines) + "A\r\x1b[J";
    std::fwrite(up.constData(), 1, size_t(up.size()), stderr);
    drawnLines = 0;
}

void CliProgressBoard::draw()
{
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i)
        bytes += fitted(ports.at(i).leftJustified(portWidth) + QStringLiteral("  ") + lines.at(i)).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    drawnLines = lines.size();
}

QString CliProgressBoard::fitted(const QString &text) const
{
    // A line that wraps would throw the count of lines to move up off.
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        used += charWidth(text.at(i));
        // Stops before the last column: with 80 columns, at most 79 are used. A wide character
        // that would cross the limit is dropped whole.
        if (used >= columns)
            return text.left(i);
    }
    return text;
}
