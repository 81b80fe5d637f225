// airlink-cli's files: a profile is replaced whole or not at all, files that are not regular
// files are refused at once and left as they are, a settings.ini that is a FIFO never holds a
// command, and monitor stays bounded under a flood.

#include "CliProcess.h"
#include "ModulePeer.h"
#include "PtyPair.h"
#include "SimProcess.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray OldProfile("{\n  \"model\": \"HR17\",\n  \"values\": {\"0x04\": [\"kept\"]}\n}\n");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file type bits of what is at path (links followed), 0 when nothing is there.
unsigned fileType(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

bool hasOutputObject(const CliProcess::Result &result, const QString &key)
{
    for (const QJsonObject &object : result.objects) {
        if (object.contains(key))
            return true;
    }
    return false;
}

// The 0x0F answer of an HR17 that says nothing but its model.
QList<FrameProtocol> hr17Basics(const FrameProtocol &request)
{
    if (request.cmd != 0x0F)
        return {};
    const QByteArray model("HR17");
    const QByteArray data = QByteArray(1, 13) + QByteArray(1, 0) + QByteArray(1, char(model.size())) + model;
    return {ModulePeer::reply(request, FrameProtocol::KindNormalResponse, data)};
}

// Peak resident memory of a running process in kB, -1 when it cannot be read.
qint64 peakMemoryKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

}

class TestCliFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void failedExportKeepsTheProfile_data();
    void failedExportKeepsTheProfile();
    void interruptedExportKeepsTheProfile_data();
    void interruptedExportKeepsTheProfile();
    void nonRegularFilesAreRefused_data();
    void nonRegularFilesAreRefused();
    void exportFolderRefusesANonRegularProfile();
    void settingsFileThatIsNoFile_data();
    void settingsFileThatIsNoFile();
    void monitorFloodStaysBounded();

private:
    // Makes a node of kind ("fifo", "socket", "folder", "device") at path in dir, or names an
    // existing device; the path to use, empty when it cannot be made here.
    QString makeNode(const QString &kind, const QString &path, bool forWriting);

    QTemporaryDir configureCopy;
    // A socket file exists only while bound.
    int socketFd = -1;
};

void TestCliFiles::initTestCase()
{
    QVERIFY(configureCopy.isValid());
    TestEnv::useConfigureCopy(configureCopy);
    QVERIFY(QFile::exists(TestEnv::binDir() + QStringLiteral("/airlink-cli")));
}

void TestCliFiles::failedExportKeepsTheProfile_data()
{
    QTest::addColumn<QStringList>("simArguments");
    // The seed loses a reply after the module has been read once.
    QTest::newRow("replies dropped") << QStringList{QStringLiteral("--drop"), QStringLiteral("0.2"), QStringLiteral("--seed"),
                                                    QStringLiteral("1")};
    QTest::newRow("line dropped half way") << QStringList{QStringLiteral("--disconnect-after"), QStringLiteral("4")};
}

void TestCliFiles::failedExportKeepsTheProfile()
{
    QFETCH(QStringList, simArguments);
    SimProcess sim;
    QVERIFY2(sim.start(simArguments), qPrintable(sim.errorText()));
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile.json"));
    QVERIFY(writeFile(profile, OldProfile));

    const CliProcess::Result result = CliProcess::run({QStringLiteral("--port"), sim.portPath(), QStringLiteral("--timeout"),
                                                       QStringLiteral("300"), QStringLiteral("export"), profile});
    QVERIFY2(result.status == 1, qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("%1未写入").arg(profile)), qPrintable(result.err));
    QVERIFY(!hasOutputObject(result, QStringLiteral("file")));
    QCOMPARE(readFile(profile), OldProfile);
    // No temporary file left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("profile.json")});
    // Each message once.
    const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
}

void TestCliFiles::interruptedExportKeepsTheProfile_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestCliFiles::interruptedExportKeepsTheProfile()
{
    QFETCH(int, signalNumber);
    // The module answers who it is, then nothing: the export is reading when the signal comes.
    ModulePeer module;
    QVERIFY(module.start());
    module.setReplies(hr17Basics);
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("profile.json"));
    QVERIFY(writeFile(profile, OldProfile));

    CliProcess cli;
    cli.start({QStringLiteral("--port"), module.port(), QStringLiteral("--timeout"), QStringLiteral("10000"),
               QStringLiteral("export"), profile});
    const auto reading = [&module] {
        const QList<int> commands = module.requestCommands();
        return std::any_of(commands.begin(), commands.end(), [](int cmd) { return cmd != 0x0F; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(reading(), TestEnv::WaitMs);
    cli.sendSignal(signalNumber);
    const CliProcess::Result result = cli.finish();
    QVERIFY2(result.status == 128 + signalNumber, qPrintable(result.err));
    QVERIFY(!hasOutputObject(result, QStringLiteral("file")));
    QCOMPARE(readFile(profile), OldProfile);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("profile.json")});
}

QString TestCliFiles::makeNode(const QString &kind, const QString &path, bool forWriting)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0600) == 0 ? path : QString();
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path) ? path : QString();
    if (kind == QLatin1String("socket")) {
        if (socketFd >= 0)
            ::close(socketFd);
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (socketFd < 0 || name.size() >= int(sizeof address.sun_path))
            return QString();
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        return ::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? path : QString();
    }
    // A device: reading /dev/null harms nothing. One to write to is the system's own only where
    // this user could never replace it; root gets a node of its own (the numbers of /dev/full).
    if (!forWriting)
        return QStringLiteral("/dev/null");
    if (::geteuid() != 0)
        return QStringLiteral("/dev/full");
    return ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 7)) == 0 ? path : QString();
}

