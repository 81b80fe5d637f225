/*
 * Runs three long module sequences as blocking commands. Each checks its options first, and a
 * wrong one returns Usage before the sequence is started. It then builds a sequence object on the
 * session's serial facade, connects its signals to local lambdas and waits in a local event loop
 * until the sequence ends or a quit signal arrives. Results go out as JSON objects while texts for
 * the user go to the error output, and the returned status tells success from refusal. The
 * constructor's handler sets the shared interrupted flag, which the commands read after their
 * loops to tell a stopped run from a completed one.
 */
#include "CliTools.h"

#include "AbstractTestModel.h"
#include "ByteHelpers.h"
#include "ChannelScan.h"
#include "CliOptions.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "FirmwareUpgrade.h"
#include "FrameJson.h"
#include "MSerial.h"
#include "QuitSignalWatcher.h"
#include "ScanResult.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>

#include <algorithm>

namespace {

// "11,15,20-26" -> channel mask; 0 with errorText when a part is not a channel.
int channelMask(const QString &text, QString &errorText)
{
    // Each part becomes a run of bits numbered by channel, so "11,13-15" gives 0x800 | 0xE000 =
    // 0xE800. A channel named twice sets the same bit again and does no harm. One bad part refuses
    // the whole text, so no partial mask is ever returned.
    int mask = 0;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.trimmed().split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        const int first = range.value(0).toInt(&okFirst);
        const int last = range.size() == 2 ? range.value(1).toInt(&okLast) : first;
        // A single number is a range of one: last copies first, and its validity too. Half-open
        // ranges such as "20-" or "-20" split into two parts with one empty, whose toInt fails,
        // and "1-2-3" is refused for its three parts.
        okLast = range.size() == 2 ? okLast : okFirst;
        if (range.size() > 2 || !okFirst || !okLast || first < ChannelScan::FirstChannel
            || last > ChannelScan::LastChannel || first > last) {
            errorText = CliTools::tr("信道应为 %1~%2：%3").arg(ChannelScan::FirstChannel).arg(ChannelScan::LastChannel).arg(part);
            return 0;
        }
        for (int channel = first; channel <= last; ++channel)
            mask |= 1 << channel;
    }
    // Text of nothing but commas yields no parts and so passes the loop without an error. It is
    // caught here, so a 0 result comes with errorText set.
    if (mask == 0)
        errorText = CliTools::tr("没有信道：%1").arg(text);
    return mask;
}

}

// Slots run in the order they were connected, so this handler, connected before the ones the
// commands add, has set the flag by the time a command's own handler leaves its loop. The flag is
// never cleared: once interrupted, the object reports every later run as interrupted.
CliTools::CliTools(CliSession &cliSession, const CliOptions &cliOptions, const CliOutput &out, QuitSignalWatcher &stopRequests)
    : session(cliSession), options(cliOptions), output(out), interrupt(stopRequests)
{
    // Delivered in the session's thread, which may not be the watcher's.
    QObject::connect(&interrupt, &QuitSignalWatcher::quitRequested, &session, [this] { interrupted = true; });
}

