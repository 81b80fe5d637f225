#include "MSerial.h"
#include "PortAccess.h"
#include "PortLock.h"
#include "PtyPort.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

// A port is shared as other serial programs share it: their live lock files are honoured and
// named, a lock of a process that has gone is removed, and an open port is held exclusively,
// against programs that take no lock file and against another open of the same device by
// another path. The tests run as root, which TIOCEXCL does not stop; the flock does.
class TestPortLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lockNames_data();
    void lockNames();
    void foreignLock_data();
    void foreignLock();
    void staleLockIsRemoved();
    void secondOpenerByAnotherPath_data();
    void secondOpenerByAnotherPath();
    void programWithoutLockFile();
    void namesWithUnderscoresDoNotShareALock();
    void fullLineIsWaitedOut();

private:
    struct Outcome
    {
        bool opened = false;
        int code = 0;
        QString text;
    };
    // Opens path with serial and waits for the worker's answer.
    static Outcome open(MSerial &serial, const QString &path);
    QString lockFile(const QString &name) const { return lockDir + QStringLiteral("/LCK..") + name; }
    void writeLock(const QString &file, qint64 pid);
    // A process of our own that lives until cleanup(); with holdDevice, it has the pty open.
    qint64 startHolder(const QString &program, const QStringList &arguments, bool holdDevice);

    QString lockDir;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<PtyPort> pty;
    QList<QProcess *> holders;
    QStringList written;
};

void TestPortLock::initTestCase()
{
    qRegisterMetaType<SerialData>("SerialData");
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    for (const QString &candidate : PortLock::lockDirectories()) {
        const QFileInfo info(candidate);
        if (info.isDir() && info.isWritable()) {
            lockDir = candidate;
            break;
        }
    }
    if (lockDir.isEmpty())
        QSKIP("no lock folder is writable here");
}

void TestPortLock::init()
{
    dir = std::make_unique<QTemporaryDir>();
    pty = std::make_unique<PtyPort>(dir->filePath(QStringLiteral("port")));
    QVERIFY(pty->isValid());
}

void TestPortLock::cleanup()
{
    for (QProcess *holder : qAsConst(holders)) {
        holder->kill();
        holder->waitForFinished(TestEnv::WaitMs);
        delete holder;
    }
    holders.clear();
    for (const QString &file : qAsConst(written))
        QFile::remove(file);
    written.clear();
    pty.reset();
}

TestPortLock::Outcome TestPortLock::open(MSerial &serial, const QString &path)
{
    Outcome outcome;
    QSignalSpy opened(&serial, &MSerial::serialOpen);
    QSignalSpy failed(&serial, &MSerial::serialAsyncError);
    SerialSettings settings;
    settings.portName = path;
    serial.open(settings);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(opened.count() + failed.count() > 0, TestEnv::WaitMs); }();
    outcome.opened = !opened.isEmpty() && serial.isOpen();
    if (!failed.isEmpty()) {
        outcome.code = failed.first().at(0).toInt();
        outcome.text = failed.first().at(1).toString();
    }
    return outcome;
}

void TestPortLock::writeLock(const QString &file, qint64 pid)
{
    QFile lock(file);
    QVERIFY2(lock.open(QIODevice::WriteOnly), qPrintable(file));
    lock.write(QByteArray::number(pid).rightJustified(10, ' ') + '\n');
    written << file;
}

qint64 TestPortLock::startHolder(const QString &program, const QStringList &arguments, bool holdDevice)
{
    auto *process = new QProcess;
    holders << process;
    if (holdDevice)
        process->setStandardInputFile(pty->slave());
    process->start(program, arguments);
    if (!process->waitForStarted(TestEnv::WaitMs))
        return 0;
    return process->processId();
}

void TestPortLock::lockNames_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("name");
    QTest::newRow("adapter") << "/dev/ttyUSB0" << "ttyUSB0";
    QTest::newRow("pseudo-terminal") << "/dev/pts/3" << "pts_3";
    QTest::newRow("underscore in a device name") << "/dev/tty_a" << "tty%5Fa";
    QTest::newRow("outside /dev") << "/a_b/m1" << "_a%5Fb_m1";
    QTest::newRow("outside /dev, the other split") << "/a/b_m1" << "_a_b%5Fm1";
    QTest::newRow("a /dev name is not one outside it") << "/ttyUSB0" << "_ttyUSB0";
    QTest::newRow("percent") << "/dev/x%5Fy" << "x%255Fy";
}

