// Prints how fast the serial worker cuts a continuous stream of reports into frames, end to end
// through a socat pseudo-terminal pair. Usage: bench_serial [frames]
#include "ByteHelpers.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "SerialData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// A writer thread fills one end of the pair while the main thread processes events and counts the
// frames reported from the other end, so the rate includes building the frames and passing them
// through socat.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    QTextStream out(stdout);
    const int total = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;

    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a");
    const QString b = dir.path() + QStringLiteral("/b");
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                          QStringLiteral("pty,raw,echo=0,link=") + b});
    QDeadlineTimer linked(5000);
    while (!(QFile::exists(a) && QFile::exists(b)) && !linked.hasExpired())
        QThread::msleep(10);
    // socat opens its first address before its second, so the second link stands for both.
    if (!QFile::exists(b)) {
        out << "socat did not start\n";
        return 1;
    }

    MSerial serial;
    int frames = 0;
    qint64 bytes = 0;
    QObject::connect(&serial, &MSerial::serialFrame, [&frames] { ++frames; });
    // Only received data counts towards the throughput.
    QObject::connect(&serial, &MSerial::serialRawData, [&bytes](const SerialData &d) {
        if (d.direction == SerialData::Received)
            bytes += d.data.size();
    });
    SerialSettings settings;
    settings.portName = a;
    bool opened = false;
    QObject::connect(&serial, &MSerial::serialOpen, [&opened] { opened = true; });
    serial.open(settings);
    QDeadlineTimer openDeadline(5000);
    while (!opened && !openDeadline.hasExpired())
        app.processEvents(QEventLoop::AllEvents, 50);

    const int fd = ::open(QFile::encodeName(b).constData(), O_RDWR | O_NOCTTY);
    // Raw mode keeps the terminal layer from changing binary data, such as turning a 0x0A byte
    // into 0x0D 0x0A.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);

    QElapsedTimer clock;
    clock.start();
    // Writes block while the pty is full, so they need their own thread; on the main one they
    // would hold up the events that count frames.
    std::thread writer([fd, total] {
        QByteArray chunk;
        for (int n = 0; n < total; ++n) {
            FrameProtocol fp(0x06, false, QByteArray());
            fp.frameType = FrameProtocol::KindActiveReport;
            fp.data = toBigEndian32(n);
            chunk += fp.toByteArray();
            // Frames are gathered into chunks of at least 4096 bytes to save system calls; the
            // last frame flushes whatever is left.
            if (chunk.size() >= 4096 || n == total - 1) {
                // A write may take only part of the chunk, so it goes on from the first byte not
                // yet accepted.
                for (int done = 0; done < chunk.size();) {
                    const ssize_t w = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
                    if (w <= 0)
                        return;
                    done += int(w);
                }
                chunk.clear();
            }
        }
    });
    // Lost frames would otherwise keep this loop waiting for good; after 120 s it reports what
    // arrived.
    QDeadlineTimer deadline(120000);
    while (frames < total && !deadline.hasExpired())
        app.processEvents(QEventLoop::AllEvents, 50);
    const double seconds = clock.elapsed() / 1000.0;
    // The writer uses the descriptor until it ends, so it is joined before the close.
    writer.join();
    ::close(fd);

    out << "frames " << frames << " of " << total << " in " << seconds << " s: "
        << int(frames / seconds) << " frames/s, " << int(bytes / seconds / 1024) << " KiB/s\n";
    // The port is closed while socat still runs, so its device does not vanish while open.
    serial.close();
    while (serial.isOpen())
        app.processEvents(QEventLoop::AllEvents, 50);
    socat.kill();
    socat.waitForFinished(5000);
    return frames == total ? 0 : 1;
}
