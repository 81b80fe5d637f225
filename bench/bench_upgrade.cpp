// Prints how well a firmware upgrade uses the serial line: a random image goes to airlink-sim
// (which keeps the line time at 115200 baud) in 256- and 128-byte chunks, once through the
// program's upgrade and once through a bare stop-and-wait client on a raw descriptor (the
// reference: the best a client that waits for each reply can do on this simulator).
//   efficiency E = image bytes / (seconds * 11520)
//   line use   U = bytes on the wire, both directions / (seconds * 11520)
// Usage: bench_upgrade [image KB, default 256 [rounds, default 1]]
#include "ByteHelpers.h"
#include "FirmwareUpgrade.h"
#include "FrameProtocol.h"
#include "FrameProtocolParser.h"
#include "BenchSupport.h"
#include "MSerial.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Goes to the simulator's --baud option and to the program's port settings alike, and the ideal
// rate below derives from it, so one change here keeps all three in step.
constexpr int Baud = 115200;
constexpr double BytesPerSecond = Baud / 10.0; // 8N1: ten bits a byte

// Tests done before the deadline, so a condition that already holds succeeds even with ms = 0.
// Events are handled between tests, which lets signals queued to this thread arrive; the 20 ms cap
// on a pass brings the deadline back into view under a steady stream of events.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// An early return leaves seconds at 0, which lineUse() and print() take as "not measured" and
// never divide by.
struct Run
{
    double seconds = 0;
    qint64 wireBytes = 0;
    bool identical = false;
    QString note;
};

// The module side: a fresh simulator per run, so every run starts from chunk 0.
class Sim
{
public:
    Sim(int chunkSize)
    {
        link = dir.filePath(QStringLiteral("port"));
        received = dir.filePath(QStringLiteral("received.bin"));
        // The simulator's error output goes straight to the terminal, while its standard output
        // stays in the QProcess and out of the results.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/airlink-sim"),
                      {QStringLiteral("--remotes"), QStringLiteral("0"), QStringLiteral("--baud"),
                       QString::number(Baud), QStringLiteral("--chunk-size"), QString::number(chunkSize),
                       QStringLiteral("--link"), link, QStringLiteral("--firmware-out"), received});
        // The link's appearance is the sign that the port can be opened. If the process does not
        // start, the second wait is skipped.
        started = process.waitForStarted(5000) && waitFor([&] { return QFile::exists(link); }, 10000);
    }
    ~Sim()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
    // A missing or half-written file simply compares as false, so this can be polled while the
    // simulator is still writing.
    bool receivedImage(const QByteArray &image) const
    {
        QFile file(received);
        return file.open(QIODevice::ReadOnly) && file.readAll() == image;
    }

    // Declared before process and therefore destroyed after it: the directory with the link and
    // the received image outlives the simulator.
    QTemporaryDir dir;
    QString link;
    QString received;
    QProcess process;
    bool started = false;
};

Run runProgram(const QByteArray &image, int chunkSize)
{
    Run run;
    Sim sim(chunkSize);
    if (!sim.started) {
        run.note = QStringLiteral("airlink-sim did not start");
        return run;
    }
    MSerial serial;
    // Connected before the port opens, so that traffic is counted from the first byte.
    QObject::connect(&serial, &MSerial::serialRawData, [&run](const SerialData &d) { run.wireBytes += d.data.size(); });
    SerialSettings settings;
    settings.portName = sim.link;
    settings.baudRate = Baud;
    settings.timeout = 2000;
    if (!Bench::openPort(serial, settings)) {
        run.note = QStringLiteral("the port did not open");
        return run;
    }

    FirmwareUpgrade upgrade(&serial, QByteArray());
    // The id and the save address must match those in the start request of runReference(), or the
    // two runs no longer ask for the same upgrade.
    upgrade.setUpgradeId(QStringLiteral("1.00.00.00000000"));
    upgrade.setSaveAddress(1);
    QStringList messages;
    QObject::connect(&upgrade, &FirmwareUpgrade::message, [&messages](const QString &t) { messages << t; });
    bool finished = false;
    QObject::connect(&upgrade, &FirmwareUpgrade::finished, [&finished] { finished = true; });

    QElapsedTimer clock;
    clock.start();
    upgrade.start(image);
    // The result is not looked at: after ten minutes the run is reported with the time it took,
    // and the image comparison tells whether it worked. The default 262144 bytes need at least
    // 262144 / 11520 = 22.8 s.
    waitFor([&] { return finished; }, 600000);
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.note = messages.join(QLatin1String("; "));
    serial.close();
    waitFor([&] { return !serial.isOpen(); }, 5000);
    run.identical = sim.receivedImage(image);
    return run;
}

