// Cold start of the program against a bare Qt window built the same way (bench_startup_ref),
// on the X display of DISPLAY (an Xvfb): the time from spawning the process to the first map
// of its window, to the first paint into it (the first damage the window reports), and the CPU
// the process used until that paint. Runs the programs in turn, drops a warm-up run of each,
// and prints medians and their ratios. The headline reference is the bare window with
// raster-only surfaces, as the program makes its windows; the toolkit's default window (which
// also prepares OpenGL) is printed beside it.
// Usage: bench_startup [runs, default 15 [program, default AirlinkPanel beside this one]]
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

extern char **environ;

namespace {

// The DAMAGE extension has no library on this machine; its two requests are small enough to
// send by hand.
xcb_extension_t damageExtension = {"DAMAGE", 0};

qint64 nowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

struct Times
{
    double mappedMs = -1;
    double paintedMs = -1;
    double cpuMs = -1; // CPU of all the process's threads until the first paint
};

// The CPU time of every thread of pid so far, from the scheduler's own count (in ns).
double cpuMsOf(pid_t pid)
{
    double ns = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

class Watcher
{
public:
    bool connect(QTextStream &out)
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            out << "no X display (set DISPLAY to an Xvfb)\n";
            return false;
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &damageExtension);
        if (!damage || !damage->present) {
            out << "the X server has no DAMAGE extension\n";
            return false;
        }
        damageEvent = damage->first_event;
        // QueryVersion first: the server ignores a client that has not said its version.
        uint32_t query[3] = {0, 1, 1};
        iovec parts[3] = {};
        parts[2].iov_base = query;
        parts[2].iov_len = sizeof query;
        const xcb_protocol_request_t request = {1, &damageExtension, 0, 0};
        const unsigned sequence = xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &request);
        free(xcb_wait_for_reply(connection, sequence, nullptr));
        xcb_flush(connection);
        return true;
    }

    ~Watcher()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    // Spawns argv and waits for its first map and first paint.
    Times run(const QByteArrayList &arguments)
    {
        drain();
        std::vector<char *> argv;
        for (const QByteArray &argument : arguments)
            argv.push_back(const_cast<char *>(argument.constData()));
        argv.push_back(nullptr);
        Times times;
        const qint64 start = nowUs();
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return times;
        xcb_window_t mapped = XCB_NONE;
        QVector<xcb_window_t> created;
        QVector<QPair<xcb_window_t, qint64>> damaged;
        const qint64 deadline = start + 20000000;
        while (times.paintedMs < 0 && nowUs() < deadline) {
            pollfd p{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&p, 1, 100);
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                const qint64 at = nowUs();
                const int type = event->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    const auto *create = reinterpret_cast<xcb_create_notify_event_t *>(event);
                    watchDamage(create->window);
                    created.append(create->window);
                } else if (type == XCB_MAP_NOTIFY) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    if (mapped == XCB_NONE && created.contains(map->window) && !map->override_redirect) {
                        mapped = map->window;
                        times.mappedMs = (at - start) / 1000.0;
                        for (const auto &seen : damaged) {
                            if (seen.first == mapped) {
                                times.paintedMs = (seen.second - start) / 1000.0;
                                times.cpuMs = cpuMsOf(pid);
                            }
                        }
                    }
                } else if (type == damageEvent) {
                    // DamageNotify: type, level, sequence, then the drawable.
                    xcb_window_t drawable = 0;
                    memcpy(&drawable, reinterpret_cast<const char *>(event) + 4, sizeof drawable);
                    damaged.append({drawable, at});
                    if (drawable == mapped && times.paintedMs < 0) {
                        times.paintedMs = (at - start) / 1000.0;
                        times.cpuMs = cpuMsOf(pid);
                    }
                }
                free(event);
            }
        }
        // Give it a moment to settle, then end it as a session manager would.
        usleep(200000);
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
            usleep(50000);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        return times;
    }

