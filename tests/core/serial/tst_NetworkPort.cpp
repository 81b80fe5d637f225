#include "CliProcess.h"
#include "MSerial.h"
#include "PtyPort.h"
#include "SimProcess.h"
#include "TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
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

private:
    // A port of 127.0.0.1 that nothing listens on just now.
    static quint16 freePort();
    // Serves device at a free port as kind ("tcp" or "rfc2217"); the URL, empty on failure.
    QString serve(const QString &kind, const QString &device);
    static bool opened(MSerial &serial, const QString &url, int baud = 115200);

    QTemporaryDir dir;
    std::unique_ptr<QProcess> server;
};

void TestNetworkPort::initTestCase()
{
    qRegisterMetaType<SerialData>("SerialData");
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    QVERIFY(dir.isValid());
}

void TestNetworkPort::cleanup()
{
    if (server) {
        server->kill();
        server->waitForFinished(TestEnv::WaitMs);
        server.reset();
    }
}

quint16 TestNetworkPort::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString TestNetworkPort::serve(const QString &kind, const QString &device)
{
    const quint16 port = freePort();
    if (port == 0)
        return QString();
    server = std::make_unique<QProcess>();
    server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (kind == QLatin1String("tcp")) {
        // fork: the readiness probe below is a client too.
        server->start(QStringLiteral("socat"), {QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork").arg(port),
                                                QStringLiteral("FILE:%1,raw,echo=0").arg(device)});
    } else {
        const QString config = dir.filePath(QStringLiteral("ser2net-%1.yaml").arg(port));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(QStringLiteral("connection: &module\n"
                                  "  accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
                                  "  connector: serialdev,%2,115200n81,local\n")
                       .arg(port)
                       .arg(device)
                       .toUtf8());
        file.close();
        server->start(QStringLiteral("ser2net"), {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("-c"), config});
    }
    if (!server->waitForStarted(TestEnv::WaitMs))
        return QString();
    const bool listening = QTest::qWaitFor(
        [port] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return probe.waitForConnected(TestEnv::QuietMs);
        },
        TestEnv::WaitMs);
    if (!listening)
        return QString();
    return QStringLiteral("%1://127.0.0.1:%2").arg(kind).arg(port);
}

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
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString url = serve(kind, sim.devicePath());
    QVERIFY(!url.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("AIRLINK_PORT"), url);
    const CliProcess::Result info = CliProcess::run({QStringLiteral("info")}, environment);
    QVERIFY2(info.status == 0, qPrintable(info.err));
    QVERIFY(!info.objects.isEmpty());
    QCOMPARE(info.objects.first().value(QStringLiteral("model")).toString(), QStringLiteral("HR17"));
    // --port takes the URL as well.
    const CliProcess::Result again = CliProcess::run({QStringLiteral("--port"), url, QStringLiteral("info")});
    QVERIFY2(again.status == 0, qPrintable(again.err));
}

void TestNetworkPort::bytesPassUnchanged_data()
{
    cliJobs_data();
}

void TestNetworkPort::bytesPassUnchanged()
{
    // Every byte value both ways, 0xFF (Telnet's escape) doubled up among them.
    QFETCH(QString, kind);
    PtyPort pty(dir.filePath(QStringLiteral("pty-%1").arg(kind)));
    QVERIFY(pty.isValid());
    QVERIFY(::fcntl(pty.masterFd(), F_SETFL, ::fcntl(pty.masterFd(), F_GETFL) | O_NONBLOCK) == 0);
    const QString url = serve(kind, pty.slave());
    QVERIFY(!url.isEmpty());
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
                                 if (n > 0)
                                     atModule.append(buffer, int(n));
                                 return atModule.size() >= bytes.size();
                             }()),
                             TestEnv::WaitMs);
    QCOMPARE(atModule, bytes);

    QVERIFY(::write(pty.masterFd(), bytes.constData(), size_t(bytes.size())) == bytes.size());
    QByteArray heard;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 heard.clear();
                                 for (const QList<QVariant> &args : raw) {
                                     const SerialData data = args.at(0).value<SerialData>();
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
    QVERIFY(opened(serial, url, 57600));
    // The server's device is the pty: its line settings are the ones asked for.
    const auto speed = [&] {
        const int fd = ::open(QFile::encodeName(pty.slave()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return speed_t(0);
        termios attributes{};
        const speed_t value = ::tcgetattr(fd, &attributes) == 0 ? ::cfgetospeed(&attributes) : speed_t(0);
        ::close(fd);
        return value;
    };
    QTRY_COMPARE_WITH_TIMEOUT(speed(), speed_t(B57600), TestEnv::WaitMs);
}

void TestNetworkPort::failuresInWords_data()
{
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
        QCOMPARE(failed.first().at(0).toInt(), int(QSerialPort::ResourceError));
        QVERIFY2(text.contains(url), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestNetworkPort)

#include "tst_NetworkPort.moc"