// The reference: one thread, a raw descriptor, each frame written the moment the reply to
// the one before it is decoded.
class StopAndWait
{
public:
    explicit StopAndWait(const QString &path)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return;
        termios tio{};
        tcgetattr(fd, &tio);
        // Raw mode turns off echo, line buffering and newline translation, which would otherwise
        // alter or hold back the binary frames.
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    ~StopAndWait()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool isOpen() const { return fd >= 0; }

    // The data of the normal reply to cmd, or false on a time-out or another answer.
    bool exchange(quint8 cmd, const QByteArray &data, QByteArray *reply)
    {
        FrameProtocol request;
        request.frameType = 1;
        request.cmd = cmd;
        request.data = data;
        const QByteArray bytes = request.toByteArray();
        // write() may take only part of the frame, so the loop goes on from done. A call
        // interrupted by a signal is repeated; any other failure ends the exchange.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        wireBytes += bytes.size();
        // Buffered bytes are decoded before the descriptor is polled, because one read can bring
        // more than one frame; polling first could time out on a reply that is already here.
        for (;;) {
            FrameProtocolParser parser(pending);
            if (parser.error() == FrameProtocolParser::NoError) {
                wireBytes += parser.frameBytes().size();
                pending = parser.remaining();
                const FrameProtocol frame = parser.frame();
                // A frame for another command still counts as line traffic, but is dropped, and
                // the search goes on in the bytes behind it.
                if (frame.cmd != cmd)
                    continue;
                *reply = frame.data;
                // The mask ignores the two low bits of the type. By now *reply is overwritten,
                // even when the result is false.
                return (frame.frameType & 0xFC) == FrameProtocol::KindNormalResponse;
            }
            // Bytes that cannot become a frame are dropped one at a time, so that a good frame
            // starting inside a damaged one is still found. An incomplete frame is kept until more
            // bytes arrive.
            if (parser.error() != FrameProtocolParser::IncompleteError && !pending.isEmpty()) {
                pending.remove(0, 1);
                continue;
            }
            pollfd p{fd, POLLIN, 0};
            // The two seconds apply to each wait for new bytes, not to the whole exchange.
            if (::poll(&p, 1, 2000) <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0)
                pending.append(chunk, int(n));
            else if (!(n < 0 && errno == EINTR))
                return false;
        }
    }

    qint64 wireBytes = 0;

private:
    int fd = -1;
    // Received but not yet decoded bytes, carried over from one exchange to the next.
    QByteArray pending;
};