void TestPortLock::lockNames()
{
    QFETCH(QString, device);
    QFETCH(QString, name);
    QCOMPARE(PortLock::lockName(device), name);
}

void TestPortLock::foreignLock_data()
{
    QTest::addColumn<QString>("naming");   // how the other program named its lock
    QTest::addColumn<bool>("holdsDevice"); // whether the lock's process has the port open
    QTest::addColumn<bool>("honoured");
    QTest::newRow("by the device's real path") << "device" << false << true;
    QTest::newRow("by the device's base name, held open") << "base" << true << true;
    QTest::newRow("by the link it was given, held open") << "link" << true << true;
    // A name that other paths share counts only for a process that has this device open.
    QTest::newRow("by a shared name, not held") << "link" << false << false;
}

void TestPortLock::foreignLock()
{
    QFETCH(QString, naming);
    QFETCH(bool, holdsDevice);
    QFETCH(bool, honoured);
    const qint64 pid = startHolder(QStringLiteral("sleep"), {QStringLiteral("600")}, holdsDevice);
    QVERIFY(pid > 0);
    QString name = naming == QLatin1String("device") ? PortLock::lockName(pty->slave())
        : naming == QLatin1String("base")            ? QFileInfo(pty->slave()).fileName()
                                                     : pty->link().mid(1).replace(QLatin1Char('/'), QLatin1Char('_'));
    if (naming == QLatin1String("link"))
        name.prepend(QLatin1Char('_'));
    const QString file = lockFile(name);
    writeLock(file, pid);
    QFile original(file);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray content = original.readAll();
    original.close();

    MSerial serial;
    const Outcome outcome = open(serial, pty->link());
    QCOMPARE(outcome.opened, !honoured);
    if (honoured) {
        QCOMPARE(outcome.code, int(QSerialPort::PermissionError));
        const QString text = PortAccess::openFailure(pty->link(), QSerialPort::SerialPortError(outcome.code), outcome.text);
        QVERIFY2(text.contains(QStringLiteral("sleep")) && text.contains(QString::number(pid)), qPrintable(text));
    }
    // The other program's lock is left as it was, whether or not it counted.
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), content);
    serial.close();
}

void TestPortLock::staleLockIsRemoved()
{
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    QVERIFY(gone.waitForStarted(TestEnv::WaitMs));
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished(TestEnv::WaitMs));
    const QString file = lockFile(PortLock::lockName(pty->slave()));
    writeLock(file, pid);

    MSerial serial;
    const Outcome outcome = open(serial, pty->link());
    QVERIFY2(outcome.opened, qPrintable(outcome.text));
    // The lock is ours now, and goes with the close.
    QFile lock(file);
    QVERIFY(lock.open(QIODevice::ReadOnly));
    QCOMPARE(lock.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
    lock.close();
    serial.close();
    QTRY_VERIFY_WITH_TIMEOUT(!serial.isOpen() && !QFileInfo::exists(file), TestEnv::WaitMs);
}

void TestPortLock::secondOpenerByAnotherPath_data()
{
    QTest::addColumn<bool>("firstByLink");
    QTest::newRow("link, then device") << true;
    QTest::newRow("device, then link") << false;
}

void TestPortLock::secondOpenerByAnotherPath()
{
    QFETCH(bool, firstByLink);
    MSerial first;
    QVERIFY(open(first, firstByLink ? pty->link() : pty->slave()).opened);

    // Another program of ours, by the other path: its lock is found under the device's name.
    QProcess other;
    other.start(TestEnv::binDir() + QStringLiteral("/airlink-cli"),
                {QStringLiteral("--port"), firstByLink ? pty->slave() : pty->link(), QStringLiteral("info")});
    QVERIFY(other.waitForFinished(TestEnv::WaitMs));
    const QString err = QString::fromUtf8(other.readAllStandardError());
    QVERIFY2(other.exitCode() != 0, qPrintable(err));
    QVERIFY2(err.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(err));

    // And a second open in this process.
    MSerial second;
    const Outcome outcome = open(second, firstByLink ? pty->slave() : pty->link());
    QVERIFY(!outcome.opened);
    QCOMPARE(outcome.code, int(QSerialPort::PermissionError));
    QVERIFY(first.isOpen());
}

