// Prints the round trip of one request/reply exchange (command 0x0F, the local module's basic
// properties) through the serial facade against the simulator, once without line delay and once
// with the simulator's line time at 115200 baud; beside it the same exchange on the bare file
// descriptor as a reference. Usage: bench_exchange [exchanges per run]
#include "BenchSupport.h"
#include "FrameProtocol.h"
#include "FrameProtocolParser.h"
#include "MSerial.h"
#include "SerialData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Used twice: as the timeout handed to the facade with each write, and on the bare descriptor as
// the limit of both a single poll and the whole read loop. A poll begun just before the loop's
// limit can still wait its full 2000 ms, so a silent exchange there may last almost twice as long.
constexpr int ReplyTimeoutMs = 2000;

struct Figures
{
    QList<double> ms;
    // Warm-up exchanges count here too, although their times are left out of ms.
    int lost = 0;
    int lineBytes = 0; // request + reply, as counted on the line
};

// Nearest rank, rounded by adding 0.5 before the cut to int: with 200 values and p = 0.99, 0.99 *
// 199 + 0.5 = 197.51 picks index 197. The list is taken by value, so sorting leaves the caller's
// order alone.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const int index = qBound(0, int(p * (values.size() - 1) + 0.5), values.size() - 1);
    return values.at(index);
}

// Owns one simulator process for as long as the object lives. The directory is declared before the
// process and so is destroyed after it, which keeps the link's folder in place until the simulator
// has ended.
class Simulator
{
public:
    bool start(const QStringList &extra)
    {
        link = dir.path() + QStringLiteral("/sim");
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/airlink-sim"),
                      QStringList{QStringLiteral("--link"), link} + extra);
        if (!process.waitForStarted(5000))
            return false;
        // A started process need not have made its port yet; the symbolic link is the sign that it
        // has. A new QFileInfo is built on each pass because one object may cache what it saw
        // first.
        QDeadlineTimer deadline(10000);
        while (!QFileInfo(link).isSymLink() && !deadline.hasExpired())
            QThread::msleep(10);
        return QFileInfo(link).isSymLink();
    }
    ~Simulator()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
    QString port() const { return link; }

private:
    QTemporaryDir dir;
    QProcess process;
    QString link;
};

// Drives the exchanges one at a time: the signal handlers set flags and counters, and the loop
// waits on them before it sends the next request.
Figures throughFacade(const QString &port, int count)
{
    Figures figures;
    MSerial serial;
    bool opened = false;
    bool done = false;
    int bytes = 0;
    const FrameProtocol request = FrameProtocol::readRequest(0x0F);
    QObject::connect(&serial, &MSerial::serialOpen, [&opened] { opened = true; });
    QObject::connect(&serial, &MSerial::serialFrame, [&](const FrameProtocol &fp) {
        // Other traffic must not end the exchange: the frame has to carry the request's command,
        // no first address, and a kind other than a command.
        if (fp.cmd == request.cmd && fp.firstAddress().isEmpty() && fp.kind() != FrameProtocol::KindCommand)
            done = true;
    });
    // Timeouts and errors also set done, so a lost exchange ends at once instead of using up the
    // longer outer wait.
    QObject::connect(&serial, &MSerial::serialTimeout, [&] { done = true; ++figures.lost; });
    QObject::connect(&serial, &MSerial::serialError, [&] { done = true; ++figures.lost; });
    QObject::connect(&serial, &MSerial::serialRawData, [&bytes](const SerialData &d) { bytes += d.data.size(); });
    SerialSettings settings;
    settings.portName = port;
    serial.open(settings);
    if (!Bench::waitFor([&] { return opened; }, 5000))
        return figures;

    for (int i = 0; i < count + 5; ++i) {
        // Cleared before the write, since a leftover true would end the wait before the new reply
        // arrived.
        done = false;
        bytes = 0;
        QElapsedTimer clock;
        clock.start();
        serial.write(request, ReplyTimeoutMs);
        // The extra 5 s lets the facade's own timeout report first.
        Bench::waitFor([&] { return done; }, ReplyTimeoutMs + 5000);
        const double ms = clock.nsecsElapsed() / 1e6;
        if (i >= 5) // the first ones warm up the simulator and the caches
            figures.ms << ms;
        // The largest count is kept, so a round with a missing reply does not shrink the figure.
        figures.lineBytes = qMax(figures.lineBytes, bytes);
    }
    serial.close();
    Bench::waitFor([&] { return !serial.isOpen(); }, 5000);
    return figures;
}

