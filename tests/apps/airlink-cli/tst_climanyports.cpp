/*
 * Runs airlink-cli as a separate process over several simulated modules and checks its exit
 * status, its JSON lines and its messages. The slots start the simulators first, build the
 * argument list from their port paths, let the program finish and then sort its output by port:
 * the command's own lines, a closing line that carries "done", and a summary as the last line of
 * all. The interrupt test plays the modules inside the test process and sends its signal while the
 * program is still running. A copy of the configure folder is set up once, before the other slots,
 * and shared by them.
 */
#include "CliProcess.h"
#include "SimProcess.h"
#include "TestEnv.h"
#include "UpgradePeer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

// airlink-cli over several simulated modules at once, as a production bench runs it.
class TestCliManyPorts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneFailingPortLeavesTheOthers_data();
    void oneFailingPortLeavesTheOthers();
    void portsByGlobAndList_data();
    void portsByGlobAndList();
    void interruptEndsEveryPort();
    void badUsage_data();
    void badUsage();

private:
    // Adds lookups by port to a finished run, because lines of different ports may come mixed. It
    // has no data and no constructor of its own, which keeps it an aggregate that run() can fill
    // from the base result in braces.
    struct Result : CliProcess::Result {
        // The lines of one port, the closing line of each port, the summary.
        QList<QJsonObject> of(const QString &port) const;
        QJsonObject end(const QString &port) const;
        // The summary is taken to be the last object printed. After a run without output the index
        // is -1, for which value() gives an empty object where at() would assert, so a test then
        // fails on the missing keys.
        QJsonObject summary() const { return objects.value(objects.size() - 1); }
    };
    static Result run(const QStringList &arguments);
    static QByteArray image(int size, quint32 seed);
    static bool writeFile(const QString &path, const QByteArray &bytes);
    // Starts count simulators with the same arguments.
    static bool startSims(std::vector<std::unique_ptr<SimProcess>> &sims, int count, const QStringList &args);
    // A member and not a local of initTestCase(), because QTemporaryDir removes its folder when it
    // is destroyed and the later slots still run on this copy.
    QTemporaryDir configureCopy;
};

void TestCliManyPorts::initTestCase()
{
    QVERIFY(configureCopy.isValid());
    TestEnv::useConfigureCopy(configureCopy);
}

// Leaves out the closing line, which has both "port" and "done", so the size of the list is the
// number of lines the command itself printed for that port. The order of the output is kept.
QList<QJsonObject> TestCliManyPorts::Result::of(const QString &port) const
{
    QList<QJsonObject> lines;
    for (const QJsonObject &object : objects) {
        if (object.value(QStringLiteral("port")).toString() == port && !object.contains(QStringLiteral("done")))
            lines << object;
    }
    return lines;
}

// Gives an empty object when the port has no closing line. Its "done" then reads as an empty
// string, which matches neither "ok" nor "failed", so the comparison in the caller fails.
QJsonObject TestCliManyPorts::Result::end(const QString &port) const
{
    for (const QJsonObject &object : objects) {
        if (object.value(QStringLiteral("port")).toString() == port && object.contains(QStringLiteral("done")))
            return object;
    }
    return QJsonObject();
}

TestCliManyPorts::Result TestCliManyPorts::run(const QStringList &arguments)
{
    return Result{CliProcess::run(arguments)};
}

// Fills the image from a linear congruential generator, so the same size and seed give the same
// bytes on every run and a received file can be compared with it. The product wraps at 32 bits,
// which quint32 defines. The top byte is used because the low bits of such a generator repeat
// after a short period. With seed 7 the first value is 7724619060, which wraps to 3429651764, and
// its top byte is 0xCC.
QByteArray TestCliManyPorts::image(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 value = seed;
    for (char &byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = char(value >> 24);
    }
    return bytes;
}

// The size comparison turns a short write into a failure. The file is flushed and closed as the
// QFile goes out of scope, so the content is complete before airlink-cli is started on it.
bool TestCliManyPorts::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Stops at the first simulator that does not start and prints its error, since the caller sees
// just a bool. Those already started stay in sims, which owns them. They are held by pointer, so
// the vector can grow without moving a running one.
bool TestCliManyPorts::startSims(std::vector<std::unique_ptr<SimProcess>> &sims, int count, const QStringList &args)
{
    for (int i = 0; i < count; ++i) {
        sims.push_back(std::make_unique<SimProcess>());
        if (!sims.back()->start(args)) {
            qWarning("%s", qPrintable(sims.back()->errorText()));
            return false;
        }
    }
    return true;
}

