// Feeds the serial console a continuous stream of report frames at the pace of a 921600-baud
// line, from a peer on a socat pseudo-terminal pair, for a fixed time, with the traffic log on.
// Prints the main thread's CPU time per MB, the memory growth once the views are full, the
// frames found in the log against the frames sent, and how long a click takes to repaint.
// First it times loading a large command table.
// Usage: bench_console [seconds [table rows]]   (headless: QT_QPA_PLATFORM=offscreen)
#include "Application.h"
#include "ByteHelpers.h"
#include "DlgCmdHelp.h"
#include "FrameProtocol.h"
#include "FrameProtocolParser.h"
#include "MSerial.h"
#include "SerialData.h"
#include "SerialSaveLog.h"
#include "SerialWidget.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int LineBytesPerSecond = 92160; // 921600 baud, 10 bits a byte
constexpr int PaceMs = 10;
constexpr int ClickEveryMs = 250;

// The clock covers the calling thread alone. It has to be read on the main thread for the printed
// figure to hold, and it leaves out the writer, the clicker and the port's worker.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double rssMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100
    // MB. The result is 0 when the file cannot be read.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                             : 0;
}

// A monotonic clock shared by all threads, so a time taken in the clicker can be subtracted from
// one taken in the main thread.
qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Counts the frames in the received lines of a traffic log.
int framesInLog(const QString &path, int *brokenLines)
{
    QFile file(path);
    // Returns -1 for a log that cannot be opened, and *brokenLines is then left as the caller set
    // it.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // The bytes of all received lines are joined before parsing, because a frame may be split over
    // two log lines.
    QByteArray stream;
    *brokenLines = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // A line without its newline was cut off; it is counted and its bytes are left out of the
        // stream.
        if (!line.endsWith('\n')) {
            ++*brokenLines;
            continue;
        }
        const int tag = line.indexOf("[接收]:");
        if (tag < 0)
            continue;
        // The tag holds multi-byte characters, so its length is taken in bytes with qstrlen(),
        // matching the byte offset from indexOf().
        stream += QByteArray::fromHex(line.mid(tag + int(qstrlen("[接收]:"))).trimmed().replace(' ', ""));
    }
    int frames = 0;
    while (!stream.isEmpty()) {
        FrameProtocolParser parser(stream);
        // What is left is the beginning of a frame whose end was not logged, so the count stops
        // here.
        if (parser.error() == FrameProtocolParser::IncompleteError)
            break;
        if (parser.error() == FrameProtocolParser::NoError)
            ++frames;
        const QByteArray rest = parser.remaining();
        // Each pass must shorten the stream or the loop would not end. If the parser consumed
        // nothing, one byte is dropped and parsing tries again from the next.
        stream = rest.size() < stream.size() ? rest : stream.mid(1);
    }
    return frames;
}

// Records when a watched widget is painted after a click was posted to it.
class RepaintWatch : public QObject
{
public:
    // Guards both vectors: the clicker thread adds click times while the event filter, on the main
    // thread, turns them into latencies.
    std::mutex lock;
    std::vector<qint64> postedAt; // click times not yet answered by a paint
    std::vector<double> latenciesMs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 now = nowNs();
            std::lock_guard<std::mutex> guard(lock);
            // One paint answers all clicks waiting at that moment, since Qt may merge several
            // updates into one paint. Two clicks posted 300 ms and 50 ms ago give two latencies,
            // 300 and 50. Clearing the list keeps a click from being counted again at the next
            // paint.
            for (qint64 at : postedAt)
                latenciesMs.push_back(double(now - at) / 1e6);
            postedAt.clear();
        }
        return QObject::eventFilter(watched, event);
    }
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: 240 values with p = 0.99 give int(0.99 * 239 + 0.5) = 237. With
    // p = 1 it is the last index, the maximum.
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}
}

