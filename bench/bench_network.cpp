// Prints the round trip of one request/reply exchange (command 0x0F) through the serial facade
// against the simulator on its local pty, then through the same pty served on 127.0.0.1 as raw
// TCP (socat) and with RFC 2217 (ser2net, with nodelay and without its character delay, as the
// README sets it up), each with its ratio to the local pty.
// Usage: bench_network [exchanges per run]
#include "BenchSupport.h"
#include "LoopbackPorts.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>


namespace {

constexpr int ReplyTimeoutMs = 2000;

// Median milliseconds of count exchanges after a few to warm up; -1 when the port did not open
// or an exchange was lost.
double exchanges(const QString &port, int count)
{
    MSerial serial;
    bool done = false;
    bool lost = false;
    const FrameProtocol request = FrameProtocol::readRequest(0x0F);
    // Only a frame with the request's command, no address and a kind other than a command ends the
    // exchange. Anything else that arrives meanwhile is ignored.
    QObject::connect(&serial, &MSerial::serialFrame, [&](const FrameProtocol &fp) {
        if (fp.cmd == request.cmd && fp.firstAddress().isEmpty() && fp.kind() != FrameProtocol::KindCommand)
            done = true;
    });
    // Setting both flags ends the current wait at once, stops the loop and turns the result into
    // -1.
    QObject::connect(&serial, &MSerial::serialTimeout, [&] { done = lost = true; });
    QObject::connect(&serial, &MSerial::serialError, [&] { done = lost = true; });
    SerialSettings settings;
    settings.portName = port;
    if (!Bench::openPort(serial, settings, 10000))
        return -1;
    QVector<double> ms;
    // The first five exchanges are sent but not recorded: a count of 200 makes 205 exchanges, of
    // which numbers 5 to 204 enter the median.
    for (int i = 0; i < count + 5 && !lost; ++i) {
        // Cleared before the write, or the previous reply would end this wait immediately.
        done = false;
        QElapsedTimer clock;
        clock.start();
        serial.write(request, ReplyTimeoutMs);
        // Waits longer than the reply timeout, so that the port's own timeout signal can arrive
        // first and mark the exchange as lost.
        Bench::waitFor([&] { return done; }, ReplyTimeoutMs + 5000);
        if (i >= 5)
            ms << clock.nsecsElapsed() / 1e6;
    }
    // The next run reaches the same pty through a server, so the port is given up to 5 s to close
    // before this returns.
    serial.close();
    Bench::waitFor([&] { return !serial.isOpen(); }, 5000);
    return lost ? -1 : Bench::median(ms);
}

// A server of the pty on 127.0.0.1, ended with the run.
struct Server
{
    QProcess process;
    // Runs at the end of each round in main, so the server has let go of the pty and the config
    // file before the next one starts.
    ~Server()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // A started process need not be listening yet, so success also needs the port to be in the
    // listening state within 10 s.
    bool start(const QString &program, const QStringList &arguments, quint16 port)
    {
        process.start(program, arguments);
        if (!process.waitForStarted(5000))
            return false;
        return Bench::waitFor([port] { return LoopbackPorts::isListening(port); }, 10000);
    }
};

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    QTextStream out(stdout);
    const int count = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 200;

    QTemporaryDir dir;
    QProcess sim;
    const QString link = dir.filePath(QStringLiteral("sim"));
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/airlink-sim"), {QStringLiteral("--link"), link});
    if (!sim.waitForStarted(5000) || !Bench::waitFor([&] { return QFileInfo(link).isSymLink(); }, 10000)) {
        out << "the simulator did not start\n";
        return 1;
    }
    // The link is resolved to the pty device behind it, and the servers open that device directly.
    const QString device = QFileInfo(link).canonicalFilePath();
    const double local = exchanges(link, count);
    out << "local pty        p50 " << QString::number(local, 'f', 3) << " ms (reference)\n";

    // Counts the reference as well as the two servers; any failure makes the exit status 1, but
    // the remaining runs still take place.
    int failures = local < 0 ? 1 : 0;
    for (const QString &kind : {QStringLiteral("tcp"), QStringLiteral("rfc2217")}) {
        const quint16 port = LoopbackPorts::freePort();
        Server server;
        bool started = false;
        if (kind == QLatin1String("tcp")) {
            // Without the fork option socat takes a single connection and exits when it ends, so
            // each server is good for one exchanges() call.
            started = server.start(QStringLiteral("socat"),
                                   {QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                                    QStringLiteral("FILE:%1,raw,echo=0").arg(device)},
                                   port);
        } else {
            const QString config = dir.filePath(QStringLiteral("ser2net.yaml"));
            QFile file(config);
            if (file.open(QIODevice::WriteOnly))
                file.write(QStringLiteral("connection: &bench\n  accepter: telnet(rfc2217),tcp(nodelay),127.0.0.1,%1\n"
                                          "  connector: serialdev,%2,115200n81,local\n"
                                          "  options:\n    chardelay: false\n")
                               .arg(port)
                               .arg(device)
                               .toUtf8());
            // Closing writes out the buffered text, which must be on disk before ser2net reads it.
            file.close();
            // With -n ser2net stays in the foreground, so the process held by Server is the one
            // that serves and can be killed.
            started = server.start(QStringLiteral("ser2net"), {QStringLiteral("-n"), QStringLiteral("-d"),
                                                               QStringLiteral("-c"), config},
                                   port);
        }
        // The kind doubles as the URL scheme, and a server that did not start yields -1 just like
        // a lost exchange.
        const double ms = started ? exchanges(QStringLiteral("%1://127.0.0.1:%2").arg(kind).arg(port), count) : -1;
        if (ms < 0) {
            out << kind << ": no figures (server or exchange failed)\n";
            ++failures;
            continue;
        }
        // With 0.5 ms locally and 0.8 ms here the ratio is 1.60; it prints as 0.00 when the local
        // run failed.
        out << QString(kind + QStringLiteral(" loopback")).leftJustified(16) << " p50 " << QString::number(ms, 'f', 3)
            << " ms, " << QString::number(local > 0 ? ms / local : 0.0, 'f', 2) << "x the local pty\n";
    }
    sim.terminate();
    sim.waitForFinished(5000);
    return failures == 0 ? 0 : 1;
}