void TestCliManyPorts::oneFailingPortLeavesTheOthers_data()
{
    QTest::addColumn<QString>("command");
    // An empty failure means that every port succeeds. Any other text names the fault that the
    // test applies to the last module, and with it the expected exit status changes from 0 to 1.
    QTest::addColumn<QString>("failure");
    QTest::newRow("upgrade, all succeed") << QStringLiteral("upgrade") << QString();
    // The last module closes its line part way: after its 0x0F read and the start and two
    // chunks of an upgrade, or after the reads of an import.
    QTest::newRow("upgrade, one line lost") << QStringLiteral("upgrade") << QStringLiteral("line lost");
    // Another program holds the last port.
    QTest::newRow("upgrade, one port busy") << QStringLiteral("upgrade") << QStringLiteral("busy");
    QTest::newRow("import, all succeed") << QStringLiteral("import") << QString();
    QTest::newRow("import, one line lost") << QStringLiteral("import") << QStringLiteral("line lost");
    // The last module is gone before the run.
    QTest::newRow("import, one port unplugged") << QStringLiteral("import") << QStringLiteral("unplugged");
}

// Runs one command over three simulators, of which the last may be spoiled, and checks that the
// others finish as if nothing had happened. The result is checked at each level: exit status,
// closing line, command lines, standard error and summary. For an import the surviving modules are
// then read back.
void TestCliManyPorts::oneFailingPortLeavesTheOthers()
{
    QFETCH(QString, command);
    QFETCH(QString, failure);
    const bool lastFails = !failure.isEmpty();
    constexpr int Modules = 3;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<SimProcess>> sims;
    QStringList received;
    QStringList args{QStringLiteral("--timeout"), QStringLiteral("1000")};
    for (int i = 0; i < Modules; ++i)
        received << dir.filePath(QStringLiteral("received%1.bin").arg(i));
    // Each simulator writes what it received to a file of its own.
    for (int i = 0; i < Modules; ++i) {
        sims.push_back(std::make_unique<SimProcess>());
        QStringList extra{QStringLiteral("--chunk-size"), QStringLiteral("128")};
        if (command == QLatin1String("upgrade"))
            extra << QStringLiteral("--firmware-out") << received.at(i);
        // The count of 4 covers the requests of an upgrade listed with the rows: one read, the
        // start and two chunks. The option goes to the last simulator alone, so the first two have
        // no fault of their own.
        if (failure == QLatin1String("line lost") && i == Modules - 1)
            extra << QStringLiteral("--disconnect-after") << QStringLiteral("4");
        QVERIFY2(sims.back()->start(extra), qPrintable(sims.back()->errorText()));
        args << QStringLiteral("--port") << sims.back()->portPath();
    }
    // Constructed for each row but opened just for the busy one. It has to stay in scope across
    // the run below, because closing the port would release it and let airlink-cli open it.
    QSerialPort holder(sims.back()->portPath());
    if (failure == QLatin1String("busy"))
        QVERIFY(holder.open(QIODevice::ReadWrite));
    // Kept before stop(), so that the checks on the output do not depend on what the simulator
    // object reports once its process has ended.
    const QString lastPort = sims.back()->portPath();
    if (failure == QLatin1String("unplugged"))
        sims.back()->stop();
    // With a chunk size of 128 the 3000 bytes take 24 chunks: 23 full ones make 2944 bytes and the
    // last carries 56. A line that closes after two chunks is therefore lost well inside the
    // transfer.
    const QByteArray firmware = image(3000, 7);
    const QString input = dir.filePath(QStringLiteral("input"));
    if (command == QLatin1String("upgrade"))
        QVERIFY(writeFile(input, firmware));
    else
        QVERIFY(writeFile(input, R"({"model":"HR17","values":{"0x04":["benched"],"0x31":["7"]}})"));

    const Result result = run(args + QStringList{command, input});
    // One failing port is enough to turn the status of the whole run into 1, even though the other
    // two succeeded.
    QVERIFY2(result.status == (lastFails ? 1 : 0), qPrintable(result.err));
    for (int i = 0; i < Modules; ++i) {
        const bool fails = lastFails && i == Modules - 1;
        const QString port = fails ? lastPort : sims.at(size_t(i))->portPath();
        const QJsonObject end = result.end(port);
        QCOMPARE(end.value(QStringLiteral("done")).toString(), fails ? QStringLiteral("failed") : QStringLiteral("ok"));
        QCOMPARE(end.value(QStringLiteral("status")).toInt(), fails ? 1 : 0);
        // The "error" key must be there exactly when the port failed, so a successful port may not
        // carry even an empty one.
        QCOMPARE(end.contains(QStringLiteral("error")), fails);
        // The closing line gives the cause: here, who holds the port.
        if (fails && failure == QLatin1String("busy"))
            QVERIFY2(end.value(QStringLiteral("error")).toString().contains(QStringLiteral("tst_climanyports")),
                     qPrintable(end.value(QStringLiteral("error")).toString()));
        const QList<QJsonObject> lines = result.of(port);
        if (command == QLatin1String("upgrade")) {
            // A port that never opened has no upgrade line; one that lost its line says "failed".
            QCOMPARE(lines.size(), fails && failure == QLatin1String("busy") ? 0 : 1);
            // The list is empty for the busy port, where last() would assert.
            if (!lines.isEmpty())
                QCOMPARE(lines.last().value(QStringLiteral("result")).toString(),
                         fails ? QStringLiteral("failed") : QStringLiteral("upgraded"));
            if (!fails) {
                QFile file(received.at(i));
                // The simulator is a process of its own and may create its file after airlink-cli
                // has ended, so the existence is polled and not checked once.
                QTRY_VERIFY(file.exists());
                QVERIFY(file.open(QIODevice::ReadOnly));
                QVERIFY(file.readAll() == firmware);
            }
        } else if (!fails) {
            // Two lines, because the imported profile sets two commands, 0x04 and 0x31. The count
            // is not checked for a failing port.
            QCOMPARE(lines.size(), 2);
            for (const QJsonObject &line : lines)
                QCOMPARE(line.value(QStringLiteral("result")).toString(), QStringLiteral("written"));
        }
        // The comparison works both ways: standard error must name the port that failed and must
        // not mention one that succeeded.
        QVERIFY2(result.err.contains(port) == fails, qPrintable(result.err));
    }
    const QJsonObject summary = result.summary();
    QCOMPARE(summary.value(QStringLiteral("summary")).toString(), QStringLiteral("ports"));
    QCOMPARE(summary.value(QStringLiteral("ports")).toInt(), Modules);
    QCOMPARE(summary.value(QStringLiteral("succeeded")).toInt(), lastFails ? Modules - 1 : Modules);
    QCOMPARE(summary.value(QStringLiteral("failed")).toInt(), lastFails ? 1 : 0);
    // The summary also lists the failed ports by path. With one of three lost it reads 2
    // succeeded, 1 failed and a list of one entry.
    const QJsonArray failed = summary.value(QStringLiteral("failedPorts")).toArray();
    QCOMPARE(failed.size(), lastFails ? 1 : 0);
    if (lastFails)
        QCOMPARE(failed.at(0).toString(), lastPort);

    if (command == QLatin1String("import")) {
        // What the modules that succeeded hold now, read over all of them at once.
        QStringList good;
        // Leaves out the last module when it failed. Its line is gone, and naming it would make
        // this second run end with status 1 as well.
        for (int i = 0; i < Modules - (lastFails ? 1 : 0); ++i)
            good << QStringLiteral("--port") << sims.at(size_t(i))->portPath();
        const Result check = run(good + QStringList{QStringLiteral("get"), QStringLiteral("0x04")});
        QCOMPARE(check.status, 0);
        // The list holds option and path in pairs, so three modules make six entries, size() / 2
        // is 3 and the paths sit at 1, 3 and 5.
        for (int i = 0; i < good.size() / 2; ++i) {
            const QList<QJsonObject> lines = check.of(good.at(2 * i + 1));
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines.first().value(QStringLiteral("values")).toArray().at(0).toString(), QStringLiteral("benched"));
        }
    }
}

