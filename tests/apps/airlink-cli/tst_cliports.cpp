/*
 * Starts airlink-cli with a controlled environment and compares exit status, standard output and
 * error text with what a shell user relies on. The slots go through run(), which removes an
 * inherited AIRLINK_PORT before it adds the variables of the test. The port is a simulator where
 * the program has to talk to a module, and a pseudo-terminal where it matters just whether the
 * port can be opened. Each slot and each data row gets a new folder from init(), so files left by
 * one do not reach the next.
 */
#include "CliProcess.h"
#include "PtyPort.h"
#include "SimProcess.h"
#include "TestEnv.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// airlink-cli's habits as a shell tool: its version, help per command, the port from the
// environment, never a port the user did not name, a ports listing, and failed opens that
// say what to do (gone, held by another program, not permitted).
class TestCliPorts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void versionAndHelp_data();
    void versionAndHelp();
    void noPortIsNeverOpened();
    void portFromEnvironment_data();
    void portFromEnvironment();
    void failedOpenSaysWhy_data();
    void failedOpenSaysWhy();
    void portsListsBusyAndFree();
    void permissionDeniedNamesTheGroup();

private:
    using Result = CliProcess::Result;
    Result run(const QStringList &arguments, const QProcessEnvironment &extra = QProcessEnvironment(),
               const QStringList &wrapper = QStringList());
    QScopedPointer<QTemporaryDir> dir;
};

void TestCliPorts::init()
{
    // QtTest calls init() before every slot and every data row. The reset deletes the previous
    // QTemporaryDir, and its folder goes with it.
    dir.reset(new QTemporaryDir);
    TestEnv::useConfigureCopy(*dir);
}

TestCliPorts::Result TestCliPorts::run(const QStringList &arguments, const QProcessEnvironment &extra,
                                       const QStringList &wrapper)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed before the extra variables go in, so a port set in the developer's shell has no
    // effect while a test can still set one of its own.
    env.remove(QStringLiteral("AIRLINK_PORT"));
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    CliProcess cli;
    cli.setEnvironment(env);
    cli.setLauncher(wrapper);
    cli.start(arguments);
    return cli.finish();
}

void TestCliPorts::versionAndHelp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shown");   // on standard output ("" = nothing checked)
    // The macro is a string literal that the compiler joins with its neighbours. This row is
    // compared as a whole, with the newline at the end.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("airlink-cli " AIRLINK_VERSION "\n");
    QTest::newRow("help") << QStringList{"help"} << 0 << QStringLiteral("ports");
    QTest::newRow("help names exit codes") << QStringList{"--help"} << 0 << QStringLiteral("退出码");
    QTest::newRow("help COMMAND") << QStringList{"help", "scan"} << 0 << QStringLiteral("airlink-cli scan [--channels LIST]");
    QTest::newRow("help ports") << QStringList{"help", "ports"} << 0 << QStringLiteral("byId");
    QTest::newRow("help of nothing known") << QStringList{"help", "bogus"} << 2 << QString();
}

void TestCliPorts::versionAndHelp()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, shown);
    const Result result = run(arguments);
    QCOMPARE(result.status, status);
    // The version must match exactly because scripts read it. For the help texts it is enough that
    // the given part occurs.
    if (arguments == QStringList{"--version"})
        QCOMPARE(QString::fromUtf8(result.out), shown);
    else if (!shown.isEmpty())
        QVERIFY2(QString::fromUtf8(result.out).contains(shown), result.out.constData());
    // Applies to "help scan" and "help ports": the output must be the same as that of "scan
    // --help" and "ports --help". The unknown command is left out by its status of 2.
    if (arguments.size() == 2 && status == 0)
        QCOMPARE(result.out, run({arguments.at(1), QStringLiteral("--help")}).out);
}

void TestCliPorts::noPortIsNeverOpened()
{
    // A first run: nothing stored, nothing named. The system's first port is not tried.
    const Result result = run({QStringLiteral("info")});
    QCOMPARE(result.status, 2);
    // The message has to name both ways of giving a port and the command that lists them.
    for (const char *part : {"--port", "AIRLINK_PORT", "airlink-cli ports"})
        QVERIFY2(result.err.contains(QLatin1String(part)), qPrintable(result.err));
    QCOMPARE(result.out, QByteArray());
}

