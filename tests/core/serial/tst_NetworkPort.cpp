/*
 * Runs the command-line client and MSerial against a serial line offered by a server process on
 * the loopback address, with a simulated module or a bare pty at the far end. A test makes the
 * device first, passes it to serve(), and connects to the URL it gets back, through opened() or a
 * client process. The running server is shared state: serve() ends the one before it, and
 * cleanup() ends the last one after each test. Transfers are compared byte for byte, and broken
 * connections by the text and code they are reported with.
 */
#include "CliProcess.h"
#include "MSerial.h"
#include "PtyPort.h"
#include "SimProcess.h"
#include "LoopbackPorts.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// A module behind a network: the line served as raw TCP by socat, or with the serial port
// option (RFC 2217) by ser2net, both on 127.0.0.1 only.
class TestNetworkPort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cliJobs_data();
    void cliJobs();
    void bytesPassUnchanged_data();
    void bytesPassUnchanged();
    void baudRateSetOnTheServersPort();
    void failuresInWords_data();
    void failuresInWords();
    void upgradeResumesAfterTheServerReturns();

private:
    // A port of 127.0.0.1 that nothing listens on just now.
    static quint16 freePort();
    // The same at a given port.
    QString serve(const QString &kind, const QString &device, quint16 port);
    // Serves device at a free port as kind ("tcp" or "rfc2217") for one client at a time, ending
    // the server started before; the URL, empty on failure.
    QString serve(const QString &kind, const QString &device);
    static bool opened(MSerial &serial, const QString &url, int baud = 115200);

    // Holds the pty links, the ser2net configurations and the firmware images of all tests, so
    // file names carry the kind, the port or the test's name to stay apart.
    QTemporaryDir dir;
    QTemporaryDir configure;
    // Null while no server runs. Tests that break the line kill this process directly.
    std::unique_ptr<QProcess> server;
};

void TestNetworkPort::initTestCase()
{
    qRegisterMetaType<SerialData>("SerialData");
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    QVERIFY(dir.isValid());
    QVERIFY(configure.isValid());
    TestEnv::useConfigureCopy(configure);
}

// Called by the test framework after each test and by serve() before a new start; without a server
// it does nothing. Waiting for the end matters, because the next server may need the same device
// or port at once.
void TestNetworkPort::cleanup()
{
    if (server) {
        server->kill();
        server->waitForFinished(TestEnv::WaitMs);
        server.reset();
    }
}

// The port is free at the moment of asking and is not reserved, so it should be used straight
// away. serve() takes 0 as a failure.
quint16 TestNetworkPort::freePort()
{
    return LoopbackPorts::freePort();
}

QString TestNetworkPort::serve(const QString &kind, const QString &device)
{
    return serve(kind, device, freePort());
}