void TestCliManyPorts::portsByGlobAndList_data()
{
    // The test takes this text apart: it starts with "glob" or "list" or is exactly "paths", and
    // an ending of "duplicate" or "jobs" adds one more option. A new row has to keep to that form,
    // or no port is named at all.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("commandArgs");
    QTest::newRow("glob, info") << QStringLiteral("glob") << QStringList{QStringLiteral("info")};
    // The same module named twice (a link and its target) runs once.
    QTest::newRow("glob and a duplicate") << QStringLiteral("glob+duplicate") << QStringList{QStringLiteral("info")};
    QTest::newRow("list file, get") << QStringLiteral("list")
                                    << QStringList{QStringLiteral("get"), QStringLiteral("0x04"), QStringLiteral("0x31")};
    // One at a time: each port's lines come together.
    QTest::newRow("list file, one job") << QStringLiteral("list+jobs")
                                        << QStringList{QStringLiteral("get"), QStringLiteral("0x04"), QStringLiteral("0x31")};
    QTest::newRow("glob, export into a folder") << QStringLiteral("glob") << QStringList{QStringLiteral("export")};
    // Ports of one name in different folders: each profile is named after its whole path.
    QTest::newRow("same names, export into a folder") << QStringLiteral("paths") << QStringList{QStringLiteral("export")};
}