Run runReference(const QByteArray &image, int chunkSize)
{
    Run run;
    Sim sim(chunkSize);
    // Declared after sim, so the descriptor is closed before the simulator is told to stop.
    StopAndWait client(sim.link);
    if (!sim.started || !client.isOpen()) {
        run.note = QStringLiteral("airlink-sim did not start");
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray start = QByteArray("1.00.00.00000000").leftJustified(16, '\0', true);
    // The request is 26 bytes: 16 of id, 2 of checksum over the whole image, 4 of save address and
    // 4 of image size.
    start += toBigEndian16(crc16Xmodem(image)) + toBigEndian32(1) + toBigEndian32(image.size());
    QByteArray reply;
    if (!client.exchange(0x1C, start, &reply) || reply.size() < 6) {
        run.note = QStringLiteral("no start reply");
        return run;
    }
    // The chunk size used is the one in the reply, not the chunkSize argument. Bytes 4 and 5 hold
    // the first index wanted, hence the minimum of 6 bytes above.
    const int size = fromBigEndian16(reply.left(2));
    int index = fromBigEndian16(reply.mid(4, 2));
    // The simulator steers the transfer: each reply names the next chunk, and 0xFFFF ends the
    // loop. A size of 0 would never move through the image, so it skips the loop.
    while (index != 0xFFFF && size > 0) {
        // With size 256, index 3 carries image bytes 768 to 1023 behind its 2-byte index, 258
        // bytes in all. A short last chunk is filled up with 0xFF.
        const QByteArray chunk = toBigEndian16(index) + image.mid(index * size, size).leftJustified(size, '\xFF');
        if (!client.exchange(0x1D, chunk, &reply) || reply.size() < 2) {
            run.note = QStringLiteral("chunk %1 failed").arg(index);
            return run;
        }
        index = fromBigEndian16(reply.left(2));
    }
    client.exchange(0x1E, QByteArray(1, '\x01'), &reply);
    // Taken before the wait for the file, so that writing the image to disk is not charged to the
    // line.
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.wireBytes = client.wireBytes;
    run.note = QStringLiteral("done");
    // The simulator writes the image when the end command is handled.
    waitFor([&] { return sim.receivedImage(image); }, 5000);
    run.identical = sim.receivedImage(image);
    return run;
}

// For example, 288000 wire bytes in 25 s give 288000 / (25 * 11520) = 1.0, a line that is never
// idle in sum.
double lineUse(const Run &run)
{
    return run.seconds > 0 ? run.wireBytes / (run.seconds * BytesPerSecond) : 0;
}

void print(QTextStream &out, const char *who, const Run &run, const QByteArray &image)
{
    out << QStringLiteral("  %1: %2 s, %3 bytes on the wire, E = %4, U = %5, %6, image %7\n")
               .arg(QLatin1String(who))
               .arg(run.seconds, 0, 'f', 2)
               .arg(run.wireBytes)
               .arg(run.seconds > 0 ? image.size() / (run.seconds * BytesPerSecond) : 0, 0, 'f', 3)
               .arg(lineUse(run), 0, 'f', 3)
               .arg(run.note)
               .arg(run.identical ? QStringLiteral("identical") : QStringLiteral("DIFFERENT"));
    out.flush();
}

// Only the image comparisons decide the result; missing the 0.95 goal is printed but does not
// count as a failure.
int runOnce(QTextStream &out, const QByteArray &image, int chunkSize)
{
    out << "chunk " << chunkSize << " B:\n";
    const Run reference = runReference(image, chunkSize);
    print(out, "stop-and-wait reference", reference, image);
    const Run program = runProgram(image, chunkSize);
    print(out, "program's upgrade      ", program, image);
    const double ratio = lineUse(reference) > 0 ? lineUse(program) / lineUse(reference) : 0;
    out << QStringLiteral("  U program / reference = %1 (U %2 goal >= 0.95)\n")
               .arg(ratio, 0, 'f', 3)
               .arg(lineUse(program), 0, 'f', 3);
    out.flush();
    return program.identical && reference.identical ? 0 : 1;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Lets signals with these argument types be queued between threads.
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    QTextStream out(stdout);
    const int kilobytes = argc > 1 ? QByteArray(argv[1]).toInt() : 256;

    QByteArray image(kilobytes * 1024, '\0');
    // The fixed seed gives the same image on every start, so results for one size can be compared.
    QRandomGenerator random(2024);
    for (char &byte : image)
        byte = char(random.bounded(256));

    out << "upgrade of " << image.size() << " random bytes at " << Baud << " baud (ideal E < 1, line use 1)\n";
    const int rounds = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 1;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int chunkSize : {256, 128})
            failures += runOnce(out, image, chunkSize);
    }
    return failures;
}