// Returns an empty string if the port is 0, the configuration can't be written, the server doesn't
// start, or it isn't listening within WaitMs. A kind other than "tcp" is served by ser2net.
QString TestNetworkPort::serve(const QString &kind, const QString &device, quint16 port)
{
    if (port == 0)
        return QString();
    cleanup();
    server = std::make_unique<QProcess>();
    // Passes the server's error output on to the test's own, where it helps to explain a failed
    // start.
    server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (kind == QLatin1String("tcp")) {
        // Without the fork option socat takes one connection and exits when it ends, so each
        // further client needs another call of serve(). The raw and echo=0 settings keep the
        // terminal layer from altering or returning bytes.
        server->start(QStringLiteral("socat"), {QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                                                QStringLiteral("FILE:%1,raw,echo=0").arg(device)});
    } else {
        const QString config = dir.filePath(QStringLiteral("ser2net-%1.yaml").arg(port));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // The 115200 here is just the speed the port starts with; a client can change it through
        // RFC 2217, which baudRateSetOnTheServersPort() checks with 57600.
        file.write(QStringLiteral("connection: &module\n"
                                  "  accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
                                  "  connector: serialdev,%2,115200n81,local\n")
                       .arg(port)
                       .arg(device)
                       .toUtf8());
        // Closed before the start, so that the whole text is on disk when ser2net reads it.
        file.close();
        // With -n ser2net stays in the foreground, so the process held in server is the one that
        // serves. kill() and processId() depend on that.
        server->start(QStringLiteral("ser2net"), {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-c"), config});
    }
    if (!server->waitForStarted(TestEnv::WaitMs))
        return QString();
    // Ready once the kernel lists the port as listening: a probing client would be the one
    // client socat serves.
    const bool listening = QTest::qWaitFor([port] { return LoopbackPorts::isListening(port); }, TestEnv::WaitMs);
    if (!listening)
        return QString();
    return QStringLiteral("%1://127.0.0.1:%2").arg(kind).arg(port);
}

// Opens the port and waits for success or an error, whichever comes first, so that a failed open
// doesn't use up the whole WaitMs. Both spies are connected before open() for that reason.
bool TestNetworkPort::opened(MSerial &serial, const QString &url, int baud)
{
    QSignalSpy open(&serial, &MSerial::serialOpen);
    QSignalSpy failed(&serial, &MSerial::serialAsyncError);
    SerialSettings settings;
    settings.portName = url;
    settings.baudRate = baud;
    serial.open(settings);
    if (!QTest::qWaitFor([&] { return !open.isEmpty() || !failed.isEmpty(); }, TestEnv::WaitMs))
        return false;
    if (!failed.isEmpty())
        qWarning() << failed.first();
    // The open signal must name the port exactly as it was given, as a URL.
    return !open.isEmpty() && open.first().at(0).toString() == url;
}

void TestNetworkPort::cliJobs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("raw TCP") << "tcp";
    QTest::newRow("RFC 2217") << "rfc2217";
}

void TestNetworkPort::cliJobs()
{
    QFETCH(QString, kind);
    const QString image = dir.filePath(QStringLiteral("firmware-%1.bin").arg(kind));
    const QString out = dir.filePath(QStringLiteral("received-%1.bin").arg(kind));
    // Fills the image with pseudo-random bytes from a fixed start value, so each run sends the
    // same data and a shifted or repeated chunk shows up in the comparison.
    QByteArray firmware(6000, Qt::Uninitialized);
    quint32 value = 0x12345678u;
    for (char &byte : firmware) {
        // The product wraps at 32 bits, as unsigned arithmetic does. The top byte is taken because
        // the low bits of such a generator repeat after a few steps. The first round gives 0x75.
        value = value * 1664525u + 1013904223u;
        byte = char(value >> 24);
    }
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(firmware);
    // Closing writes out what is still buffered; the client process reads the file by itself.
    file.close();
    SimProcess sim;
    // With chunks of 128 bytes the 6000 bytes take 47 of them, the last one just 112 bytes long,
    // so a short final chunk is covered too.
    QVERIFY2(sim.start({QStringLiteral("--chunk-size"), QStringLiteral("128"), QStringLiteral("--firmware-out"), out}),
             qPrintable(sim.errorText()));
    // Each run is a client of its own; the server serves one at a time.
    const auto run = [&](const QStringList &arguments, bool byEnvironment = false) {
        // A new server for each run, but the same simulator behind it, which is how a value
        // written by one run can be read back by the next.
        const QString url = serve(kind, sim.devicePath());
        if (url.isEmpty())
            return CliProcess::Result();
        if (!byEnvironment)
            return CliProcess::run(QStringList{QStringLiteral("--port"), url} + arguments);
        // Starts from the system's environment, so that the client keeps its search paths and the
        // like, and adds the port as a variable in place of the --port option.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("AIRLINK_PORT"), url);
        return CliProcess::run(arguments, environment);
    };

    const CliProcess::Result info = run({QStringLiteral("info")}, true);
    QVERIFY2(info.status == 0, qPrintable(info.err));
    // value(0) gives an empty object if the client printed none, so the comparison fails instead
    // of the test crashing.
    QCOMPARE(info.objects.value(0).value(QStringLiteral("model")).toString(), QStringLiteral("HR17"));

    const CliProcess::Result set = run({QStringLiteral("set"), QStringLiteral("0x04=net-7")});
    QVERIFY2(set.status == 0, qPrintable(set.err));
    QCOMPARE(set.objects.value(0).value(QStringLiteral("result")).toString(), QStringLiteral("written"));
    const CliProcess::Result get = run({QStringLiteral("get"), QStringLiteral("0x04")});
    QVERIFY2(get.status == 0, qPrintable(get.err));
    QCOMPARE(get.objects.value(0).value(QStringLiteral("values")).toArray().first().toString(), QStringLiteral("net-7"));

    // Telnet's escape byte as a value, both ways.
    const CliProcess::Result setFF = run({QStringLiteral("set"), QStringLiteral("0x0e=ffff")});
    QVERIFY2(setFF.status == 0, qPrintable(setFF.err));
    const CliProcess::Result getFF = run({QStringLiteral("get"), QStringLiteral("0x0e")});
    QVERIFY2(getFF.status == 0, qPrintable(getFF.err));
    QCOMPARE(getFF.objects.value(0).value(QStringLiteral("values")).toArray().first().toString(), QStringLiteral("ff ff"));

    const CliProcess::Result upgrade = run({QStringLiteral("upgrade"), image});
    QVERIFY2(upgrade.status == 0, qPrintable(upgrade.err));
    QCOMPARE(upgrade.objects.value(0).value(QStringLiteral("result")).toString(), QStringLiteral("upgraded"));
    QFile received(out);
    // The simulator is a process of its own and may write the file a little after the client has
    // ended.
    QTRY_VERIFY_WITH_TIMEOUT(received.exists(), TestEnv::WaitMs);
    QVERIFY(received.open(QIODevice::ReadOnly));
    QVERIFY(received.readAll() == firmware);

    const CliProcess::Result found = run({QStringLiteral("search")});
    // The list must not be empty, as first() on the next line requires. The address found here is
    // the target of the link test.
    QVERIFY2(found.status == 0 && !found.objects.isEmpty(), qPrintable(found.err));
    const QString remote = found.objects.first().value(QStringLiteral("shortAddress")).toString();
    const CliProcess::Result link = run({QStringLiteral("linktest"), QStringLiteral("--address"), remote, QStringLiteral("--count"),
                                         QStringLiteral("3"), QStringLiteral("--interval"), QStringLiteral("50")});
    QVERIFY2(link.status == 0, qPrintable(link.err));
    // The count is taken from the last object printed and has to match the three rounds asked for.
    QCOMPARE(link.objects.last().value(QStringLiteral("received")).toInt(), 3);
}

void TestNetworkPort::bytesPassUnchanged_data()
{
    // Same rows as cliJobs(): both kinds of server.
    cliJobs_data();
}

void TestNetworkPort::bytesPassUnchanged()
{
    // Every byte value both ways, 0xFF (Telnet's escape) doubled up among them.
    QFETCH(QString, kind);
    PtyPort pty(dir.filePath(QStringLiteral("pty-%1").arg(kind)));
    QVERIFY(pty.isValid());
    // The master end plays the module. A blocking read() on it would stop the event loop, and with
    // it the port that is to deliver the bytes.
    QVERIFY(::fcntl(pty.masterFd(), F_SETFL, ::fcntl(pty.masterFd(), F_GETFL) | O_NONBLOCK) == 0);
    const QString url = serve(kind, pty.slave());
    QVERIFY(!url.isEmpty());
    // 64 bytes of 0xFF in a row, then each value from 0 to 255 followed by 0xFF (00 ff, 01 ff, up
    // to ff ff): 576 bytes in all.
    QByteArray bytes(64, char(0xFF));
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i)).append(char(0xFF));

    MSerial serial;
    QVERIFY(opened(serial, url));
    QSignalSpy raw(&serial, &MSerial::serialRawData);
    serial.write(bytes);
    QByteArray atModule;
    char buffer[4096];
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 const ssize_t n = ::read(pty.masterFd(), buffer, sizeof buffer);
                                 // No data yet gives -1, which is passed over; the next round
                                 // tries again.
                                 if (n > 0)
                                     atModule.append(buffer, int(n));
                                 return atModule.size() >= bytes.size();
                             }()),
                             TestEnv::WaitMs);
    QCOMPARE(atModule, bytes);

    // The 576 bytes must be accepted in a single call, since there is no loop for a partial write.
    QVERIFY(::write(pty.masterFd(), bytes.constData(), size_t(bytes.size())) == bytes.size());
    QByteArray heard;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 // The spy keeps all its signals, so the text is put together from
                                 // the start in each round; without clear() the bytes would be
                                 // counted twice.
                                 heard.clear();
                                 for (const QList<QVariant> &args : raw) {
                                     const SerialData data = args.at(0).value<SerialData>();
                                     // The raw data signal carries a direction, and just the
                                     // received part is the answer to what the pty sent.
                                     if (data.direction == SerialData::Received)
                                         heard += data.data;
                                 }
                                 return heard.size() >= bytes.size();
                             }()),
                             TestEnv::WaitMs);
    QCOMPARE(heard, bytes);
}