// Names the same three modules in different ways and expects the same outcome each time: three
// ports, all succeeded, each reported under the name it was given by. The lists links, named and
// profiles run in step, so index i means the same module in each of them.
void TestCliManyPorts::portsByGlobAndList()
{
    QFETCH(QString, how);
    QFETCH(QStringList, commandArgs);
    constexpr int Modules = 3;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<SimProcess>> sims;
    QVERIFY(startSims(sims, Modules, {}));
    // A bench's adapters: links with a common prefix in one folder, and one that is not a module.
    QStringList links;
    for (int i = 0; i < Modules; ++i) {
        links << dir.filePath(QStringLiteral("bench-%1").arg(i));
        // The output is expected to show the link and not the device it points to, which is why
        // the names to look for start out as these links.
        QVERIFY(QFile::link(sims.at(size_t(i))->portPath(), links.last()));
    }
    QVERIFY(writeFile(dir.filePath(QStringLiteral("other")), "not a port"));
    QStringList args;
    if (how.startsWith(QLatin1String("glob")))
        args << QStringLiteral("--port") << dir.filePath(QStringLiteral("bench-*"));
    // The first module is now named twice, as the link bench-0 through the glob and by its own
    // path. The summary must still count three ports, and the checks look for the link, so the
    // name given first is the one that stays.
    if (how == QLatin1String("glob+duplicate"))
        args << QStringLiteral("--port") << sims.front()->portPath();
    // The names the output gives the ports, and each one's profile file.
    QStringList named = links;
    QStringList profiles;
    for (int i = 0; i < Modules; ++i)
        profiles << QStringLiteral("bench-%1.json").arg(i);
    // Both lists are refilled in the order of sims, which keeps them in step with the arguments.
    if (how == QLatin1String("paths")) {
        named.clear();
        profiles.clear();
        for (const auto &sim : sims) {
            named << sim->portPath();
            args << QStringLiteral("--port") << sim->portPath();
            // The leading slash is dropped and the others become underscores, so that /dev/pts/5,
            // for example, is expected as dev_pts_5.json. The last part of the path alone could be
            // the same for two ports.
            profiles << sim->portPath().mid(1).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".json");
        }
    }
    if (how.startsWith(QLatin1String("list"))) {
        const QString list = dir.filePath(QStringLiteral("ports.txt"));
        // Besides the three paths the list has a comment, a blank line and a path with spaces on
        // both sides. The program has to skip the first two and trim the third to arrive at three
        // ports. The arg() with several arguments replaces its markers in one pass, so a percent
        // sign in a path does no harm.
        QVERIFY(writeFile(list, QStringLiteral("# the bench\n\n%1\n  %2  \n%3\n").arg(links.at(0), links.at(1), links.at(2)).toUtf8()));
        args << QStringLiteral("--ports-from") << list;
    }
    if (how.endsWith(QLatin1String("jobs")))
        args << QStringLiteral("--jobs") << QStringLiteral("1");
    // The folder is not created here. The profiles are opened in it after the run, so the program
    // has to make it.
    const QString folder = dir.filePath(QStringLiteral("profiles"));
    if (commandArgs.first() == QLatin1String("export"))
        commandArgs << folder;

    const Result result = run(args + commandArgs);
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QCOMPARE(result.summary().value(QStringLiteral("ports")).toInt(), Modules);
    QCOMPARE(result.summary().value(QStringLiteral("succeeded")).toInt(), Modules);
    for (int i = 0; i < Modules; ++i) {
        const QList<QJsonObject> lines = result.of(named.at(i));
        QCOMPARE(result.end(named.at(i)).value(QStringLiteral("done")).toString(), QStringLiteral("ok"));
        if (commandArgs.first() == QLatin1String("info")) {
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines.first().value(QStringLiteral("model")).toString(), QStringLiteral("HR17"));
        } else if (commandArgs.first() == QLatin1String("get")) {
            // One line for each command asked for, 0x04 and 0x31.
            QCOMPARE(lines.size(), 2);
        } else {
            QFile profile(QDir(folder).filePath(profiles.at(i)));
            QVERIFY2(profile.open(QIODevice::ReadOnly), qPrintable(profile.fileName()));
            QCOMPARE(QJsonDocument::fromJson(profile.readAll()).object().value(QStringLiteral("model")).toString(),
                     QStringLiteral("HR17"));
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines.first().value(QStringLiteral("file")).toString(), profile.fileName());
        }
    }
    // Every line but the summary names its port: the modules' lines and one closing line each.
    int withPort = 0;
    // Each match adds 1. For info over three modules that is three result lines and three closing
    // lines, 6 of the 7 objects, and the one left over is the summary.
    for (const QJsonObject &object : result.objects)
        withPort += named.contains(object.value(QStringLiteral("port")).toString());
    QCOMPARE(withPort, result.objects.size() - 1);
    if (how.endsWith(QLatin1String("jobs"))) {
        // Neighbouring lines of the same port count once, so the list grows when the port changes.
        // Three blocks give three entries, while a line of the first port after one of the second
        // would add a fourth. The summary has no port and is passed over.
        QStringList order;
        for (const QJsonObject &object : result.objects) {
            const QString port = object.value(QStringLiteral("port")).toString();
            if (!port.isEmpty() && (order.isEmpty() || order.last() != port))
                order << port;
        }
        QCOMPARE(order.size(), Modules);
    }
}