void TestCliFiles::nonRegularFilesAreRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    for (const char *kind : {"fifo", "device", "socket", "folder"}) {
        const QString k = QString::fromLatin1(kind);
        const QString said = k == QLatin1String("fifo") ? QStringLiteral("命名管道")
            : k == QLatin1String("device")             ? QStringLiteral("设备")
            : k == QLatin1String("socket")             ? QStringLiteral("套接字")
                                                       : QStringLiteral("文件夹");
        QTest::newRow(qPrintable(QStringLiteral("export to a %1").arg(k))) << "export" << k << said;
        QTest::newRow(qPrintable(QStringLiteral("import from a %1").arg(k))) << "import" << k << said;
    }
    QTest::newRow("firmware image a fifo") << "upgrade" << "fifo" << "不是个文件";
    QTest::newRow("firmware image a device") << "upgrade" << "device" << "不是个文件";
    QTest::newRow("ports from a fifo") << "ports-from" << "fifo" << "命名管道";
    QTest::newRow("ports from a device") << "ports-from" << "device" << "设备";
}

void TestCliFiles::nonRegularFilesAreRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QTemporaryDir dir;
    const QString path = makeNode(kind, dir.filePath(QStringLiteral("node")), command == QLatin1String("export"));
    if (path.isEmpty())
        QSKIP("this kind of file cannot be made here");
    const unsigned type = fileType(path);
    QVERIFY(type != 0 && type != S_IFREG);

    QStringList arguments{QStringLiteral("--port"), sim.portPath()};
    if (command == QLatin1String("ports-from"))
        arguments = QStringList{QStringLiteral("--ports-from"), path, QStringLiteral("info")};
    else
        arguments << command << path;
    // A FIFO without a writer must not hold the program: a hang ends at the bound as a failure.
    const CliProcess::Result result = CliProcess::run(arguments);
    QVERIFY2(result.status == 2, qPrintable(result.err));
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(!hasOutputObject(result, QStringLiteral("file")));
    QCOMPARE(fileType(path), type);
    if (socketFd >= 0) {
        ::close(socketFd);
        socketFd = -1;
    }
}

void TestCliFiles::exportFolderRefusesANonRegularProfile()
{
    // With several ports each profile is a file of the folder; one of them is a FIFO. The
    // ports need not exist: the targets are looked at before any port is opened.
    QTemporaryDir dir;
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("a.json"))).constData(), 0600) == 0);
    const CliProcess::Result result = CliProcess::run({QStringLiteral("--port"), dir.filePath(QStringLiteral("none/a")),
                                                       QStringLiteral("--port"), dir.filePath(QStringLiteral("none/b")),
                                                       QStringLiteral("export"), dir.path()});
    QVERIFY2(result.status == 2, qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("命名管道")), qPrintable(result.err));
    QCOMPARE(fileType(dir.filePath(QStringLiteral("a.json"))), unsigned(S_IFIFO));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("b.json"))));
}

void TestCliFiles::settingsFileThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("folder") << "folder";
}

void TestCliFiles::settingsFileThatIsNoFile()
{
    QFETCH(QString, kind);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QTemporaryDir home;
    const QString folder = TestEnv::useUserFolder(home);
    QVERIFY(QDir().mkpath(folder));
    const QString settings = folder + QStringLiteral("/settings.ini");
    QVERIFY(!makeNode(kind, settings, true).isEmpty());
    const unsigned type = fileType(settings);

    // Every command reads it; none waits on it.
    const CliProcess::Result info = CliProcess::run({QStringLiteral("--port"), sim.portPath(), QStringLiteral("info")});
    const CliProcess::Result get = CliProcess::run({QStringLiteral("--port"), sim.portPath(), QStringLiteral("get"),
                                                    QStringLiteral("0x04")});
    TestEnv::useConfigureCopy(configureCopy);
    for (const CliProcess::Result &result : {info, get}) {
        QVERIFY2(result.status == 2, qPrintable(result.err));
        QVERIFY2(result.err.contains(settings), qPrintable(result.err));
    }
    QCOMPARE(fileType(settings), type);
}

void TestCliFiles::monitorFloodStaysBounded()
{
    // The far end sends active reports as fast as the line takes them, for the whole run.
    PtyPair pair;
    QVERIFY(pair.start());
    QVERIFY(pair.openPeer());
    const QByteArray frame = QByteArray::fromHex("7e0000000b000c200102030405060708" "00d9");
    QByteArray burst;
    while (burst.size() < 256 * 1024)
        burst += frame;
    QTimer feeder;
    feeder.setInterval(1);
    int bursts = 0;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (pair.peer().bytesToWrite() < burst.size()) {
            pair.peer().write(burst);
            ++bursts;
        }
    });
    CliProcess cli;
    cli.start({QStringLiteral("--port"), pair.portA(), QStringLiteral("monitor"), QStringLiteral("--seconds"),
               QStringLiteral("3")});
    feeder.start();
    qint64 peakKb = 0;
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, [&] { peakKb = qMax(peakKb, peakMemoryKb(cli.pid())); });
    watch.start();
    // Bounds only a run that does not end on time.
    const CliProcess::Result result = cli.finish(3000 + TestEnv::WaitMs);
    feeder.stop();
    watch.stop();
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QVERIFY2(bursts > 8, qPrintable(QStringLiteral("only %1 bursts sent").arg(bursts)));
    QVERIFY(!result.objects.isEmpty());
    // Generous: the program itself takes some tens of MB; an unbounded backlog grows by
    // hundreds within the run.
    QVERIFY2(peakKb > 0 && peakKb < 160 * 1024, qPrintable(QStringLiteral("peak %1 kB").arg(peakKb)));
}

QTEST_GUILESS_MAIN(TestCliFiles)

#include "tst_clifiles.moc"