// The same exchange with nothing between the program and the line: write, poll, read.
Figures bareDescriptor(const QString &port, int count)
{
    Figures figures;
    const int fd = ::open(QFile::encodeName(port).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return figures;
    // Raw mode is needed for binary frames: in line mode a read would wait for a newline, and some
    // bytes would be translated or echoed.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    const QByteArray request = FrameProtocol::readRequest(0x0F).toByteArray();
    for (int i = 0; i < count + 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (::write(fd, request.constData(), size_t(request.size())) != request.size())
            break;
        QByteArray received;
        bool complete = false;
        while (!complete && clock.elapsed() < ReplyTimeoutMs) {
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, ReplyTimeoutMs) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, int(n));
            // A read may return only part of a frame, so the bytes are gathered and parsed again
            // from the start until the parser reports no error.
            complete = FrameProtocolParser(received).error() == FrameProtocolParser::NoError;
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        if (!complete)
            ++figures.lost;
        else if (i >= 5)
            figures.ms << ms;
        figures.lineBytes = request.size() + FrameProtocolParser(received).frameBytes().size();
    }
    ::close(fd);
    return figures;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    QTextStream out(stdout);
    // Zero, negative or non-numeric input becomes 1.
    const int count = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 200;
    int failures = 0;

    // 0 means no line delay: the option is then left out altogether.
    for (const int baud : {0, 115200}) {
        const QStringList extra = baud > 0 ? QStringList{QStringLiteral("--baud"), QString::number(baud)}
                                           : QStringList();
        // Scoped to the loop body, so each speed gets a fresh simulator and the previous one has
        // ended first.
        Simulator sim;
        if (!sim.start(extra)) {
            out << "the simulator did not start\n";
            return 1;
        }
        const Figures bare = bareDescriptor(sim.port(), count);
        const Figures facade = throughFacade(sim.port(), count);
        // Ten bits a byte on the line: 48 bytes at 115200 baud would take 48 * 10 * 1000 / 115200
        // = 4.17 ms.
        const double lineMs = baud > 0 ? facade.lineBytes * 10 * 1000.0 / baud : 0.0;
        const double p50 = percentile(facade.ms, 0.5);
        const double p99 = percentile(facade.ms, 0.99);
        out << (baud > 0 ? QStringLiteral("simulator --baud %1").arg(baud) : QStringLiteral("simulator without delay"))
            << ": " << facade.ms.size() << " exchanges, " << facade.lost << " lost, " << facade.lineBytes
            << " bytes on the line\n";
        out << "  facade      p50 " << QString::number(p50, 'f', 2) << " ms, p99 "
            << QString::number(p99, 'f', 2) << " ms\n";
        out << "  bare fd     p50 " << QString::number(percentile(bare.ms, 0.5), 'f', 2) << " ms, p99 "
            << QString::number(percentile(bare.ms, 0.99), 'f', 2) << " ms\n";
        if (baud > 0)
            out << "  line time   " << QString::number(lineMs, 'f', 2) << " ms; facade p50 / line time "
                << QString::number(p50 / lineMs, 'f', 2) << ", p99 / line time "
                << QString::number(p99 / lineMs, 'f', 2) << "; p50 - line time "
                << QString::number(p50 - lineMs, 'f', 2) << " ms\n";
        out.flush();
        // A loss on either path at either speed makes the exit code 1.
        failures += facade.lost + bare.lost;
    }
    return failures == 0 ? 0 : 1;
}