void TestNetworkPort::baudRateSetOnTheServersPort()
{
    PtyPort pty(dir.filePath(QStringLiteral("pty-baud")));
    QVERIFY(pty.isValid());
    const QString url = serve(QStringLiteral("rfc2217"), pty.slave());
    QVERIFY(!url.isEmpty());
    MSerial serial;
    // 57600 differs from the 115200 in the server's configuration, so finding it on the device
    // shows that the client's request got through.
    QVERIFY(opened(serial, url, 57600));
    // The server's device is the pty: its line settings are the ones asked for.
    const auto speed = [&] {
        // O_NOCTTY keeps the pty from becoming the controlling terminal of the test, and
        // O_NONBLOCK keeps open() from waiting for a carrier.
        const int fd = ::open(QFile::encodeName(pty.slave()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return speed_t(0);
        termios attributes{};
        const speed_t value = ::tcgetattr(fd, &attributes) == 0 ? ::cfgetospeed(&attributes) : speed_t(0);
        ::close(fd);
        return value;
    };
    // Polled, because the server applies the speed at some point after the port is reported open.
    // A failed look at the device yields 0, which simply leads to another try.
    QTRY_COMPARE_WITH_TIMEOUT(speed(), speed_t(B57600), TestEnv::WaitMs);
}

void TestNetworkPort::failuresInWords_data()
{
    // The first column selects the way to fail, the second is a part of the message the user gets:
    // the connection was refused, the host was not found, the connection broke off.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("words");
    QTest::newRow("connection refused") << "refused" << "拒绝了连接";
    QTest::newRow("unknown host") << "host" << "找不到主机";
    QTest::newRow("dropped while open") << "dropped" << "连接断开了";
}

void TestNetworkPort::failuresInWords()
{
    QFETCH(QString, failure);
    QFETCH(QString, words);
    PtyPort pty(dir.filePath(QStringLiteral("pty-fail")));
    QVERIFY(pty.isValid());
    QString url;
    // A free port has no listener, so the connection is refused. Names under .invalid are reserved
    // and don't resolve, whatever the network. The third case needs a working server first.
    if (failure == QLatin1String("refused"))
        url = QStringLiteral("tcp://127.0.0.1:%1").arg(freePort());
    else if (failure == QLatin1String("host"))
        url = QStringLiteral("tcp://airlink-test.invalid:4000");
    else
        url = serve(QStringLiteral("rfc2217"), pty.slave());
    QVERIFY(!url.isEmpty());

    MSerial serial;
    QSignalSpy failed(&serial, &MSerial::serialAsyncError);
    SerialSettings settings;
    settings.portName = url;
    if (failure == QLatin1String("dropped")) {
        QVERIFY(opened(serial, url));
        // The port is open at this point, so the error has to come from the running connection and
        // not from open().
        server->kill();
        QVERIFY(server->waitForFinished(TestEnv::WaitMs));
    } else {
        serial.open(settings);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), TestEnv::WaitMs);
    const QString text = failed.first().at(1).toString();
    QVERIFY2(text.contains(words), qPrintable(text));
    QVERIFY(!serial.isOpen());
    if (failure == QLatin1String("dropped")) {
        // The same code QSerialPort uses when a device disappears, so callers can treat a lost
        // server like an unplugged adapter.
        QCOMPARE(failed.first().at(0).toInt(), int(QSerialPort::ResourceError));
        QVERIFY2(text.contains(url), qPrintable(text));
    }
}

void TestNetworkPort::upgradeResumesAfterTheServerReturns()
{
    QByteArray firmware(40000, Qt::Uninitialized);
    quint32 value = 0x9e3779b9u;
    for (char &byte : firmware) {
        value = value * 1664525u + 1013904223u;
        byte = char(value >> 24);
    }
    const QString image = dir.filePath(QStringLiteral("resume.bin"));
    const QString out = dir.filePath(QStringLiteral("resume-received.bin"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(firmware);
    file.close();
    SimProcess sim;
    // The latency slows the transfer down, which leaves time to end the server in the middle of
    // it.
    QVERIFY2(sim.start({QStringLiteral("--latency"), QStringLiteral("5"), QStringLiteral("--firmware-out"), out}),
             qPrintable(sim.errorText()));
    const QString url = serve(QStringLiteral("rfc2217"), sim.devicePath());
    QVERIFY(!url.isEmpty());
    // Kept for the second server, so that it comes back under the same URL.
    const quint16 port = quint16(QUrl(url).port());

    // The server goes away once a part of the image has passed through it.
    CliProcess first;
    // Started without waiting for its end, because the server has to be killed while the upgrade
    // is under way.
    first.start({QStringLiteral("--port"), url, QStringLiteral("upgrade"), image});
    // Reads from Linux's /proc how many bytes the server has handed to write calls so far. The sum
    // covers both directions, so it is a rough sign of progress and not the size of the image
    // sent. The number follows the 6 characters of "wchar:"; if it can't be read, 0 keeps the
    // caller waiting.
    const auto passed = [this] {
        QFile io(QStringLiteral("/proc/%1/io").arg(server->processId()));
        if (!io.open(QIODevice::ReadOnly))
            return qint64(0);
        for (const QByteArray &line : io.readAll().split('\n')) {
            if (line.startsWith("wchar:"))
                return line.mid(6).trimmed().toLongLong();
        }
        return qint64(0);
    };
    // A quarter of 40000 is 10000 bytes: enough for the upgrade to have begun, with much of the
    // image still to come.
    QTRY_VERIFY_WITH_TIMEOUT(passed() > firmware.size() / 4, TestEnv::WaitMs);
    server->kill();
    QVERIFY(server->waitForFinished(TestEnv::WaitMs));
    const CliProcess::Result lost = first.finish();
    QCOMPARE(lost.status, 1);
    QVERIFY2(lost.err.contains(url), qPrintable(lost.err));
    // The simulator must not have written an image yet; if it had, the transfer was over before
    // the server died and the second run would have nothing to resume.
    QVERIFY(!QFile::exists(out));

    // Back at the same address: the next run goes on where the module says.
    QCOMPARE(serve(QStringLiteral("rfc2217"), sim.devicePath(), port), url);
    const CliProcess::Result resumed = CliProcess::run({QStringLiteral("--port"), url, QStringLiteral("upgrade"), image});
    QVERIFY2(resumed.status == 0, qPrintable(resumed.err));
    QCOMPARE(resumed.objects.value(0).value(QStringLiteral("result")).toString(), QStringLiteral("upgraded"));
    QFile received(out);
    QTRY_VERIFY_WITH_TIMEOUT(received.exists(), TestEnv::WaitMs);
    QVERIFY(received.open(QIODevice::ReadOnly));
    // Compares the image as a whole, so a second run that went on at the wrong offset would show
    // as a gap or a repeated part.
    QVERIFY(received.readAll() == firmware);
}

QTEST_GUILESS_MAIN(TestNetworkPort)

#include "tst_NetworkPort.moc"
