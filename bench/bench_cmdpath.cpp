// Prints two figures of the command path against a reference in the same run:
//  1. the payload echo link test through the facade against a bare single-threaded client doing
//     the same exchanges on the same simulator settings (ratio of frames per second);
//  2. the delay from a report's last byte written on the far side of a socat pair to its
//     arrival as serialFrame in the main thread (median and 95th percentile, ms).
// Usage: bench_cmdpath [frames] [reports]
#include "AbstractTestModel.h"
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "FrameProtocol.h"
#include "FrameProtocolParser.h"
#include "BenchSupport.h"
#include "MSerial.h"
#include "SerialData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
// Tests done() every millisecond from a timer while the event loop runs, so queued signals arrive
// in between. The final call decides the result, so a condition that becomes true just as the time
// runs out still counts. A done() that stays false makes this a plain pause that keeps delivering
// events.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Owns the simulator process and the folder its link lives in. The destructor body runs before the
// members are destroyed, so the process is stopped before its folder is removed.
struct Sim
{
    QTemporaryDir dir;
    QProcess process;
    QString link;

    bool start()
    {
        link = dir.path() + QStringLiteral("/port");
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/airlink-sim"),
                      {QStringLiteral("--remotes"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("1"),
                       QStringLiteral("--link"), link});
        // The link's appearance is taken as the sign that the simulator is ready.
        return waitFor([&] { return QFile::exists(link); }, 10000);
    }
    ~Sim()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
};

FrameProtocol searchFrame()
{
    FrameProtocol search = FrameProtocol::writeRequest(Command::Search, QByteArray("\xFF\xFF", 2));
    // The type is changed after writeRequest() has built the frame. The data is 200 as four
    // big-endian bytes, 00 00 00 C8.
    search.commType = 2;
    search.data = toBigEndian32(200);
    return search;
}

// A bare client: one thread, blocking waits, the reply and the echo cut from the stream.
double bareEchoRate(const QString &link, const QByteArray &remote, const QByteArray &payload, int frames)
{
    QSerialPort port;
    port.setPortName(link);
    port.setBaudRate(115200);
    if (!port.open(QIODevice::ReadWrite))
        return 0;
    // Lives across the exchanges, so a frame that has arrived only in part is completed by later
    // reads and not lost.
    QByteArray buffer;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < frames; ++i) {
        FrameProtocol frame = FrameProtocol::writeRequest(Command::Echo, remote);
        frame.data = payload;
        port.write(frame.toByteArray());
        port.flush();
        bool acked = false;
        bool echoed = false;
        QElapsedTimer wait;
        wait.start();
        // An exchange needs the acknowledgement and the echoed command, in either order. After 2 s
        // without both, the loop moves on to the next frame; such a frame still counts in the
        // rate, but its wait lowers it.
        while (!(acked && echoed) && wait.elapsed() < 2000) {
            // Blocks only with nothing left to read, and for no longer than what remains of the 2
            // s.
            if (port.bytesAvailable() == 0)
                port.waitForReadyRead(int(2000 - wait.elapsed()));
            buffer += port.readAll();
            for (;;) {
                // Cuts frames from the buffer until it runs dry. Bytes before the first 0x7E
                // cannot begin a frame; with no 0x7E at all the whole buffer is dropped.
                const int start = buffer.indexOf(char(0x7E));
                if (start < 0) {
                    buffer.clear();
                    break;
                }
                const FrameProtocolParser parser(buffer.mid(start));
                // The frame's tail is still on its way: keep everything from the start byte and go
                // back to reading.
                if (parser.error() == FrameProtocolParser::IncompleteError) {
                    buffer = buffer.mid(start);
                    break;
                }
                // This 0x7E did not begin a valid frame. Stepping one byte past it lets the search
                // find the next one; without the + 1 the same bytes would be tried forever.
                if (parser.error() != FrameProtocolParser::NoError) {
                    buffer = buffer.mid(start + 1);
                    continue;
                }
                buffer = parser.remaining();
                const FrameProtocol reply = parser.frame();
                if (reply.cmd != Command::Echo)
                    continue;
                // The answer and the echo carry the same command code, so the kind tells them
                // apart.
                if (reply.kind() == FrameProtocol::KindNormalResponse)
                    acked = true;
                else if (reply.kind() == FrameProtocol::KindCommand)
                    echoed = true;
            }
        }
    }
    // 1000 frames in 4000 ms give 250 a second. The lower bound of 1 ms avoids a division by zero.
    return frames * 1000.0 / qMax<qint64>(1, clock.elapsed());
}

// Runs the same echo exchanges through MSerial and the link test model. A failure reported by the
// model is written to *failure, which ends the wait early; a port that does not open gives 0 and
// leaves *failure alone.
double facadeEchoRate(const QString &link, const QByteArray &remote, const QByteArray &payload, int frames, QString *failure)
{
    MSerial serial;
    SerialSettings settings;
    settings.portName = link;
    if (!Bench::openPort(serial, settings))
        return 0;
    // Declared after serial, so the model is destroyed first and does not outlive the port it was
    // given.
    std::unique_ptr<AbstractTestModel> model(AbstractTestModel::create(AbstractTestModel::LoadData, &serial));
    TestSettings test;
    test.remoteAddress = remote;
    test.cyclic = true;
    test.sendInterval = 0;
    test.receiveTimeout = 2000;
    test.payload = payload;
    model->configure(test);
    QObject::connect(model.get(), &AbstractTestModel::failed, [failure](const QString &text) { *failure = text; });
    QElapsedTimer clock;
    clock.start();
    model->step();
    // For 1000 frames the wait ends when sentCount() has passed 1000. The rate then leaves out the
    // latest send, since its exchange is not known to be over.
    waitFor([&] { return model->sentCount() > frames || !failure->isEmpty(); }, 600000);
    const double rate = (model->sentCount() - 1) * 1000.0 / qMax<qint64>(1, clock.elapsed());
    model->stopRun();
    serial.close();
    // The next user opens the same link, so the port has to be really closed before this returns.
    waitFor([&] { return !serial.isOpen(); }, 5000);
    return rate;
}