private:
    void watchDamage(xcb_window_t window)
    {
        // DamageCreate: damage id, drawable, level 3 (one event when it first becomes non-empty).
        uint32_t create[4] = {0, xcb_generate_id(connection), window, 3};
        iovec parts[3] = {};
        parts[2].iov_base = create;
        parts[2].iov_len = sizeof create;
        const xcb_protocol_request_t request = {1, &damageExtension, 1, 1};
        xcb_send_request(connection, 0, parts + 2, &request);
        xcb_flush(connection);
    }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            free(event);
    }

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_NONE;
    int damageEvent = -1;
};

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 15;
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : binDir + QStringLiteral("/AirlinkPanel");
    const QString reference = binDir + QStringLiteral("/bench_startup_ref");

    // The program reads and writes its settings in a copy of the shipped configure folder,
    // made before the first run so every measured run finds the file it writes on first start.
    QTemporaryDir dir;
    if (!Bench::useConfigureCopy(dir.path())) {
        out << "cannot copy configure/\n";
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));

    Watcher watcher;
    if (!watcher.connect(out))
        return 1;

    out << "start-up on " << qgetenv("DISPLAY") << ": " << program << " against a bare raster-only Qt window, "
        << runs << " runs each\n";
    out.flush();
    // The bare window as the toolkit makes it by default (the goal's reference), the same
    // window with raster-only surfaces as the program asks for, and the program.
    enum { Bare, BareRaster, Program, Count };
    QVector<double> mapped[Count], painted[Count], cpu[Count];
    const QByteArrayList commands[Count] = {{QFile::encodeName(reference)},
                                            {QFile::encodeName(reference), QByteArrayLiteral("--raster")},
                                            {QFile::encodeName(program)}};
    const char *names[Count] = {"the reference", "the raster reference", "the program"};
    for (int round = 0; round <= runs; ++round) {
        for (int which = 0; which < Count; ++which) {
            const Times times = watcher.run(commands[which]);
            if (times.mappedMs < 0 || times.paintedMs < 0) {
                out << names[which] << " showed no painted window\n";
                return 1;
            }
            if (round == 0) // warm-up: page cache, font cache
                continue;
            mapped[which].append(times.mappedMs);
            painted[which].append(times.paintedMs);
            cpu[which].append(times.cpuMs);
        }
    }
    double m[Count], p[Count], c[Count];
    for (int which = 0; which < Count; ++which) {
        m[which] = Bench::median(mapped[which]);
        p[which] = Bench::median(painted[which]);
        c[which] = Bench::median(cpu[which]);
    }
    const QString line = QStringLiteral("%1 mapped %2 ms, first paint %3 ms, CPU to first paint %4 ms (medians)\n");
    out << line.arg(QStringLiteral("bare raster-only window:"), -25).arg(m[BareRaster], 0, 'f', 1)
               .arg(p[BareRaster], 0, 'f', 1).arg(c[BareRaster], 0, 'f', 1);
    out << line.arg(QStringLiteral("bare default window:"), -25).arg(m[Bare], 0, 'f', 1)
               .arg(p[Bare], 0, 'f', 1).arg(c[Bare], 0, 'f', 1);
    out << line.arg(QStringLiteral("program:"), -25).arg(m[Program], 0, 'f', 1)
               .arg(p[Program], 0, 'f', 1).arg(c[Program], 0, 'f', 1);
    out << QStringLiteral("against the raster-only window: mapped %1x, first paint %2x (goal <= 1.3), "
                          "CPU to first paint %3x (goal <= 1.3)\n")
               .arg(m[Program] / m[BareRaster], 0, 'f', 2).arg(p[Program] / p[BareRaster], 0, 'f', 2)
               .arg(c[Program] / c[BareRaster], 0, 'f', 2);
    out << QStringLiteral("against the default window (it also prepares OpenGL): mapped %1x, first paint %2x, CPU %3x\n")
               .arg(m[Program] / m[Bare], 0, 'f', 2).arg(p[Program] / p[Bare], 0, 'f', 2)
               .arg(c[Program] / c[Bare], 0, 'f', 2);
    return 0;
}