int main(int argc, char **argv)
{
    QTemporaryDir configure;
    // The variables are set before Application is constructed, because Qt picks its platform
    // plugin there. A platform chosen by the user is kept.
    qputenv("AIRLINKPANEL_CONFIGURE", QFile::encodeName(configure.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QTextStream out(stdout);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;

    const int tableRows = argc > 2 ? QByteArray(argv[2]).toInt() : 10000;

    // The command table: rows from the default file, until the table shows them.
    if (tableRows > 0) {
        QFile commands(configure.filePath(QStringLiteral("cmdHelp.txt")));
        commands.open(QIODevice::WriteOnly);
        // The row number ends the frame as two big-endian bytes, so row 258 ends in 01 02. Beyond
        // 65535 those bytes start again from 00 00, while the name keeps counting.
        for (int i = 0; i < tableRows; ++i)
            commands.write("command " + QByteArray::number(i) + ",7e 00 00 00 03 00 00 0f "
                           + toBigEndian16(quint16(i)).toHex(' ') + "\n");
        // Closing flushes the rows, so the table created below finds the complete file.
        commands.close();
        QElapsedTimer loading;
        loading.start();
        DlgCmdHelp table;
        table.show();
        QAbstractItemModel *rows = table.findChild<QTableView *>()->model();
        // Loading goes on while events are processed, so the loop drives it and watches the row
        // count, for at most 60 s.
        while (rows->rowCount() < tableRows && loading.elapsed() < 60000)
            app.processEvents();
        // One more pass lets updates posted with the last rows run before the time is read.
        app.processEvents();
        out << "command table: " << rows->rowCount() << " rows loaded and shown in "
            << loading.elapsed() << " ms\n";
        out.flush();
    }

    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a");
    const QString b = dir.path() + QStringLiteral("/b");
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                          QStringLiteral("pty,raw,echo=0,link=") + b});
    QDeadlineTimer linked(5000);
    while (!(QFile::exists(a) && QFile::exists(b)) && !linked.hasExpired())
        QThread::msleep(10);
    if (!QFile::exists(b)) {
        out << "socat did not start\n";
        return 1;
    }

    MSerial *serial = app.serialPort();
    SerialWidget console(serial);
    console.resize(1000, 400);
    console.show();
    const QString logPath = dir.path() + QStringLiteral("/traffic.txt");
    // On the heap so that it can be deleted, and its file finished, before the log is read back
    // near the end.
    auto *log = new SerialSaveLog(logPath);
    if (log->open() != 0) {
        out << log->errorString() << '\n';
        return 1;
    }
    QObject::connect(serial, &MSerial::serialRawData, log, &SerialSaveLog::write);

    bool opened = false;
    QObject::connect(serial, &MSerial::serialOpen, [&opened] { opened = true; });
    SerialSettings settings;
    settings.portName = a;
    serial->open(settings);
    QDeadlineTimer openDeadline(5000);
    // The signal is delivered by the event loop, so the wait has to process events and cannot just
    // sleep.
    while (!opened && !openDeadline.hasExpired())
        app.processEvents(QEventLoop::AllEvents, 50);

    // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal. Raw
    // mode is set next so that frame bytes that equal control characters pass unchanged.
    const int fd = ::open(QFile::encodeName(b).constData(), O_RDWR | O_NOCTTY);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);

    auto *checkBox = console.findChild<QCheckBox *>(QStringLiteral("serialAddChecksum"));
    RepaintWatch watch;
    checkBox->installEventFilter(&watch);
    // The second tab's page is the view whose paragraph count later tells when the views are full.
    auto *frameView = qobject_cast<QTextBrowser *>(console.findChild<QTabWidget *>()->widget(1));

    std::atomic<bool> running(true);
    std::atomic<qint64> bytesSent(0);
    std::atomic<int> framesSent(0);
    // Writes from its own thread, so a busy main thread does not slow the stream down. The shared
    // counters are atomic because the main thread reads them during the run.
    std::thread writer([&] {
        quint32 n = 0;
        const qint64 start = nowNs();
        while (running) {
            // The bytes that should have been sent by now: after 100 ms, 100 * 92160 / 1000 =
            // 9216. Working from the start time and not from the last pass makes a late wake-up
            // send more, so the average pace holds.
            const qint64 due = (nowNs() - start) / 1000000 * LineBytesPerSecond / 1000;
            QByteArray chunk;
            int frames = 0;
            // Adds whole frames until the target is reached. The overshoot is less than one frame
            // and is taken off the next pass, since due is compared with the total sent.
            while (bytesSent + chunk.size() < due) {
                FrameProtocol fp(0x06, false, QByteArray());
                fp.frameType = FrameProtocol::KindActiveReport;
                // The running number makes the payloads of successive frames differ.
                fp.data = toBigEndian32(n++);
                chunk += fp.toByteArray();
                ++frames;
            }
            for (int done = 0; done < chunk.size();) {
                // write() may take just part of the chunk, so the rest is offered again. It blocks
                // while the pseudo-terminal is full. On an error the thread ends and this chunk is
                // not counted.
                const ssize_t w = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
                if (w <= 0)
                    return;
                done += int(w);
            }
            bytesSent += chunk.size();
            framesSent += frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(PaceMs));
        }
    });
    // A person clicking a check box now and then, from outside the busy thread.
    std::thread clicker([&] {
        while (running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ClickEveryMs));
            {
                // The time is noted before the events are posted, so a paint cannot answer a click
                // that is not yet listed. The lock is released before posting.
                std::lock_guard<std::mutex> guard(watch.lock);
                watch.postedAt.push_back(nowNs());
            }
            const QPointF at(5, checkBox->height() / 2);
            // postEvent() may be called from another thread and takes ownership of the event; the
            // main thread handles it when its loop gets there, and that delay is what is measured.
            QCoreApplication::postEvent(checkBox, new QMouseEvent(QEvent::MouseButtonPress, at,
                                                                  Qt::LeftButton, Qt::LeftButton,
                                                                  Qt::NoModifier));
            QCoreApplication::postEvent(checkBox, new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                                  Qt::LeftButton, Qt::NoButton,
                                                                  Qt::NoModifier));
        }
    });

    const double cpuStart = threadCpuSeconds();
    const double rssStart = rssMb();
    // -1 means that no base figure has been taken; the output below tests for it.
    double rssFull = -1;
    double rssMax = rssStart;
    double cpuAtFull = 0;
    qint64 bytesAtFull = 0;
    double fullAt = 0;
    QElapsedTimer clock;
    clock.start();
    // The event loop sleeps between events as the program's does; the figures are sampled
    // twice a second (reading them costs system calls on this thread).
    QEventLoop loop;
    QTimer sampler;
    sampler.setInterval(500);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        // The end is noticed at a sampling tick, so the run may last up to about half a second
        // longer than asked.
        if (clock.elapsed() >= seconds * 1000) {
            loop.quit();
            return;
        }
        // Views count as full after both hold their thousand paragraphs and ten more seconds
        // have passed, so the caches of a full view are in the base figure.
        if (rssFull < 0 && frameView->document()->blockCount() >= 1000) {
            // Two steps: the first tick with full views notes the time, and a tick more than 10 s
            // later takes the base figures. Views full at 12 s give a base just after 22 s, so a
            // shorter run prints no figure for this part.
            if (fullAt == 0) {
                fullAt = clock.elapsed() / 1000.0;
            } else if (clock.elapsed() / 1000.0 > fullAt + 10) {
                rssFull = rssMb();
                cpuAtFull = threadCpuSeconds();
                bytesAtFull = bytesSent;
            }
        }
        rssMax = std::max(rssMax, rssMb());
    });
    sampler.start();
    loop.exec();
    // The flag ends both loops and the joins wait for them, so the byte and frame counts are final
    // and no further click is posted when the figures are read.
    running = false;
    writer.join();
    clicker.join();
    const double cpu = threadCpuSeconds() - cpuStart;
    const double elapsed = clock.elapsed() / 1000.0;
    const double rssEnd = rssMb();
    // Means something only once the base was taken; otherwise cpuAtFull is 0 and the output skips
    // this figure.
    const double cpuAfterFull = threadCpuSeconds() - cpuAtFull;
    const qint64 bytesAfterFull = bytesSent - bytesAtFull;

    // Let the last traffic arrive, then close the log so every line is in the file.
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    // Destroying the receiver also ends its connection to serialRawData, so traffic still arriving
    // cannot reach a deleted object.
    delete log;
    int brokenLines = 0;
    const int logged = framesInLog(logPath, &brokenLines);

    const double mb = double(bytesSent) / 1048576.0;
    std::vector<double> latencies;
    {
        std::lock_guard<std::mutex> guard(watch.lock);
        latencies = watch.latenciesMs;
    }
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);
    out << "stream: " << elapsed << " s, " << mb << " MB, " << framesSent << " frames sent ("
        << (double(bytesSent) / elapsed / 1024) << " KiB/s)\n";
    // Example: 6 s of CPU for 5 MB in 60 s is 1.2 s/MB and 10 % of one core.
    out << "main thread CPU: " << cpu << " s = " << (cpu / mb) << " s/MB = "
        << (100 * cpu / elapsed) << " % of one core\n";
    if (rssFull >= 0 && bytesAfterFull > 0)
        out << "  after the views were full: " << (cpuAfterFull / (double(bytesAfterFull) / 1048576.0))
            << " s/MB\n";
    // Without a base the line shows 0 for the full views and -1 for the growth, so -1 there is a
    // marker and not a shrinking process.
    out << "memory (RSS): start " << rssStart << " MB, views full (+10 s) "
        << (rssFull < 0 ? 0 : rssFull) << " MB, end " << rssEnd << " MB, max " << rssMax
        << " MB; growth after full " << (rssFull < 0 ? -1 : rssEnd - rssFull) << " MB over "
        << (rssFull < 0 ? 0 : elapsed - fullAt - 10) << " s\n";
    out << "log: " << logged << " frames of " << framesSent << " sent = "
        << (framesSent ? double(logged) / framesSent : 0) << ", broken lines " << brokenLines << '\n';
    out << "click -> repaint: " << latencies.size() << " clicks, p50 " << percentile(latencies, 0.5)
        << " ms, p99 " << percentile(latencies, 0.99) << " ms, max "
        << percentile(latencies, 1.0) << " ms\n";

    serial->close();
    QDeadlineTimer closing(5000);
    // The port closes while events are processed, for at most 5 s. Its far end and socat go after
    // it, so the port is not cut off while still in use.
    while (serial->isOpen() && !closing.hasExpired())
        app.processEvents(QEventLoop::AllEvents, 50);
    ::close(fd);
    socat.kill();
    socat.waitForFinished(5000);
    return 0;
}
