/*
 * Searches for devices, sends one typed frame, or prints the traffic on the line, each as a
 * blocking command around a local event loop. Signals of the session's serial facade or of a
 * search object feed lambdas that print JSON, with frames decoded by FrameProtocolParser and
 * FrameJson. Most of the connections use the loop or a local object as context, so they end with
 * the command. A quit signal ends each wait in its own way: the search is stopped, the request
 * cancelled, the monitor loop left.
 */
#include "CliTraffic.h"

#include "ByteHelpers.h"
#include "CliOptions.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "CommandRequest.h"
#include "DeviceFormat.h"
#include "FrameJson.h"
#include "FrameProtocolParser.h"
#include "MSerial.h"
#include "QuitSignalWatcher.h"
#include "RemoteSearch.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <deque>

namespace {

// The frame is turned back into bytes and parsed again because the decoder works from a parser.
// The newline is part of the result, so several lines can be joined into one write.
QString frameLine(const FrameProtocol &frame)
{
    const FrameProtocolParser parser(frame.toByteArray());
    return FrameJson::decodeLine(parser) + QLatin1Char('\n');
}

// Frames waiting to be printed by monitor, as many as the console keeps waiting for its view.
constexpr size_t MaxPendingFrames = 1000;

}

CliTraffic::CliTraffic(CliSession &cliSession, const CliOptions &cliOptions, const CliOutput &out,
                       QuitSignalWatcher &stopRequests)
    : session(cliSession), options(cliOptions), output(out), interrupt(stopRequests)
{
}

// Prints each device as its report arrives, under the local module's model name. A quit signal
// counts as a normal end and returns Ok; only a failure of the search is refused.
int CliTraffic::search()
{
    int seconds = 5;
    QString errorText;
    if (options.intValue(QStringLiteral("seconds"), 5, 5, 429496, seconds, errorText) != 0) {
        output.error(errorText);
        return CliSession::Usage;
    }
    RemoteSearch search(session.serial());
    QEventLoop loop;
    QString failure;
    QObject::connect(&search, &RemoteSearch::tick, [&](int done, int total) {
        output.progress(tr("搜索"), done, total);
    });
    // value() gives an empty address when a report carries fewer than two, where an index would
    // run past the list. In the same way left(1) of empty data is empty.
    QObject::connect(&search, &RemoteSearch::deviceFound, [&](const FrameProtocol &report) {
        const QByteArray type = report.data.left(1);
        output.print(QJsonObject{
            {QStringLiteral("model"), session.model()},
            {QStringLiteral("shortAddress"), DeviceFormat::hex(report.addresses.value(0))},
            {QStringLiteral("longAddress"), DeviceFormat::hex(report.addresses.value(1))},
            {QStringLiteral("deviceType"), session.deviceType(type)},
        });
    });
    // Reaching the limit is told to the user but leaves the status Ok. The loop is not left here;
    // it waits for finished.
    QObject::connect(&search, &RemoteSearch::boundReached, [&] {
        output.error(tr("搜索到的设备已达上限%1个，搜索已停止。").arg(RemoteSearch::MaxFound));
    });
    QObject::connect(&search, &RemoteSearch::failed, [&](const QString &text) { failure = text; });
    QObject::connect(&search, &RemoteSearch::finished, &loop, [&](bool ranOut) {
        // Late reports still count for a moment after the progress has run out: those that
        // arrived by then, however long this program takes to read them.
        if (ranOut) {
            // With the loop as its context, the timer's callback is dropped if a quit signal ends
            // the command during the grace time.
            QTimer::singleShot(RemoteSearch::ReportGraceMs, &loop, [&] {
                search.closeReports();
                loop.quit();
            });
        } else {
            loop.quit();
        }
    });
    QObject::connect(&interrupt, &QuitSignalWatcher::quitRequested, &loop, [&] {
        search.stop();
        loop.quit();
    });
    search.start(seconds * 1000);
    // A start that failed has already delivered its text to failure, and the loop would have
    // nothing to wait for.
    if (search.isSearching())
        loop.exec();
    output.endProgress();
    if (!failure.isEmpty()) {
        output.error(failure);
        return CliSession::Refused;
    }
    return CliSession::Ok;
}

