// Prints how fast a payload echo test runs against the simulator and how the process's memory
// grows with it: the run is cyclic with no pause, and its samples go to a (hidden) test plot,
// as in the dialog. Usage: bench_linktest [frames]   (run with QT_QPA_PLATFORM=offscreen)
#include "AbstractTestModel.h"
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "FrameProtocol.h"
#include "BenchSupport.h"
#include "MSerial.h"
#include "SerialData.h"
#include "TestPlot.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

namespace {
// Takes the resident set size from the kernel's status text for this process, in KiB. A line
// "VmRSS:   51200 kB" loses its six-character label, is trimmed to "51200 kB", and its first word
// gives 51200. The result is -1 when the file cannot be opened or has no such line.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of zero, so the text is read in one go instead of looping
    // until the end of the file.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Returns what done() says at the very end, so a condition that comes true just as the time runs
// out still counts. A condition that already holds returns without entering the loop.
bool waitFor(const std::function<bool()> &done, int ms)
{
    // A real event loop, as the program runs it, looking at the condition now and then.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    // The loop is the receiver, so a shot still pending when this function returns cannot reach
    // the destroyed loop.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Q_UNUSED(app)
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    QTextStream out(stdout);
    // At least 10, so that total / 10 below is never zero and the checkpoint loop always advances.
    const int total = argc > 1 ? qMax(10, QByteArray(argv[1]).toInt()) : 3000;

    QTemporaryDir dir;
    const QString link = dir.path() + QStringLiteral("/port");
    QProcess sim;
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/airlink-sim"),
              {QStringLiteral("--remotes"), QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("1"),
               QStringLiteral("--link"), link});
    // Runs on every return from here on. It is declared before the port, the plot and the model,
    // so those are destroyed first and the simulator outlives them.
    const auto stopSim = qScopeGuard([&sim] {
        sim.terminate();
        sim.waitForFinished(5000);
    });
    if (!waitFor([&] { return QFile::exists(link); }, 10000)) {
        out << "the simulator did not start\n";
        return 1;
    }

    MSerial serial;
    SerialSettings settings;
    settings.portName = link;
    if (!Bench::openPort(serial, settings)) {
        out << "the port did not open\n";
        return 1;
    }

    // The remote's address, from a short broadcast search.
    QByteArray remote;
    QObject::connect(&serial, &MSerial::serialFrame, [&remote](const FrameProtocol &f) {
        if (f.cmd == Command::Search && f.kind() == FrameProtocol::KindActiveReport)
            remote = f.firstAddress();
    });
    FrameProtocol search = FrameProtocol::writeRequest(Command::Search, QByteArray("\xFF\xFF", 2));
    search.commType = 2;
    search.data = toBigEndian32(200);
    serial.write(search, -1);
    if (!waitFor([&] { return !remote.isEmpty(); }, 5000)) {
        out << "no remote module answered the search\n";
        return 1;
    }

    TestPlot plot;
    // Declared after the port and the plot, so it is destroyed before both of them.
    std::unique_ptr<AbstractTestModel> model(AbstractTestModel::create(AbstractTestModel::LoadData, &serial));
    QObject::connect(model.get(), &AbstractTestModel::sampleAdded, &plot, &TestPlot::addSample);
    TestSettings test;
    test.remoteAddress = remote;
    test.cyclic = true;
    test.sendInterval = 0;
    test.receiveTimeout = 2000;
    test.payload = QByteArray::fromHex("1122334455667788");
    model->configure(test);
    QString failure;
    QObject::connect(model.get(), &AbstractTestModel::failed, [&failure](const QString &text) { failure = text; });

    // The baseline is taken once the plot and the model exist, so the growth column shows the run
    // alone.
    const long startKiB = residentKiB();
    QElapsedTimer clock;
    clock.start();
    model->step();
    out << "frames  received  rss_kib  growth_kib  frames_per_s\n";
    // With 3000 frames the rows come at 300, 600 and so on up to 3000. A total of 25 gives steps
    // of 2 and a last row at 24.
    for (int checkpoint = total / 10; checkpoint <= total; checkpoint += total / 10) {
        // A failure also ends the wait with true, hence the second look at the text.
        if (!waitFor([&] { return model->sentCount() >= checkpoint || !failure.isEmpty(); }, 600000)
            || !failure.isEmpty()) {
            out << "stopped at " << model->sentCount() << " frames: " << failure << "\n";
            return 1;
        }
        const long kib = residentKiB();
        // The rate is the average since the start, not that of the last step; qMax keeps the
        // divisor above zero.
        out << qSetFieldWidth(8) << model->sentCount() << model->receivedCount() << kib << kib - startKiB
            << qSetFieldWidth(0) << "  " << QString::number(model->sentCount() * 1000.0 / qMax<qint64>(1, clock.elapsed()), 'f', 0)
            << "\n";
        out.flush();
    }
    model->stopRun();
    // Worked out from total, not read from the plot: 3000 frames give 9000 samples of two doubles,
    // 140 KiB.
    out << "plot samples: " << 3 * total << " (" << 3 * total * 2 * int(sizeof(double)) / 1024 << " KiB of sample arrays)\n";
    serial.close();
    waitFor([&] { return !serial.isOpen(); }, 5000);
    return 0;
}