void TestCliManyPorts::interruptEndsEveryPort()
{
    // Modules played by the test that stop answering chunks after the second, so every
    // upgrade is waiting when Ctrl-C comes.
    constexpr int Modules = 3;
    std::vector<std::unique_ptr<UpgradePeer>> modules;
    QStringList args{QStringLiteral("--timeout"), QStringLiteral("3000")};
    for (int i = 0; i < Modules; ++i) {
        modules.push_back(std::make_unique<UpgradePeer>());
        // The lambda keeps a plain pointer to the peer that stores it. This holds because the peer
        // lives on the heap, where its address stays the same when the vector grows.
        UpgradePeer *peer = modules.back().get();
        QVERIFY(peer->start());
        peer->answer = [peer](const FrameProtocol &request) {
            if (request.cmd == 0x0F) {
                const QByteArray model("HR17");
                // One byte of value 13, the length of the name as two bytes with the high one
                // first, then the name: 0D 00 04 and the letters HR17.
                const QByteArray data = QByteArray(1, 13) + toBigEndian16(model.size()) + model;
                return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindNormalResponse, data)};
            }
            // The first two bytes of a chunk request are its number, counted from 0. Chunks 0 and
            // 1 go on to the usual reply, and from number 2 on the empty list leaves the request
            // without an answer.
            if (request.cmd == 0x1D && fromBigEndian16(request.data.left(2)) >= 2)
                return QList<FrameProtocol>();
            return peer->moduleReply(request);
        };
        args << QStringLiteral("--port") << peer->programSide();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("firmware.bin"));
    QVERIFY(writeFile(path, image(4000, 3)));

    // Started and finished in separate steps, unlike run(), because the signal has to be sent in
    // between.
    CliProcess cli;
    cli.start(args + QStringList{QStringLiteral("upgrade"), path});
    // The third 0x1D request is the first one left unanswered, so once each module has seen three,
    // every port is in the middle of its transfer. An earlier signal could meet a port that has
    // not begun, and then no 0x1E would be due. The test is for at least three, so a repeated
    // request does no harm.
    for (const auto &module : modules)
        QTRY_VERIFY_WITH_TIMEOUT(module->commands().count(0x1D) >= 3, TestEnv::WaitMs);
    cli.sendSignal(SIGINT);
    const CliProcess::Result result = cli.finish();
    // The shell's convention for a program ended by a signal: 128 plus 2 for SIGINT gives 130.
    QCOMPARE(result.status, 128 + SIGINT);
    // Each module was told to end the transfer, once.
    for (const auto &module : modules) {
        // Ending the transfer must be the last thing sent to the module, with a single data byte
        // of 3, and it must not be repeated.
        QCOMPARE(module->commands().last(), 0x1E);
        QCOMPARE(module->requests.last().data, QByteArray(1, 3));
        QCOMPARE(module->commands().count(0x1E), 1);
    }
    QList<QJsonObject> objects;
    for (const QByteArray &line : result.out.split('\n')) {
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    }
    // Each port gives one result line and one closing line, and the summary comes on top: 2 * 3 +
    // 1 = 7.
    QCOMPARE(objects.size(), 2 * Modules + 1);
    int interrupted = 0;
    for (const QJsonObject &object : objects)
        interrupted += object.value(QStringLiteral("result")).toString() == QLatin1String("interrupted")
            && object.value(QStringLiteral("port")).isString();
    QCOMPARE(interrupted, Modules);
    QCOMPARE(objects.last().value(QStringLiteral("interrupted")).toBool(), true);
    // An interrupted port counts as failed in the summary, so none of the three may be reported as
    // succeeded.
    QCOMPARE(objects.last().value(QStringLiteral("failed")).toInt(), Modules);
}

