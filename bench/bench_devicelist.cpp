// Prints how the device list panel copes with many remote devices: a search against the
// simulator with N remotes, the time of "添加全部" until its message box shows, and the time
// of each filter keystroke typed into the filter box until the list has been repainted.
// Usage: bench_devicelist [remotes]   (default 500, below the search's bound of 1000; runs
// headless unless a display is set)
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

// Handles what the keystroke started (the view lays itself out from a zero timer), then
// paints the list as the screen would show it.
void settleAndPaint(QListView *view)
{
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    QCoreApplication::processEvents();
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
    const int remotes = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    // A search that fills the found list stops itself and says so.
    if (remotes < 1 || remotes >= AbstractAddRemoteDevice::MaxFound) {
        out << "remotes: 1.." << AbstractAddRemoteDevice::MaxFound - 1 << "\n";
        return 1;
    }

    PanelHarness h;
    if (!h.start({"--model", "TQV30S", "--remotes", QString::number(remotes)}) || !h.connectPort()) {
        out << "could not start the simulator or list the local device\n";
        return 1;
    }
    h.panel()->resize(357, 900);

    BoxShownWatch watch;
    app.installEventFilter(&watch);
    qint64 searchMs = 0;
    qint64 addAllMs = -1;
    qint64 addAllPaintedMs = -1;
    const bool ran = withSearchDialog(h, [&](AbstractAddRemoteDevice *dialog) {
        QElapsedTimer searching;
        searching.start();
        // Long enough that the simulator's reports come no faster than a real network's.
        child<QSpinBox>(dialog, "timeout")->setValue(qMax(5000, remotes * 10));
        child<QPushButton>(dialog, "search")->click();
        const QString all = QStringLiteral("设备：%1").arg(remotes);
        if (!QTest::qWaitFor([&] { return countText(dialog) == all; }, 120000))
            return;
        if (!QTest::qWaitFor([&] { return !dialog->isSearching(); }, 120000))
            return;
        searchMs = searching.elapsed();

        ModalAnswer::MessageBoxSeen added;
        ModalAnswer::answerMessageBox(&added);
        watch.clock.start();
        child<QPushButton>(dialog, "addAll")->click();
        addAllMs = watch.shownAtMs;
        settleAndPaint(h.view());
        addAllPaintedMs = watch.clock.elapsed();
        out << "added: " << added.text << "\n";
    });
    app.removeEventFilter(&watch);
    if (!ran || h.rows()->rowCount() != remotes + 1) {
        out << "search listed " << h.rows()->rowCount() - 1 << " of " << remotes << " remotes\n";
        return 1;
    }

    // Typed as a person does: a click into the box, then keys to the focus widget.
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
    QVector<double> times;
    QStringList trace;
    for (int round = 0; round < 3; ++round) {
        for (const Keystroke &stroke : keys) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus) {
                out << "nothing has the keyboard focus\n";
                return 1;
            }
            QElapsedTimer clock;
            clock.start();
            QTest::keyClick(focus, Qt::Key(stroke.key));
            settleAndPaint(h.view());
            times << clock.nsecsElapsed() / 1e6;
            if (round == 0)
                trace << QStringLiteral("%1→%2 rows %3 ms")
                             .arg(stroke.label)
                             .arg(h.rows()->rowCount())
                             .arg(times.last(), 0, 'f', 1);
        }
    }

    out << "remote devices: " << remotes << "\n";
    out << "search until all listed: " << searchMs << " ms\n";
    out << QStringLiteral("添加全部 until its message box: ") << addAllMs << " ms; until the list is repainted: "
        << addAllPaintedMs << " ms\n";
    out << "filter keystrokes: " << times.size() << ", mean "
        << QString::number(std::accumulate(times.begin(), times.end(), 0.0) / times.size(), 'f', 1)
        << " ms, p50 " << QString::number(percentile(times, 0.5), 'f', 1) << " ms, p90 "
        << QString::number(percentile(times, 0.9), 'f', 1) << " ms, max "
        << QString::number(percentile(times, 1.0), 'f', 1) << " ms\n";
    out << "first round: " << trace.join(QStringLiteral("; ")) << "\n";
    return 0;
}
