// Prints how the device list panel copes with many remote devices: a search against the
// simulator with N remotes and the longest stall of the window's event loop while it lists them
// (a 2-ms heartbeat timer measures the gaps between its ticks; the reference is the same
// heartbeat with the window idle), the time of "添加全部" until its message box shows, and the
// time of each filter keystroke typed into the filter box until the list has been repainted,
// at the listed rows and again with the list topped up to 10,000 rows.
// Usage: bench_devicelist [remotes] [rows]   (defaults 1000, the search's bound, and 10000;
// runs headless unless a display is set; any locale)
#include "AbstractAddRemoteDevice.h"
#include "Application.h"
#include "DeviceListWidget.h"
#include "ModalAnswer.h"
#include "PanelHarness.h"
#include "SearchDriver.h"
#include "TestEnv.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <numeric>

using namespace SearchDriver;

namespace {

// Notes when the first message box of the program shows.
class BoxShownWatch : public QObject
{
public:
    QElapsedTimer clock;
    qint64 shownAtMs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (shownAtMs < 0 && event->type() == QEvent::Show && watched->inherits("DlgMessageBox"))
            shownAtMs = clock.elapsed();
        return false;
    }
};

struct Keystroke
{
    int key;
    QString label;
};

double percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int at = qBound(0, int(p * (values.size() - 1) + 0.5), values.size() - 1);
    return values.at(at);
}

// The longest gap between the ticks of a 2-ms timer while the event loop runs.
class Heartbeat
{
public:
    Heartbeat()
    {
        timer.setInterval(2);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longestMs = qMax(longestMs, (now - last) / 1e6);
            last = now;
        });
    }
    void start()
    {
        longestMs = 0;
        clock.start();
        last = clock.nsecsElapsed();
        timer.start();
    }
    double stop()
    {
        timer.stop();
        return longestMs;
    }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    double longestMs = 0;
};

// Handles what the keystroke started (the view lays itself out from a zero timer), then
// paints the list as the screen would show it.
void settleAndPaint(QListView *view)
{
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    QCoreApplication::processEvents();
}

struct FilterRun
{
    QVector<double> times;
    QStringList trace;
    bool ok = false;
};

// Typed as a person does: a click into the box, then keys to the focus widget; three rounds.
FilterRun typeFilters(PanelHarness &h)
{
    FilterRun run;
    auto *filter = h.panel()->findChild<QComboBox *>(QStringLiteral("fiter"));
    h.panel()->activateWindow();
    QTest::mouseClick(filter->lineEdit(), Qt::LeftButton);
    QCoreApplication::processEvents();
    const QList<Keystroke> keys = {
        {Qt::Key_2, "2"}, {Qt::Key_B, "b"}, {Qt::Key_Space, " "}, {Qt::Key_3, "3"},
        {Qt::Key_Backspace, "⌫"}, {Qt::Key_Backspace, "⌫"}, {Qt::Key_Backspace, "⌫"},
        {Qt::Key_Backspace, "⌫"}, {Qt::Key_T, "t"}, {Qt::Key_Q, "q"}, {Qt::Key_V, "v"},
        {Qt::Key_Backspace, "⌫"}, {Qt::Key_Backspace, "⌫"}, {Qt::Key_Backspace, "⌫"},
        {Qt::Key_F, "f"}, {Qt::Key_F, "f"}, {Qt::Key_Backspace, "⌫"}, {Qt::Key_Backspace, "⌫"},
        {Qt::Key_E, "e"}, {Qt::Key_Backspace, "⌫"}};
    for (int round = 0; round < 3; ++round) {
        for (const Keystroke &stroke : keys) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                return run;
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(focus, Qt::Key(stroke.key));
            settleAndPaint(h.view());
            run.times << clock.nsecsElapsed() / 1e6;
            if (round == 0)
                run.trace << QStringLiteral("%1→%2 rows %3 ms")
                                 .arg(stroke.label)
                                 .arg(h.rows()->rowCount())
                                 .arg(run.times.last(), 0, 'f', 1);
        }
    }
    run.ok = true;
    return run;
}