void TestCliPorts::portFromEnvironment_data()
{
    QTest::addColumn<QString>("environment");   // "sim", "missing" or ""
    QTest::addColumn<QString>("option");        // --port: "sim", "missing" or ""
    QTest::addColumn<int>("status");
    QTest::newRow("AIRLINK_PORT alone") << "sim" << "" << 0;
    QTest::newRow("--port wins over AIRLINK_PORT") << "missing" << "sim" << 0;
    // A status of 1 shows that the program does not fall back to the working port in AIRLINK_PORT
    // when the one given with --port cannot be opened.
    QTest::newRow("--port wins, also when it fails") << "sim" << "missing" << 1;
}

void TestCliPorts::portFromEnvironment()
{
    QFETCH(QString, environment);
    QFETCH(QString, option);
    QFETCH(int, status);
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // Any word other than "sim" gives a path in the new folder where nothing exists. An empty
    // option is sorted out before the call, so --port is then not passed at all.
    auto pathOf = [&](const QString &which) {
        return which == QLatin1String("sim") ? sim.portPath() : dir->filePath(QStringLiteral("missing"));
    };
    QProcessEnvironment env;
    env.insert(QStringLiteral("AIRLINK_PORT"), pathOf(environment));
    QStringList arguments;
    if (!option.isEmpty())
        arguments << QStringLiteral("--port") << pathOf(option);
    const Result result = run(arguments << QStringLiteral("info"), env);
    QVERIFY2(result.status == status, qPrintable(result.err));
    // A model in the output shows that the simulator was really reached and not just that the
    // program ended well.
    if (status == 0)
        QVERIFY(QJsonDocument::fromJson(result.out.trimmed()).object().contains(QStringLiteral("model")));
}

void TestCliPorts::failedOpenSaysWhy_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("gone") << false << QStringList{QStringLiteral("不存在"), QStringLiteral("airlink-cli ports")};
    // The test process itself will hold the port, so the message must give this program's name and
    // process number.
    QTest::newRow("held by another program")
        << true << QStringList{QStringLiteral("tst_cliports"), QString::number(QCoreApplication::applicationPid())};
}

void TestCliPorts::failedOpenSaysWhy()
{
    QFETCH(bool, held);
    QFETCH(QStringList, parts);
    PtyPort pty(dir->filePath(QStringLiteral("port")));
    QVERIFY(pty.isValid());
    // Stays closed in the row where the port is gone. When opened, it has to outlive the run, or
    // the port would be free again.
    QSerialPort holder(pty.link());
    if (held)
        QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    const QString port = held ? pty.link() : dir->filePath(QStringLiteral("missing"));
    const Result result = run({QStringLiteral("--port"), port, QStringLiteral("info")});
    QCOMPARE(result.status, 1);
    // A port that cannot be opened must be reported as such and not as a module that did not
    // answer in time.
    QVERIFY2(!result.err.contains(QStringLiteral("超时")), qPrintable(result.err));
    for (const QString &part : parts)
        QVERIFY2(result.err.contains(part), qPrintable(result.err));
}