// Checks the options, reads the image, then starts the transfer as often as the retry limit
// allows. Without --address the address handed to the run stays empty. One result object is
// printed whatever the outcome, and only a completed, uninterrupted run returns Ok.
int CliTools::upgrade()
{
    if (options.positional.size() != 1) {
        output.error(tr("upgrade 需要一个固件文件"));
        return CliSession::Usage;
    }
    QByteArray address;
    if (options.has(QStringLiteral("address"))
        && session.parseAddress(options.value(QStringLiteral("address")), address) != CliSession::Ok)
        return CliSession::Usage;
    QString errorText;
    QByteArray image;
    if (FirmwareUpgrade::readFirmware(options.positional.first(), &image, &errorText) != 0) {
        output.error(errorText);
        return CliSession::Usage;
    }
    const QString id = options.value(QStringLiteral("id"), QStringLiteral("1.00.00.00000000"));
    if (id.isEmpty() || id.size() > FirmwareUpgrade::IdSize) {
        output.error(tr("--id 应为 1~%1 个字符：%2").arg(FirmwareUpgrade::IdSize).arg(id));
        return CliSession::Usage;
    }
    quint32 saveAddress = 0;
    if (FirmwareUpgrade::parseSaveAddress(options.value(QStringLiteral("save-addr"), QStringLiteral("1")), &saveAddress) != 0) {
        output.error(tr("--save-addr 应为十六进制：%1").arg(options.value(QStringLiteral("save-addr"))));
        return CliSession::Usage;
    }
    // This one number bounds two things: the retry limit given to the run, and the new starts made
    // by the loop below. With 3 there are at most four starts in all, with 0 just one.
    int retries = 0;
    if (options.intValue(QStringLiteral("retries"), FirmwareUpgrade::DefaultRetryLimit, 0, 99, retries, errorText) != 0) {
        output.error(errorText);
        return CliSession::Usage;
    }

    FirmwareUpgrade run(session.serial(), address);
    run.setUpgradeId(id);
    run.setSaveAddress(saveAddress);
    run.setOption(options.has(QStringLiteral("later")) ? FirmwareUpgrade::ApplyLater : FirmwareUpgrade::ApplyNow);
    run.setRetryLimit(retries);

    QEventLoop loop;
    // Only the latest text is kept, as the reason printed when the upgrade fails.
    QString lastMessage;
    QObject::connect(&run, &FirmwareUpgrade::message, [&](const QString &text) { lastMessage = text; });
    // Keeps the first progress value reported and holds it over restarts. It stays -1 in the
    // result when no progress was reported at all.
    int firstChunk = -1;
    QObject::connect(&run, &FirmwareUpgrade::progressChanged, [&](int value, int maximum) {
        if (firstChunk < 0)
            firstChunk = value;
        output.progress(tr("升级"), value, maximum);
    });
    QObject::connect(&run, &FirmwareUpgrade::finished, &loop, &QEventLoop::quit);
    QObject::connect(&run, &FirmwareUpgrade::closeReady, &loop, &QEventLoop::quit);
    // Ctrl-C ends the transfer as closing the dialog does: the module is told (end with 3).
    QObject::connect(&interrupt, &QuitSignalWatcher::quitRequested, &loop, [&] {
        // When requestClose() returns true nothing is left to wait for. Otherwise the loop keeps
        // running so that the closing exchange can finish, and finished or closeReady ends it.
        if (run.requestClose())
            loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    // A run that ends on a time-out before its end command (a lost start reply, or a chunk
    // past its retries) is started again: the module names the chunk to go on with. A lost
    // end reply is asked for again by the run itself; it never leads to a new start, whose
    // "nothing to transfer" would not say the module applied the image.
    int restarts = 0;
    int earlierRetries = 0;
    for (;;) {
        lastMessage.clear();
        run.start(image);
        // start() can end the run before it returns. A quit() sent before exec() is lost, so
        // entering the loop with an idle run would wait for a signal that has already passed.
        if (run.state() != FirmwareUpgrade::Idle)
            loop.exec();
        // The interrupted test comes first so that a quit signal is never answered with another
        // start. Outcomes other than a time-out are final, and so is a time-out after the end
        // command.
        if (interrupted || run.outcome() != FirmwareUpgrade::TimedOut || run.endSent() || restarts >= retries)
            break;
        // The run's own count is added up here before the next start. A first start with 3 retries
        // followed by a second with 1 is reported as 3 + 1 + 1 = 5.
        ++restarts;
        // The new start is a retry too.
        earlierRetries += run.totalRetries() + 1;
    }
    output.endProgress();

    // An interruption outweighs the outcome: even a completed run is reported as interrupted if
    // the signal came before this point.
    const bool done = !interrupted && run.outcome() == FirmwareUpgrade::Completed;
    output.print(QJsonObject{{QStringLiteral("result"), done ? QStringLiteral("upgraded")
                                                             : interrupted ? QStringLiteral("interrupted") : QStringLiteral("failed")},
                             {QStringLiteral("bytes"), image.size()},
                             {QStringLiteral("chunks"), run.chunkCount()},
                             {QStringLiteral("chunkSize"), run.chunkSize()},
                             {QStringLiteral("firstChunk"), firstChunk},
                             {QStringLiteral("retries"), run.totalRetries() + earlierRetries},
                             {QStringLiteral("seconds"), clock.elapsed() / 1000.0}});
    if (!done)
        output.error(interrupted ? tr("升级已中断") : lastMessage);
    return done ? CliSession::Ok : CliSession::Refused;
}

// Tests the link to one remote address, in rssi mode by signal strength or in echo mode with a
// payload. A JSON line is printed per frame and a summary at the end, both put together from the
// model's statistics and sample signals.
int CliTools::linkTest()
{
    if (!options.has(QStringLiteral("address"))) {
        output.error(tr("linktest 需要 --address SHORT"));
        return CliSession::Usage;
    }
    TestSettings settings;
    if (session.parseAddress(options.value(QStringLiteral("address")), settings.remoteAddress) != CliSession::Ok)
        return CliSession::Usage;
    const QString mode = options.value(QStringLiteral("mode"), QStringLiteral("rssi"));
    if (mode != QLatin1String("rssi") && mode != QLatin1String("echo")) {
        output.error(tr("--mode 应为 rssi 或 echo：%1").arg(mode));
        return CliSession::Usage;
    }
    QString errorText;
    // The chain stops at the first bad option, so errorText names that one. A time-out of 0 is
    // refused, while count and interval may be 0.
    if (options.intValue(QStringLiteral("count"), 10, 0, 1000000, settings.packetCount, errorText) != 0
        || options.intValue(QStringLiteral("interval"), 1000, 0, 3600000, settings.sendInterval, errorText) != 0
        || options.intValue(QStringLiteral("timeout"), 2000, 1, 3600000, settings.receiveTimeout, errorText) != 0) {
        output.error(errorText);
        return CliSession::Usage;
    }
    if (mode == QLatin1String("echo")) {
        const QString hex = options.value(QStringLiteral("data"), QStringLiteral("01 02 03 04 05 06 07 08"));
        // The text must be hex and also yield at least one byte. The option is read in echo mode
        // only; in rssi mode --data has no effect.
        if (!FrameJson::isHexText(hex) || hexTextToBytes(hex).isEmpty()) {
            output.error(tr("--data 应为十六进制：%1").arg(hex));
            return CliSession::Usage;
        }
        settings.payload = hexTextToBytes(hex);
    }
    AbstractTestModel *model = AbstractTestModel::create(
        mode == QLatin1String("echo") ? AbstractTestModel::LoadData : AbstractTestModel::Rssi, session.serial());
    QScopedPointer<AbstractTestModel> owner(model);
    if (model->configure(settings) != 0) {
        output.error(model->errorText());
        return CliSession::Usage;
    }

    QEventLoop loop;
    QString failure;
    QList<double> localRssi;
    QList<double> remoteRssi;
    int lastSent = 0;
    // Collects the values for the summary. Lost samples are left out, so -60, lost, -70 averages
    // to -65 rather than being dragged down by the lost frame.
    QObject::connect(model, &AbstractTestModel::sampleAdded, [&](int curve, double, double value) {
        if (value <= AbstractTestModel::LostRssi)
            return;
        if (curve == AbstractTestModel::LocalRssiCurve)
            localRssi << value;
        else if (curve == AbstractTestModel::RemoteRssiCurve)
            remoteRssi << value;
    });
    // One line per frame sent: whether it was acknowledged, the signal the modules reported
    // for it (null when none came) and the counters as they stand. A frame's samples follow
    // its counters; the success-rate sample comes last.
    const bool rssiMode = mode == QLatin1String("rssi");
    // The model's counters are running totals, so a frame's own result is the change since the
    // previous one: in echo mode, acknowledged going from 2 to 3 marks the frame as taken, and
    // staying at 3 marks it as not.
    int lastAcknowledged = 0;
    int lastReceived = 0;
    int acknowledgedFrames = 0;
    QJsonObject frameLine;
    QJsonObject frameRssi;
    QObject::connect(model, &AbstractTestModel::statisticsChanged,
                     [&](int sent, int acknowledged, int received, double rate) {
                         // The statistics can be signalled again with the same sent count. Only
                         // the first report for a frame opens a line, which keeps
                         // acknowledgedFrames from counting a frame twice.
                         if (sent <= lastSent)
                             return;
                         lastSent = sent;
                         // The RSSI module's answer is its acknowledgement; an echo's is the local module's.
                         const bool taken = rssiMode ? received > lastReceived : acknowledged > lastAcknowledged;
                         lastAcknowledged = acknowledged;
                         lastReceived = received;
                         acknowledgedFrames += taken ? 1 : 0;
                         frameLine = QJsonObject{{QStringLiteral("frame"), sent},
                                                 {QStringLiteral("acknowledged"), taken},
                                                 {QStringLiteral("received"), received},
                                                 {QStringLiteral("successRate"), rate}};
                         frameRssi = QJsonObject{{QStringLiteral("local"), QJsonValue::Null}};
                         if (rssiMode)
                             frameRssi.insert(QStringLiteral("remote"), QJsonValue::Null);
                     });
    // Fills the line opened by the statistics handler. Samples that arrive with no line open are
    // ignored here, though the handler above still collects them. The success-rate sample prints
    // the line and empties it, so each frame gives one line.
    QObject::connect(model, &AbstractTestModel::sampleAdded, [&](int curve, double, double value) {
        if (frameLine.isEmpty())
            return;
        const bool heard = value > AbstractTestModel::LostRssi;
        if (curve == AbstractTestModel::LocalRssiCurve && heard)
            frameRssi.insert(QStringLiteral("local"), value);
        else if (curve == AbstractTestModel::RemoteRssiCurve && heard)
            frameRssi.insert(QStringLiteral("remote"), value);
        if (curve != AbstractTestModel::SuccessCurve)
            return;
        frameLine.insert(QStringLiteral("rssi"), frameRssi);
        output.print(frameLine);
        frameLine = QJsonObject();
        // A cyclic run has no final count to measure progress against.
        if (!settings.cyclic)
            output.progress(tr("测试"), lastSent, settings.packetCount);
    });
    QObject::connect(model, &AbstractTestModel::finished, &loop, &QEventLoop::quit);
    QObject::connect(model, &AbstractTestModel::failed, &loop, [&](const QString &text) {
        failure = text;
        loop.quit();
    });
    // The model is stopped first and the loop left directly, without relying on a finished signal
    // after stopRun().
    QObject::connect(&interrupt, &QuitSignalWatcher::quitRequested, &loop, [&] {
        model->stopRun();
        loop.quit();
    });
    model->step();
    // The wait is skipped only when the first step leaves the model finished with nothing sent. If
    // a frame has gone out the loop is entered even though isFinished() may already be true.
    if (!model->isFinished() || model->sentCount() > 0)
        loop.exec();
    output.endProgress();

    // An empty list gives an empty object: there is no smallest or largest element to dereference
    // and the average would divide by zero. For -60 and -70 it gives min -70, avg -65, max -60.
    auto stats = [](const QList<double> &values) {
        if (values.isEmpty())
            return QJsonObject();
        double sum = 0;
        for (double value : values)
            sum += value;
        return QJsonObject{{QStringLiteral("min"), *std::min_element(values.begin(), values.end())},
                           {QStringLiteral("avg"), sum / values.size()},
                           {QStringLiteral("max"), *std::max_element(values.begin(), values.end())}};
    };
    // Printed after a failure or an interruption too, so the frames measured until then are not
    // lost.
    output.print(QJsonObject{{QStringLiteral("summary"), true},
                             {QStringLiteral("sent"), model->sentCount()},
                             {QStringLiteral("acknowledged"), acknowledgedFrames},
                             {QStringLiteral("received"), model->receivedCount()},
                             {QStringLiteral("successRate"), model->successRate()},
                             {QStringLiteral("localRssi"), stats(localRssi)},
                             {QStringLiteral("remoteRssi"), stats(remoteRssi)}});
    // The status depends on failure and interruption alone; a low success rate does not change it.
    if (!failure.isEmpty()) {
        output.error(failure);
        return CliSession::Refused;
    }
    return interrupted ? CliSession::Refused : CliSession::Ok;
}

// Scans the chosen channels, or all of them without --channels, and prints each result as it
// arrives. Lines already printed stand even when the scan then fails or is interrupted.
int CliTools::scan()
{
    QString errorText;
    int mask = ChannelScan::AllChannels;
    if (options.has(QStringLiteral("channels"))) {
        mask = channelMask(options.value(QStringLiteral("channels")), errorText);
        if (mask == 0) {
            output.error(errorText);
            return CliSession::Usage;
        }
    }
    int scanTime = 0;
    if (options.intValue(QStringLiteral("time"), ChannelScan::DefaultScanTimeMs, 1, 3600000, scanTime, errorText) != 0) {
        output.error(errorText);
        return CliSession::Usage;
    }
    ChannelScan scan(session.serial());
    QEventLoop loop;
    QString failure;
    QElapsedTimer clock;
    // Takes the same mask and time as start(), so the progress total matches the scan asked for.
    // Progress moves only when a result arrives; a quiet channel does not advance it.
    const int total = ChannelScan::scanDuration(mask, scanTime);
    QObject::connect(&scan, &ChannelScan::resultReceived, [&](const ScanResult &result) {
        output.print(QJsonObject{{QStringLiteral("channel"), int(result.channel)},
                                 {QStringLiteral("network"), result.networkText()},
                                 {QStringLiteral("permitJoin"), int(result.permitJoin)},
                                 {QStringLiteral("rssi"), int(result.rssi)}});
        output.progress(tr("扫描"), clock.elapsed(), total);
    });
    // Only the text is kept here; it is finished that leaves the loop.
    QObject::connect(&scan, &ChannelScan::failed, [&](const QString &text) { failure = text; });
    QObject::connect(&scan, &ChannelScan::finished, &loop, &QEventLoop::quit);
    // Ctrl-C ends the scan with its stop command.
    QObject::connect(&interrupt, &QuitSignalWatcher::quitRequested, &scan, &ChannelScan::stop);
    // Must run before the scan starts, because the result handler reads elapsed(), which has no
    // defined value on a timer never started.
    clock.start();
    scan.start(mask, scanTime);
    // A scan that could not start is no longer scanning here, and waiting for it would not end.
    if (scan.isScanning())
        loop.exec();
    output.endProgress();
    // A failure is told before an interruption, so its reason is not hidden when both happened.
    if (!failure.isEmpty()) {
        output.error(failure);
        return CliSession::Refused;
    }
    if (interrupted) {
        output.error(tr("扫描已中断"));
        return CliSession::Refused;
    }
    return CliSession::Ok;
}
