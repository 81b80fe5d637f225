/*
 * Checks how the process holding a port is found through its lock file, and how a failed open is
 * put into words. Each test gets a new pty, reached by its device name or by a link in a temporary
 * directory. The test process acts as the holder itself, so the process id and name it expects are
 * its own.
 */
#include "PortAccess.h"
#include "PtyPort.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// A failed open is told with what to do about it: who holds a busy port, which group a
// device file belongs to, a device that is gone.
class TestPortAccess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void heldPortNamesItsProcess_data();
    void heldPortNamesItsProcess();
    void staleLockIsNotAHolder();
    void messages_data();
    void messages();

private:
    QScopedPointer<QTemporaryDir> dir;
    QScopedPointer<PtyPort> pty;
};

void TestPortAccess::init()
{
    dir.reset(new QTemporaryDir);
    pty.reset(new PtyPort(dir->filePath(QStringLiteral("port"))));
    QVERIFY(pty->isValid());
}

void TestPortAccess::heldPortNamesItsProcess_data()
{
    QTest::addColumn<bool>("byLink");
    QTest::newRow("opened by its link") << true;
    QTest::newRow("opened by its device") << false;
}

void TestPortAccess::heldPortNamesItsProcess()
{
    QFETCH(bool, byLink);
    const QString opened = byLink ? pty->link() : pty->slave();
    // 0 means that no one holds the port. Checked before the open as well, so that the later
    // result can't come from an older lock.
    QCOMPARE(PortAccess::lockOwner(opened), qint64(0));

    QSerialPort holder(opened);
    QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    QCOMPARE(PortAccess::lockOwner(opened), QCoreApplication::applicationPid());
    // The name is that of this test's executable, so renaming the target means changing it here
    // and below.
    QCOMPARE(PortAccess::processName(QCoreApplication::applicationPid()), QStringLiteral("tst_PortAccess"));

    // A second open fails as the library reports it; the message names this process.
    QSerialPort second(opened);
    QVERIFY(!second.open(QIODevice::ReadWrite));
    const QString text = PortAccess::openFailure(opened, second.error(), second.errorString());
    QVERIFY2(text.contains(QStringLiteral("tst_PortAccess")), qPrintable(text));
    QVERIFY2(text.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(text));
    QVERIFY2(text.contains(opened), qPrintable(text));

    holder.close();
    QCOMPARE(PortAccess::lockOwner(opened), qint64(0));
}

void TestPortAccess::staleLockIsNotAHolder()
{
    // A lock left by a process that has ended does not make the port busy.
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    QVERIFY(gone.waitForStarted());
    // Taken while the process is known, because processId() gives 0 once it has ended.
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    // The lock's name is the path without its first slash and with the others turned into
    // underscores: /tmp/a/port gives LCK..tmp_a_port.
    QString name = pty->link().mid(1);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QFile lock(QStringLiteral("/var/lock/LCK..") + name);
    if (!lock.open(QIODevice::WriteOnly))
        QSKIP("/var/lock is not writable here");
    // The usual form of such locks: the id in decimal, padded on the left to ten characters, and a
    // newline. An id of 4242 gets six spaces in front.
    lock.write(QByteArray::number(pid).rightJustified(10, ' ') + "\n");
    lock.close();
    const qint64 owner = PortAccess::lockOwner(pty->link());
    // Removed before the comparison, because a failed QCOMPARE returns at once and would leave the
    // file in the system's lock directory.
    lock.remove();
    QCOMPARE(owner, qint64(0));
}

void TestPortAccess::messages_data()
{
    QTest::addColumn<QString>("port");          // "slave", "missing"
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("expected");  // parts the message holds
    QTest::newRow("gone") << "missing" << int(QSerialPort::DeviceNotFoundError)
                          << QStringList{QStringLiteral("不存在"), QStringLiteral("No such file")};
    // An error with no advice of its own still has to say what failed and pass on the library's
    // text.
    QTest::newRow("other") << "slave" << int(QSerialPort::UnsupportedOperationError)
                           << QStringList{QStringLiteral("打开串口"), QStringLiteral("No such file")};
    QTest::newRow("a bare name is a device of /dev") << "bare" << int(QSerialPort::DeviceNotFoundError)
                                                     << QStringList{QStringLiteral("/dev/ttyAIRLINKTEST9")};
}

void TestPortAccess::messages()
{
    QFETCH(QString, port);
    QFETCH(int, error);
    QFETCH(QStringList, expected);
    const QString path = port == QLatin1String("slave") ? pty->slave()
        : port == QLatin1String("bare")                  ? QStringLiteral("ttyAIRLINKTEST9")
                                                         : dir->filePath(QStringLiteral("missing"));
    // No port is opened here; the error code and the text are handed in, so errors that are hard
    // to bring about can be checked too.
    const QString text = PortAccess::openFailure(path, QSerialPort::SerialPortError(error), QStringLiteral("No such file"));
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(text));
    // The group named on a permission error is the device file's own.
    QCOMPARE(PortAccess::deviceGroup(pty->slave()), QFileInfo(pty->slave()).group());
    // Without a file there is no group to name, and the result is empty.
    QCOMPARE(PortAccess::deviceGroup(dir->filePath(QStringLiteral("missing"))), QString());
}

QTEST_GUILESS_MAIN(TestPortAccess)

#include "tst_PortAccess.moc"