QString summary(const QVector<double> &times)
{
    return QStringLiteral("%1 keystrokes, mean %2 ms, p50 %3 ms, p90 %4 ms, max %5 ms")
        .arg(times.size())
        .arg(std::accumulate(times.begin(), times.end(), 0.0) / qMax(1, times.size()), 0, 'f', 1)
        .arg(percentile(times, 0.5), 0, 'f', 1)
        .arg(percentile(times, 0.9), 0, 'f', 1)
        .arg(percentile(times, 1.0), 0, 'f', 1);
}

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("AIRLINK_BIN_DIR"))
        qputenv("AIRLINK_BIN_DIR", AIRLINK_BENCH_BIN_DIR);
    if (qEnvironmentVariableIsEmpty("AIRLINK_SOURCE_DIR"))
        qputenv("AIRLINK_SOURCE_DIR", AIRLINK_BENCH_SOURCE_DIR);
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    const int remotes = argc > 1 ? QByteArray(argv[1]).toInt() : AbstractAddRemoteDevice::MaxFound;
    const int manyRows = argc > 2 ? QByteArray(argv[2]).toInt() : 10000;
    if (remotes < 1 || remotes > AbstractAddRemoteDevice::MaxFound) {
        out << "remotes: 1.." << AbstractAddRemoteDevice::MaxFound << "\n";
        return 1;
    }

    PanelHarness h;
    if (!h.start({"--model", "TQV30S", "--remotes", QString::number(remotes)}) || !h.connectPort()) {
        out << "could not start the simulator or list the local device\n";
        return 1;
    }
    h.panel()->resize(357, 900);

    Heartbeat heartbeat;
    heartbeat.start();
    QTest::qWait(1000);
    const double idleStallMs = heartbeat.stop();

    BoxShownWatch watch;
    app.installEventFilter(&watch);
    qint64 searchMs = 0;
    double searchStallMs = 0;
    int listed = 0;
    qint64 addAllMs = -1;
    qint64 addAllPaintedMs = -1;
    double addAllStallMs = 0;
    QString addedText;
    ModalAnswer::MessageBoxSeen bound;
    const bool ran = withSearchDialog(h, [&](AbstractAddRemoteDevice *dialog) {
        // A search that fills the found list stops itself and says so.
        if (remotes == AbstractAddRemoteDevice::MaxFound)
            ModalAnswer::answerMessageBox(&bound);
        QElapsedTimer searching;
        searching.start();
        // Long enough that the simulator's reports come no faster than a real network's.
        child<QSpinBox>(dialog, "timeout")->setValue(qMax(5000, remotes * 10));
        heartbeat.start();
        child<QPushButton>(dialog, "search")->click();
        const bool settled = QTest::qWaitFor(
            [&] { return dialog->foundReports().size() == remotes && !dialog->isSearching(); }, 120000);
        searchStallMs = heartbeat.stop();
        searchMs = searching.elapsed();
        listed = dialog->foundReports().size();
        if (!settled || listed != remotes)
            return;
        // The list as a person scrolls to its end.
        if (auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listWidget"))) {
            list->scrollToBottom();
            list->viewport()->repaint();
        }

        ModalAnswer::MessageBoxSeen added;
        ModalAnswer::answerMessageBox(&added);
        watch.clock.start();
        heartbeat.start();
        child<QPushButton>(dialog, "addAll")->click();
        addAllMs = watch.shownAtMs;
        settleAndPaint(h.view());
        addAllPaintedMs = watch.clock.elapsed();
        // Rows the view lays out in batches after the message box: part of the same stall watch.
        QTest::qWait(500);
        addAllStallMs = heartbeat.stop();
        addedText = added.text;
    });
    app.removeEventFilter(&watch);
    if (!ran || listed != remotes || h.rows()->rowCount() != remotes + 1) {
        out << "search listed " << listed << " of " << remotes << " remotes; the device list holds "
            << h.rows()->rowCount() - 1 << "\n";
        return 1;
    }
    const FilterRun listedRun = typeFilters(h);

    // The device list topped up as further searches would fill it.
    QElapsedTimer topUp;
    topUp.start();
    for (int address = remotes + 1; h.rows()->rowCount() < manyRows && address < 0xffff; ++address)
        h.panel()->addRemote(PanelHarness::remoteReply(quint16(address), quint8(address % 3), "TQV30S"));
    const qint64 topUpMs = topUp.elapsed();
    const int many = h.rows()->rowCount();
    const FilterRun manyRun = typeFilters(h);
    if (!listedRun.ok || !manyRun.ok) {
        out << "nothing has the keyboard focus\n";
        return 1;
    }

    out << "remote devices: " << remotes << ", listed " << listed << "\n";
    out << "search until all listed: " << searchMs << " ms; longest window stall " << QString::number(searchStallMs, 'f', 1)
        << " ms (goal <= 50; idle window " << QString::number(idleStallMs, 'f', 1) << " ms)\n";
    out << QStringLiteral("添加全部 (") << addedText << ") until its message box: " << addAllMs
        << " ms (goal <= 50); until the list is repainted: " << addAllPaintedMs
        << " ms; longest window stall from the click until 500 ms after: " << QString::number(addAllStallMs, 'f', 1)
        << " ms\n";
    out << "filter at " << remotes + 1 << " rows: " << summary(listedRun.times) << "\n";
    out << "first round: " << listedRun.trace.join(QStringLiteral("; ")) << "\n";
    out << "rows added one by one up to " << many << ": " << topUpMs << " ms\n";
    out << "filter at " << many << " rows: " << summary(manyRun.times) << " (goal <= 16)\n";
    out << "first round: " << manyRun.trace.join(QStringLiteral("; ")) << "\n";
    return 0;
}
