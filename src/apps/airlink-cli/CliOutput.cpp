/*
 * Writes a command's results to standard output and its messages and progress bar to standard
 * error, flushing after each write so that a reader on a pipe sees lines at once. With a board set
 * by setPort(), everything goes through the board instead, which serialises writes from several
 * ports; without one, output first ends a bar that is still on the screen.
 */
#include "CliOutput.h"

#include "CliProgressBoard.h"

#include <QJsonDocument>

#include <cstdio>
#include <unistd.h>

CliOutput::CliOutput(bool quiet)
    : showProgress(!quiet && isatty(STDERR_FILENO))
{
}

// To be called before the first output, because a null board selects direct writing.
void CliOutput::setPort(const QString &port, CliProgressBoard *progressBoard, int line)
{
    portName = port;
    board = progressBoard;
    boardLine = line;
}

void CliOutput::print(const QJsonObject &object) const
{
    if (board) {
        QJsonObject withPort = object;
        withPort.insert(QStringLiteral("port"), portName);
        // Text and line end go in one write(), so no other port's output can fall between them.
        board->write(stdout, QJsonDocument(withPort).toJson(QJsonDocument::Compact) + '\n');
        return;
    }
    endProgress();
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void CliOutput::printText(const QString &text) const
{
    if (board) {
        board->write(stdout, text.toUtf8());
        return;
    }
    endProgress();
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void CliOutput::error(const QString &text) const
{
    // simplified() folds line breaks into spaces, which keeps a message on one line.
    if (firstMessage.isEmpty())
        firstMessage = text.simplified();
    if (board) {
        board->write(stderr, QStringLiteral("airlink-cli: %1: %2\n").arg(portName, text.simplified()).toUtf8());
        return;
    }
    endProgress();
    const QByteArray bytes = QStringLiteral("airlink-cli: %1\n").arg(text.simplified()).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void CliOutput::progress(const QString &label, qint64 done, qint64 total) const
{
    if (board) {
        if (total > 0)
            board->setProgress(boardLine, label, done, total);
        return;
    }
    if (!showProgress || total <= 0)
        return;
    const int width = 30;
    // With done 50 and total 200 this is 50 * 30 / 200 = 7 marks, leaving 23 dots; qBound keeps a
    // done outside 0 to total within the bar.
    const int filled = int(qBound<qint64>(0, done * width / total, width));
    const QString bar = QStringLiteral("\r%1 [%2%3] %4/%5")
                            .arg(label, QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char('.')))
                            .arg(done)
                            .arg(total);
    const QByteArray bytes = bar.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    barShown = true;
}

void CliOutput::endProgress() const
{
    if (!barShown)
        return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    barShown = false;
}