// Returns the address from a search report, or an empty array when none came within 5 s. A failed
// opening is not told apart from silence; the caller treats both as no remote found.
QByteArray findRemote(const QString &link)
{
    MSerial serial;
    SerialSettings settings;
    settings.portName = link;
    Bench::openPort(serial, settings);
    QByteArray remote;
    // Connected before the search is written, so a quick answer is not missed. If several reports
    // arrive, the last one wins.
    QObject::connect(&serial, &MSerial::serialFrame, [&remote](const FrameProtocol &f) {
        if (f.cmd == Command::Search && f.kind() == FrameProtocol::KindActiveReport)
            remote = f.firstAddress();
    });
    serial.write(searchFrame(), 300);
    waitFor([&] { return !remote.isEmpty(); }, 5000);
    // Lets the search's own wait end before the port closes.
    waitFor([] { return false; }, 400);
    serial.close();
    waitFor([&] { return !serial.isOpen(); }, 5000);
    return remote;
}

// Takes the value at index size * p of the sorted copy: 200 values with p = 0.5 give index 100,
// the upper of the two middle ones, without averaging. qMin() keeps p = 1 inside the array.
double percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, int(values.size() * p)));
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Queued connections between threads copy their arguments by registered type name, so this has
    // to happen before a port is used.
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    QTextStream out(stdout);
    // Text that is no number gives 0 and so becomes 10, the smallest run accepted.
    const int frames = argc > 1 ? qMax(10, QByteArray(argv[1]).toInt()) : 1000;
    const int reports = argc > 2 ? qMax(10, QByteArray(argv[2]).toInt()) : 200;

    // 1. Echo link test against a bare client.
    Sim sim;
    if (!sim.start()) {
        out << "the simulator did not start\n";
        return 1;
    }
    const QByteArray remote = findRemote(sim.link);
    if (remote.isEmpty()) {
        out << "no remote module answered the search\n";
        return 1;
    }
    const QByteArray payload = QByteArray::fromHex("1122334455667788");
    QString failure;
    // The two clients take turns on one link: the bare one's port closes with its scope before the
    // facade opens it.
    const double bare = bareEchoRate(sim.link, remote, payload, frames);
    const double facade = facadeEchoRate(sim.link, remote, payload, frames, &failure);
    if (!failure.isEmpty())
        out << "link test failed: " << failure << "\n";
    out << "echo link test: facade " << QString::number(facade, 'f', 0) << " frames/s, bare client "
        << QString::number(bare, 'f', 0) << " frames/s, ratio " << QString::number(facade / qMax(1.0, bare), 'f', 2)
        << " (goal >= 0.90)\n";
    out.flush();

    // 2. Report delay over a socat pair.
    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a");
    const QString b = dir.path() + QStringLiteral("/b");
    QProcess socat;
    // socat joins two pseudo-terminals, so what is written to b comes out of a. Raw mode without
    // echo keeps the frame bytes unchanged and stops them from coming back.
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
    // Stops socat on the early returns below as well as at the normal end.
    const auto stopSocat = qScopeGuard([&socat] {
        socat.terminate();
        socat.waitForFinished(5000);
    });
    if (!waitFor([&] { return QFile::exists(a) && QFile::exists(b); }, 5000)) {
        out << "socat did not start\n";
        return 1;
    }
    MSerial serial;
    SerialSettings settings;
    settings.portName = a;
    if (!Bench::openPort(serial, settings)) {
        out << "the port did not open\n";
        return 1;
    }
    QSerialPort peer;
    peer.setPortName(b);
    if (!peer.open(QIODevice::ReadWrite)) {
        out << "the peer did not open\n";
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 sentAtNs = 0;
    QVector<double> delays;
    // The lambda has no context object, so it runs in the thread that emits the signal. delays and
    // sentAtNs have no lock and depend on that being the main thread.
    QObject::connect(&serial, &MSerial::serialFrame, [&](const FrameProtocol &) {
        delays.append((clock.nsecsElapsed() - sentAtNs) / 1e6);
    });
    FrameProtocol report(Command::ChannelScan, false, QByteArray());
    // The constructor's type is replaced on the next line, so the frame goes out as a report and
    // not as a command.
    report.frameType = FrameProtocol::KindActiveReport;
    report.data = QByteArray::fromHex("12340f01c4");
    for (int i = 0; i < reports; ++i) {
        const int before = delays.size();
        peer.write(report.toByteArray());
        peer.flush();
        // Taken after flush(), so the cost of building and handing over the frame is not part of
        // the delay.
        sentAtNs = clock.nsecsElapsed();
        // A report that does not arrive within 2 s adds no value, which shows as a smaller count
        // in the printed line.
        waitFor([&] { return delays.size() > before; }, 2000);
        // A quiet line between reports, as between a module's reports.
        waitFor([] { return false; }, 5);
    }
    out << "report delay to the main thread: median " << QString::number(percentile(delays, 0.5), 'f', 2)
        << " ms, 95% " << QString::number(percentile(delays, 0.95), 'f', 2) << " ms over " << delays.size()
        << " reports (goal <= 2 ms)\n";
    // Closes the port while the peer and socat still exist, as both are torn down after this.
    serial.close();
    waitFor([&] { return !serial.isOpen(); }, 5000);
    return 0;
}
