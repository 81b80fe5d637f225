// The network analyzer while a scan of all channels reports many networks from airlink-sim:
// how long the window's event loop stalls at worst (a 2-ms heartbeat timer measures the gaps
// between its ticks), with the plot tab showing. The reference is the heartbeat alone, with
// the analyzer open and idle, in the same run.
// Usage: bench_netanalyzer [networks, default 1000]   (on a display, or QT_QPA_PLATFORM=offscreen)
#include "DlgNetworkAnalyzer.h"
#include "FrameProtocol.h"
#include "BenchSupport.h"
#include "MSerial.h"
#include "SerialData.h"
#include "SerialSettings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>

#include <qwt_plot.h>

namespace {

constexpr int HeartbeatMs = 2;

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

// Longest gap between ticks beyond the tick interval, in ms, while running() holds.
struct Stalls
{
    double longestMs = 0;
    double longestAtS = 0; // when the longest stall ended, in seconds from the start
    int over50 = 0;
    int ticks = 0;
};

Stalls watch(const std::function<bool()> &running, int maxMs)
{
    Stalls stalls;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(HeartbeatMs);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double gap = (now - last) / 1e6 - HeartbeatMs;
        last = now;
        ++stalls.ticks;
        if (gap > stalls.longestMs) {
            stalls.longestMs = gap;
            stalls.longestAtS = now / 1e9;
        }
        if (gap > 50)
            ++stalls.over50;
    });
    heartbeat.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!running() || clock.elapsed() > maxMs)
            loop.quit();
    });
    check.start(20);
    loop.exec();
    return stalls;
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    QTextStream out(stdout);
    const int networks = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 1000;

    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("port"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/airlink-sim"),
              {QStringLiteral("--remotes"), QStringLiteral("0"), QStringLiteral("--networks"),
               QString::number(networks), QStringLiteral("--baud"), QStringLiteral("115200"),
               QStringLiteral("--link"), link});
    if (!sim.waitForStarted(5000) || !waitFor([&] { return QFile::exists(link); }, 10000)) {
        out << "airlink-sim did not start\n";
        return 1;
    }
    MSerial serial;
    SerialSettings settings;
    settings.portName = link;
    if (!Bench::openPort(serial, settings)) {
        out << "the port did not open\n";
        return 1;
    }

    DlgNetworkAnalyzer analyzer(&serial);
    analyzer.show();
    waitFor([] { return false; }, 500);
    const Stalls idle = watch([] { return true; }, 2000);

    // The settings dialog runs modally inside the click: confirm all channels from a timer.
    QTimer confirm;
    QObject::connect(&confirm, &QTimer::timeout, [&confirm] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *button = modal->findChild<QPushButton *>(QStringLiteral("confirm"))) {
                confirm.stop();
                button->click();
            }
        }
    });
    confirm.start(10);
    QPushButton *scan = analyzer.findChild<QPushButton *>(QStringLiteral("scan"));
    QTimer::singleShot(0, scan, &QPushButton::click);
    waitFor([scan] { return !scan->isEnabled(); }, 5000);
    auto *table = analyzer.findChild<QTableView *>()->model();
    const Stalls busy = watch([scan] { return !scan->isEnabled(); }, 60000);

    out << QStringLiteral("network analyzer, %1 networks on 16 channels at 506 ms each: %2 rows shown\n")
               .arg(networks).arg(table->rowCount());
    out << QStringLiteral("idle window (reference): longest stall %1 ms over %2 ticks\n")
               .arg(idle.longestMs, 0, 'f', 1).arg(idle.ticks);
    out << QStringLiteral("during the scan: longest stall %1 ms (goal <= 50) ending %2 s into the scan, %3 stalls over 50 ms, %4 ticks\n")
               .arg(busy.longestMs, 0, 'f', 1).arg(busy.longestAtS, 0, 'f', 2).arg(busy.over50).arg(busy.ticks);
    out << QStringLiteral("ratio longest stall scan / idle = %1\n")
               .arg(idle.longestMs > 0 ? busy.longestMs / idle.longestMs : 0, 0, 'f', 1);
    analyzer.close();
    serial.close();
    waitFor([&] { return !serial.isOpen(); }, 5000);
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
