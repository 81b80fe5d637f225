// Prints how well a firmware upgrade uses the serial line: a random image goes to airlink-sim
// (which delays every reply by the line time at 115200 baud) in 256- and 128-byte chunks.
//   efficiency E = image bytes / (seconds * 11520)
//   line use   U = bytes on the wire, both directions / (seconds * 11520)
// Usage: bench_upgrade [image KB, default 256]
#include "FirmwareUpgrade.h"
#include "FrameProtocal.h"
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

namespace {

constexpr int Baud = 115200;
constexpr double BytesPerSecond = Baud / 10.0; // 8N1: ten bits a byte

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

int runOnce(QTextStream &out, const QByteArray &image, int chunkSize)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("port"));
    const QString received = dir.filePath(QStringLiteral("received.bin"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/airlink-sim"),
              {QStringLiteral("--remotes"), QStringLiteral("0"), QStringLiteral("--baud"), QString::number(Baud),
               QStringLiteral("--chunk-size"), QString::number(chunkSize), QStringLiteral("--link"), link,
               QStringLiteral("--firmware-out"), received});
    if (!sim.waitForStarted(5000) || !waitFor([&] { return QFile::exists(link); }, 10000)) {
        out << "airlink-sim did not start\n";
        return 1;
    }

    MSerial serial;
    qint64 wireBytes = 0;
    QObject::connect(&serial, &MSerial::serialRawData, [&wireBytes](const SerialData &d) { wireBytes += d.data.size(); });
    bool opened = false;
    QObject::connect(&serial, &MSerial::serialOpen, [&opened] { opened = true; });
    SerialSettings settings;
    settings.portName = link;
    settings.baudRate = Baud;
    settings.timeout = 2000;
    serial.open(settings);
    if (!waitFor([&] { return opened; }, 5000)) {
        out << "the port did not open\n";
        return 1;
    }

    FirmwareUpgrade upgrade(&serial, QByteArray());
    upgrade.setUpgradeId(QStringLiteral("1.00.00.00000000"));
    upgrade.setSaveAddress(1);
    QStringList messages;
    QObject::connect(&upgrade, &FirmwareUpgrade::message, [&messages](const QString &t) { messages << t; });
    bool finished = false;
    QObject::connect(&upgrade, &FirmwareUpgrade::finished, [&finished] { finished = true; });

    QElapsedTimer clock;
    clock.start();
    upgrade.start(image);
    waitFor([&] { return finished; }, 600000);
    const double seconds = clock.nsecsElapsed() / 1e9;

    QFile file(received);
    const bool identical = file.open(QIODevice::ReadOnly) && file.readAll() == image;
    out << QStringLiteral("chunk %1 B: %2 chunks in %3 s, %4 bytes on the wire, E = %5, line use = %6, %7, image %8\n")
               .arg(chunkSize)
               .arg(upgrade.chunkCount())
               .arg(seconds, 0, 'f', 2)
               .arg(wireBytes)
               .arg(image.size() / (seconds * BytesPerSecond), 0, 'f', 3)
               .arg(wireBytes / (seconds * BytesPerSecond), 0, 'f', 3)
               .arg(messages.join(QLatin1String("; ")))
               .arg(identical ? QStringLiteral("identical") : QStringLiteral("DIFFERENT"));
    out.flush();

    serial.close();
    waitFor([&] { return !serial.isOpen(); }, 5000);
    sim.terminate();
    sim.waitForFinished(5000);
    return identical ? 0 : 1;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<FrameProtocal>("FrameProtocal");
    qRegisterMetaType<SerialData>("SerialData");
    QTextStream out(stdout);
    const int kilobytes = argc > 1 ? QByteArray(argv[1]).toInt() : 256;

    QByteArray image(kilobytes * 1024, '\0');
    QRandomGenerator random(2024);
    for (char &byte : image)
        byte = char(random.bounded(256));

    out << "upgrade of " << image.size() << " random bytes at " << Baud << " baud (ideal E < 1, line use 1)\n";
    int failures = 0;
    for (int chunkSize : {256, 128})
        failures += runOnce(out, image, chunkSize);
    return failures;
}