void TestCliPorts::portsListsBusyAndFree()
{
    PtyPort pty(dir->filePath(QStringLiteral("port")));
    QVERIFY(pty.isValid());
    // Runs the listing anew on each call and returns the entry of the test's port. If the port is
    // not listed the object is empty, and its "busy" is undefined, which equals neither true nor
    // false, so the caller's check fails.
    auto listed = [&]() {
        const Result result = run({QStringLiteral("--port"), pty.link(), QStringLiteral("ports")});
        QJsonObject mine;
        int lines = 0;
        for (const QByteArray &line : result.out.split('\n')) {
            if (line.isEmpty())
                continue;
            ++lines;
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            // QVERIFY2 contains a plain return, which does not compile in a lambda that returns an
            // object. The inner lambda returns nothing and makes room for it. A failure is
            // recorded, but the loop goes on. QCOMPARE below is wrapped for the same reason.
            for (const char *key : {"path", "description", "manufacturer", "vendorId", "productId", "serialNumber",
                                    "byId", "busy"})
                [&] { QVERIFY2(object.contains(QLatin1String(key)), line.constData()); }();
            if (object.value(QStringLiteral("path")).toString() == pty.link())
                mine = object;
        }
        [&] { QCOMPARE(result.status, 0); }();
        return mine;
    };
    QJsonObject free = listed();
    QCOMPARE(free.value(QStringLiteral("busy")), QJsonValue(false));
    // The key is there with a null value, as a pseudo-terminal has no USB vendor.
    QVERIFY(free.value(QStringLiteral("vendorId")).isNull());

    QSerialPort holder(pty.link());
    QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
    QCOMPARE(listed().value(QStringLiteral("busy")), QJsonValue(true));
    // The port is listed again after closing, to show that "busy" follows the holder and does not
    // stick.
    holder.close();
    QCOMPARE(listed().value(QStringLiteral("busy")), QJsonValue(false));

    // A program that takes no lock file but a flock on the device holds it too.
    QProcess flocker;
    // The first argument after the script becomes $0, here the device. The shell opens it as
    // descriptor 3, locks it and then turns into sleep, which inherits the descriptor and with it
    // the lock. Because exec keeps the process number, kill() below ends the very process that
    // holds the lock.
    flocker.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<>\"$0\" && flock -x 3 && exec sleep 600"),
                                         pty.slave()});
    QVERIFY(flocker.waitForStarted(TestEnv::WaitMs));
    // waitForStarted() tells that the shell runs, not that it has the lock yet, so the listing is
    // repeated until the port shows as busy.
    QTRY_COMPARE_WITH_TIMEOUT(listed().value(QStringLiteral("busy")), QJsonValue(true), TestEnv::WaitMs);
    flocker.kill();
    QVERIFY(flocker.waitForFinished(TestEnv::WaitMs));
}

void TestCliPorts::permissionDeniedNamesTheGroup()
{
    // Run as a user who may not open the device: nobody, with no extra groups.
    if (::geteuid() != 0)
        QSKIP("needs root to run airlink-cli as another user");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        QSKIP("setpriv is not installed");
    PtyPort pty(dir->filePath(QStringLiteral("port")));
    QVERIFY(pty.isValid());
    // A serial device as the system sets one up: the dialout group may use it, others not.
    if (const struct group *dialout = ::getgrnam("dialout"))
        QCOMPARE(::chown(QFile::encodeName(pty.slave()).constData(), 0, dialout->gr_gid), 0);
    // Owner and group may read and write, others nothing. User 65534 without extra groups falls
    // under the others, so the open is refused.
    QCOMPARE(::chmod(QFile::encodeName(pty.slave()).constData(), 0660), 0);
    // Created after the change of group, so that group() gives the one airlink-cli will see.
    // Without a dialout group on the system it is whatever the device already had.
    const QFileInfo device(pty.slave());

    // The dropped user needs a user folder it may write.
    QTemporaryDir home(QStringLiteral("/tmp/airlink-nobody-XXXXXX"));
    // Qt's permission flags use one hexadecimal digit each for owner, user, group and others, so
    // this is 0x7777 and not an octal mode. QTemporaryDir makes the folder for its owner alone,
    // which here is root.
    QVERIFY(QFile::setPermissions(home.path(), QFile::Permissions(0x7777)));
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("HOME"), home.path());
    const Result result = run({QStringLiteral("--port"), pty.slave(), QStringLiteral("info")}, env,
                              {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups")});
    // A denial that does not mention the serial port (串口) comes from starting the program, for
    // example from a build folder closed to other users. That says nothing about the port, so the
    // test is skipped.
    if (result.err.contains(QLatin1String("Permission denied")) && !result.err.contains(QStringLiteral("串口")))
        QSKIP("the dropped user cannot run the build's programs here");
    QCOMPARE(result.status, 1);
    // The group is read from the device and not fixed to dialout, so the check also holds on
    // systems that use another one.
    QStringList parts{QStringLiteral("没有权限"), QStringLiteral("“%1”").arg(device.group()), QStringLiteral("udev")};
    // Joining the group is the advice, unless the device is root's alone.
    if (device.group() != QLatin1String("root"))
        parts << QStringLiteral("sudo usermod -aG %1 $USER").arg(device.group()) << QStringLiteral("重新登录");
    else
        QVERIFY2(!result.err.contains(QStringLiteral("usermod")), qPrintable(result.err));
    for (const QString &part : qAsConst(parts))
        QVERIFY2(result.err.contains(part), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestCliPorts)

#include "tst_cliports.moc"