// Sends one frame given as hex, prints what comes back until its request is done, and returns Ok
// only if it was answered.
int CliTraffic::send()
{
    if (options.positional.isEmpty()) {
        output.error(tr("send 需要一帧的十六进制"));
        return CliSession::Usage;
    }
    // The arguments are joined, so a frame may be typed with spaces and without quotes.
    const QString text = options.positional.join(QLatin1Char(' '));
    if (!FrameJson::isHexText(text)) {
        output.error(tr("不是十六进制：%1").arg(text));
        return CliSession::Usage;
    }
    QByteArray bytes = hexTextToBytes(text);
    // Without its checksum the frame is completed, as the console's checksum option does.
    if (FrameProtocolParser(bytes).error() != FrameProtocolParser::NoError) {
        QByteArray completed = bytes;
        // The checksum is the low byte of the sum: bytes 0xF0 and 0x20 add up to 0x110, so 0x10 is
        // appended. Any parse error leads to this attempt, and the completed bytes are used only
        // if they parse.
        completed.append(char(byteSum(bytes) & 0xFF));
        if (FrameProtocolParser(completed).error() != FrameProtocolParser::NoError) {
            // The error named is that of the bytes as typed, not of the completed attempt.
            output.error(tr("不是一帧：%1").arg(FrameProtocolParser::errorString(FrameProtocolParser(bytes).error())));
            return CliSession::Usage;
        }
        bytes = completed;
    }
    const FrameProtocol request = FrameProtocolParser(bytes).frame();
    QEventLoop loop;
    // Only what the module sends back is printed: the facade reports the frame written as well.
    QObject::connect(session.serial(), &MSerial::serialFrameData, &loop, [&](const SerialData &record) {
        if (record.direction == SerialData::Received)
            output.printText(FrameJson::decodeLine(FrameProtocolParser(record.data)) + QLatin1Char('\n'));
    });
    CommandRequest *pending = session.serial()->request(request, session.timeout(), &loop);
    QObject::connect(pending, &CommandRequest::done, &loop, &QEventLoop::quit);
    // The loop is left only through done, so a quit signal goes by way of cancelling the request.
    QObject::connect(&interrupt, &QuitSignalWatcher::quitRequested, pending, &CommandRequest::cancel);
    loop.exec();
    if (!pending->isAnswered()) {
        // The command is padded to two hex digits, so 5 is shown as 0x05.
        output.error(pending->outcome() == CommandRequest::TimedOut
                         ? tr("命令0x%1没有应答").arg(request.cmd, 2, 16, QLatin1Char('0'))
                         : pending->errorString());
        return CliSession::Refused;
    }
    return CliSession::Ok;
}

// Prints every frame the facade reports until the time is up, a quit signal comes or the port
// fails. With --seconds 0, the default, there is no time limit.
int CliTraffic::monitor()
{
    int seconds = 0;
    QString errorText;
    if (options.intValue(QStringLiteral("seconds"), 0, 0, 31536000, seconds, errorText) != 0) {
        output.error(errorText);
        return CliSession::Usage;
    }
    QEventLoop loop;
    // A line faster than standard output takes would pile up frames without end (and the end
    // of the run behind them): at most MaxPendingFrames wait, the oldest give way and are
    // counted, and what waits goes out in one write.
    std::deque<FrameProtocol> pending;
    qint64 dropped = 0;
    // A single shot of 0 ms fires once the events already waiting are handled, so a burst of
    // frames is gathered into one write.
    QTimer printTimer;
    printTimer.setSingleShot(true);
    printTimer.setInterval(0);
    const auto printPending = [&] {
        // Swapping empties the queue in one step; frames that come later start a new batch.
        std::deque<FrameProtocol> batch;
        batch.swap(pending);
        QString text;
        for (const FrameProtocol &frame : batch)
            text += frameLine(frame);
        if (!text.isEmpty())
            output.printText(text);
    };
    QObject::connect(&printTimer, &QTimer::timeout, &loop, printPending);
    QObject::connect(session.serial(), &MSerial::serialFrame, &loop, [&](const FrameProtocol &frame) {
        pending.push_back(frame);
        // When frame 1001 arrives with 1000 waiting, the first is removed and counted, so the
        // newest traffic is kept.
        if (pending.size() > MaxPendingFrames) {
            pending.pop_front();
            ++dropped;
        }
        if (!printTimer.isActive())
            printTimer.start();
    });
    QObject::connect(session.serial(), &MSerial::serialAsyncError, &loop, [&](int, const QString &text) {
        output.error(text);
        loop.exit(CliSession::Refused);
    });
    QObject::connect(&interrupt, &QuitSignalWatcher::quitRequested, &loop, [&] { loop.exit(CliSession::Ok); });
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const int status = loop.exec();
    // Frames taken in just before the loop ended may still be waiting for the timer, which no
    // longer fires; they are printed here.
    printPending();
    // Dropped frames are reported but do not change the status.
    if (dropped > 0)
        output.error(tr("输出跟不上线路：丢弃了%1帧").arg(dropped));
    return status;
}