void TestPortLock::programWithoutLockFile()
{
    // A program that takes no lock file but a flock, in a process that inherited it from the
    // one that took it (the kernel lists that one, which has gone).
    auto *holder = new QProcess;
    holders << holder;
    holder->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<>\"$0\" && flock -x 3 && exec sleep 600"),
                                         pty->slave()});
    QVERIFY(holder->waitForStarted(TestEnv::WaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(PortLock::owner(pty->link()) == holder->processId(), TestEnv::WaitMs);

    MSerial serial;
    const Outcome outcome = open(serial, pty->link());
    QVERIFY(!outcome.opened);
    QCOMPARE(outcome.code, int(QSerialPort::PermissionError));
    const QString text = PortAccess::openFailure(pty->link(), QSerialPort::SerialPortError(outcome.code), outcome.text);
    QVERIFY2(text.contains(QStringLiteral("sleep")) && text.contains(QString::number(holder->processId())), qPrintable(text));

    // Our own open holds its flock just as well.
    holder->kill();
    QVERIFY(holder->waitForFinished(TestEnv::WaitMs));
    QVERIFY(open(serial, pty->link()).opened);
    QCOMPARE(PortLock::owner(pty->slave()), QCoreApplication::applicationPid());
    QProcess blocked;
    blocked.start(QStringLiteral("flock"), {QStringLiteral("-x"), QStringLiteral("-n"), pty->slave(), QStringLiteral("true")});
    QVERIFY(blocked.waitForFinished(TestEnv::WaitMs));
    QVERIFY(blocked.exitCode() != 0);
}

void TestPortLock::namesWithUnderscoresDoNotShareALock()
{
    PtyPort other(dir->filePath(QStringLiteral("other")));
    QVERIFY(other.isValid());
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("a_b")));
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("a")));
    const QString one = dir->filePath(QStringLiteral("a_b/m1"));
    const QString two = dir->filePath(QStringLiteral("a/b_m1"));
    QVERIFY(QFile::link(pty->slave(), one));
    QVERIFY(QFile::link(other.slave(), two));
    MSerial first;
    MSerial second;
    QVERIFY(open(first, one).opened);
    const Outcome outcome = open(second, two);
    QVERIFY2(outcome.opened, qPrintable(outcome.text));
}

void TestPortLock::fullLineIsWaitedOut()
{
    // Nobody reads the other end for a while: the writes meet a full line (EAGAIN), which is
    // waited out; every byte arrives once it is read, and no loss is reported.
    MSerial serial;
    QVERIFY(open(serial, pty->link()).opened);
    QSignalSpy failed(&serial, &MSerial::serialAsyncError);
    QSignalSpy errors(&serial, &MSerial::serialError);
    QByteArray sent;
    for (int i = 0; i < 64; ++i) {
        const QByteArray chunk(4096, char('a' + i % 26));
        sent += chunk;
        serial.write(chunk);
    }
    QByteArray received;
    char buffer[65536];
    const auto drain = [&] {
        for (;;) {
            const ssize_t n = ::read(pty->masterFd(), buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, int(n));
        }
        return received.size() >= sent.size();
    };
    QTest::qWait(TestEnv::QuietMs);
    QVERIFY(::fcntl(pty->masterFd(), F_SETFL, ::fcntl(pty->masterFd(), F_GETFL) | O_NONBLOCK) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(drain(), TestEnv::WaitMs);
    QCOMPARE(received, sent);
    QVERIFY(serial.isOpen());
    QCOMPARE(failed.count(), 0);
    QCOMPARE(errors.count(), 0);
}

QTEST_GUILESS_MAIN(TestPortLock)

#include "tst_PortLock.moc"