void TestCliManyPorts::badUsage_data()
{
    // The arguments name paths that do not exist, so no row needs a simulator. The message is the
    // part of the command line that the error text has to repeat.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString a = QStringLiteral("/nonexistent/a");
    const QString b = QStringLiteral("/nonexistent/b");
    QTest::newRow("a one-port command") << QStringList{QStringLiteral("--port"), a, QStringLiteral("--port"), b, QStringLiteral("scan")}
                                        << QStringLiteral("scan");
    QTest::newRow("jobs not positive") << QStringList{QStringLiteral("--jobs"), QStringLiteral("0"), QStringLiteral("info")}
                                       << QStringLiteral("--jobs");
    QTest::newRow("glob matches nothing") << QStringList{QStringLiteral("--port"), QStringLiteral("/nonexistent/usb-*"), QStringLiteral("info")}
                                          << QStringLiteral("/nonexistent/usb-*");
    QTest::newRow("list file missing") << QStringList{QStringLiteral("--ports-from"), QStringLiteral("/nonexistent/list"), QStringLiteral("info")}
                                       << QStringLiteral("/nonexistent/list");
    QTest::newRow("export without a folder") << QStringList{QStringLiteral("--port"), a, QStringLiteral("--port"), b, QStringLiteral("export")}
                                             << QStringLiteral("export");
    QTest::newRow("upgrade of a missing file") << QStringList{QStringLiteral("--port"), a, QStringLiteral("--port"), b, QStringLiteral("upgrade"), QStringLiteral("/nonexistent/fw.bin")}
                                               << QStringLiteral("/nonexistent/fw.bin");
}

// Status 2 sets a usage error apart from a port that failed, which gives 1. No JSON may be
// printed, not even a summary, so a script reading standard output sees that no port was worked
// on.
void TestCliManyPorts::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Result result = run(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY(result.objects.isEmpty());
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

// Uses QCoreApplication, so the test runs without a display. The .moc file has to be included
// after the class because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliManyPorts)
#include "tst_climanyports.moc"
