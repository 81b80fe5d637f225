// Whole-process CPU of the serial console while a peer fills a 921600-baud line with report
// frames, against other readers of the same stream: Debian's serial terminal (cutecom, in its
// hex view; the goal's reference) where it and xdotool are installed and a display is set, a
// serial terminal of the fewest parts (the port read by QSerialPort, every chunk appended as hex
// to a plain text view capped at the console's paragraph count; the reference without
// cutecom), and, for scale, a process that reads the pty and throws the bytes away. Each runs
// as a child process on its own socat pair for the same time; their CPU comes from the
// kernel's accounting of the child (user + system).
// Usage: bench_consolecpu [seconds, default 20]   (on a display, or QT_QPA_PLATFORM=offscreen)
//        bench_consolecpu --console|--terminal|--reader PORT SECONDS   (the children)
#include "Application.h"
#include "ByteHelpers.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "SerialSettings.h"
#include "SerialWidget.h"
#include "TrafficView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <vector>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {
constexpr int LineBytesPerSecond = 92160; // 921600 baud, 10 bits a byte
constexpr int PaceMs = 10;

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int openRaw(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return fd;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// The console child: the program's serial facade and console panel on the port.
int runConsole(int argc, char **argv, const QString &port, int seconds)
{
    QTemporaryDir configure;
    qputenv("AIRLINKPANEL_CONFIGURE", QFile::encodeName(configure.path()));
    Application app(argc, argv);
    MSerial *serial = app.serialPort();
    SerialWidget console(serial);
    console.resize(1000, 400);
    console.show();
    SerialSettings settings;
    settings.portName = port;
    settings.baudRate = 921600;
    serial->open(settings);
    QTimer::singleShot(seconds * 1000, &app, [serial] {
        serial->close();
        QTimer::singleShot(200, qApp, &QCoreApplication::quit);
    });
    return app.exec();
}

// The terminal child: what a serial terminal does with the stream, and no more.
int runTerminal(int argc, char **argv, const QString &port, int seconds)
{
    QApplication app(argc, argv);
    QPlainTextEdit view;
    view.setReadOnly(true);
    view.setMaximumBlockCount(TrafficView::MaxParagraphs);
    view.resize(1000, 400);
    view.show();
    QSerialPort serial(port);
    serial.setBaudRate(921600);
    if (!serial.open(QIODevice::ReadOnly))
        return 1;
    QObject::connect(&serial, &QSerialPort::readyRead, &view, [&] {
        view.appendPlainText(QString::fromLatin1(serial.readAll().toHex(' ')));
    });
    QTimer::singleShot(seconds * 1000, &app, [&] {
        serial.close();
        QTimer::singleShot(200, qApp, &QCoreApplication::quit);
    });
    return app.exec();
}

// The floor: reads everything and keeps nothing.
int runReader(const QString &port, int seconds)
{
    const int fd = openRaw(QFile::encodeName(port));
    if (fd < 0)
        return 1;
    const qint64 end = nowNs() + qint64(seconds) * 1000000000;
    char buffer[4096];
    qint64 total = 0;
    for (qint64 now = nowNs(); now < end; now = nowNs()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int((end - now) / 1000000) + 1) <= 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            total += n;
    }
    ::close(fd);
    return total > 0 ? 0 : 1;
}

struct Usage
{
    double cpuSeconds = -1;
    qint64 bytes = 0;
};

bool cutecomAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") && !QStandardPaths::findExecutable(QStringLiteral("cutecom")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// Whether pid holds the device file port open.
bool holdsOpen(pid_t pid, const QString &port)
{
    const QString device = QFileInfo(port).canonicalFilePath();
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == device)
            return true;
    }
    return false;
}

// Starts cutecom on port at the line's speed in its hex view, with its settings in folder:
// a session names the port, and its "Hex output" and "Open" are pressed as a person does
// (Alt+X, Alt+O). On a pty it says that the modem lines cannot be set and reads on; that box
// is left open. -1 when it did not open the port.
pid_t startCutecom(const QString &port, const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("/CuteCom"));
    QSaveFile settings(folder + QStringLiteral("/CuteCom/CuteCom5.conf"));
    if (!settings.open(QIODevice::WriteOnly))
        return -1;
    settings.write("[sessions]\n1\\BaudRate=921600\n1\\DataBits=8\n1\\Device=" + QFile::encodeName(port)
                   + "\n1\\FlowControl=0\n1\\OpenMode=3\n1\\Parity=0\n1\\StopBits=1\n"
                     "1\\autoReconnect=false\n1\\name=Default\nsize=1\n");
    if (!settings.commit())
        return -1;
    // Spawned as this process's own child, so that its CPU can be read when it ends.
    QByteArrayList environment{"XDG_CONFIG_HOME=" + QFile::encodeName(folder)};
    for (char **entry = environ; *entry; ++entry) {
        if (qstrncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0)
            environment.append(*entry);
    }
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray program("cutecom"), option("-s"), session("Default");
    char *argv[] = {program.data(), option.data(), session.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program.constData(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return -1;
    QProcess find;
    find.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--pid"), QString::number(pid)});
    const bool found = find.waitForFinished(10000) && find.exitCode() == 0;
    const QString window = QString::fromLatin1(find.readAllStandardOutput()).split('\n').value(0).trimmed();
    if (found && !window.isEmpty()) {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                                      QStringLiteral("key"), QStringLiteral("alt+x"), QStringLiteral("alt+o")});
        QDeadlineTimer opened(5000);
        while (!holdsOpen(pid, port) && !opened.hasExpired())
            QThread::msleep(20);
        if (holdsOpen(pid, port))
            return pid;
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Runs one child on a fresh socat pair while this process feeds the other end at line pace.
Usage measure(const char *mode, int seconds)
{
    Usage usage;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                          QStringLiteral("pty,raw,echo=0,link=") + b});
    QDeadlineTimer linked(5000);
    while (!(QFile::exists(a) && QFile::exists(b)) && !linked.hasExpired())
        QThread::msleep(10);
    const int fd = openRaw(QFile::encodeName(b));
    if (fd < 0)
        return usage;

    const bool cutecom = qstrcmp(mode, "--cutecom") == 0;
    const qint64 spawned = nowNs();
    pid_t pid = -1;
    if (cutecom) {
        // Not one of ours: it runs until it is told to end, at the time the others end.
        pid = startCutecom(a, dir.filePath(QStringLiteral("config")));
        if (pid < 0) {
            ::close(fd);
            return usage;
        }
    } else {
        const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
        const QByteArray port = QFile::encodeName(a);
        const QByteArray time = QByteArray::number(seconds);
        QByteArray modeArg(mode);
        char *argv[] = {const_cast<char *>(self.constData()), modeArg.data(), const_cast<char *>(port.constData()),
                        const_cast<char *>(time.constData()), nullptr};
        if (posix_spawn(&pid, self.constData(), nullptr, nullptr, argv, environ) != 0)
            return usage;
    }
    // Let the child open the port before the stream starts.
    const qint64 streamAt = spawned + qint64(1500) * 1000000;
    if (nowNs() < streamAt)
        QThread::usleep(quint64((streamAt - nowNs()) / 1000));

    std::atomic<bool> running(true);
    std::thread writer([&] {
        quint32 n = 0;
        qint64 sent = 0;
        const qint64 start = nowNs();
        while (running) {
            const qint64 due = (nowNs() - start) / 1000000 * LineBytesPerSecond / 1000;
            QByteArray chunk;
            while (sent + chunk.size() < due) {
                FrameProtocol fp(0x06, false, QByteArray());
                fp.frameType = FrameProtocol::KindActiveReport;
                fp.data = toBigEndian32(n++);
                chunk += fp.toByteArray();
            }
            for (int done = 0; done < chunk.size();) {
                const ssize_t w = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return;
                done += int(w);
            }
            sent += chunk.size();
            usage.bytes = sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(PaceMs));
        }
    });
    int status = 0;
    rusage used{};
    if (cutecom) {
        const qint64 end = spawned + (qint64(seconds) * 1000 + 200) * 1000000;
        while (nowNs() < end)
            QThread::msleep(20);
        ::kill(pid, SIGTERM);
    }
    wait4(pid, &status, 0, &used);
    running = false;
    writer.join();
    ::close(fd);
    socat.kill();
    socat.waitForFinished(5000);
    usage.cpuSeconds = double(used.ru_utime.tv_sec) + used.ru_utime.tv_usec / 1e6
        + double(used.ru_stime.tv_sec) + used.ru_stime.tv_usec / 1e6;
    return usage;
}

}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--console") == 0)
        return runConsole(argc, argv, QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    if (argc == 4 && qstrcmp(argv[1], "--terminal") == 0)
        return runTerminal(argc, argv, QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    if (argc == 4 && qstrcmp(argv[1], "--reader") == 0)
        return runReader(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int seconds = argc > 1 ? qMax(2, atoi(argv[1])) : 20;
    out << "a full 921600-baud line for " << seconds << " s into each child\n";
    out.flush();
    const Usage reader = measure("--reader", seconds);
    const Usage terminal = measure("--terminal", seconds);
    const Usage console = measure("--console", seconds);
    Usage debianTerminal;
    if (cutecomAvailable())
        debianTerminal = measure("--cutecom", seconds);
    if (reader.cpuSeconds < 0 || terminal.cpuSeconds < 0 || console.cpuSeconds < 0) {
        out << "a child did not run\n";
        return 1;
    }
    // The figures include each child's start-up; all are given per second of stream.
    const auto line = [&out, seconds](const char *name, const Usage &usage) {
        out << QStringLiteral("%1 %2 s CPU = %3 % of one core (%4 MB streamed)\n")
                   .arg(QLatin1String(name)).arg(usage.cpuSeconds, 0, 'f', 3)
                   .arg(100 * usage.cpuSeconds / seconds, 0, 'f', 1).arg(usage.bytes / 1048576.0, 0, 'f', 1);
    };
    line("reader that discards:", reader);
    line("minimal terminal:    ", terminal);
    if (debianTerminal.cpuSeconds >= 0)
        line("cutecom (hex view):  ", debianTerminal);
    else
        out << "cutecom: not run (needs cutecom, xdotool and a display); the minimal terminal is the reference\n";
    line("console:             ", console);
    if (debianTerminal.cpuSeconds >= 0)
        out << QStringLiteral("ratio console / cutecom = %1x (goal <= 0.5)\n")
                   .arg(console.cpuSeconds / qMax(0.001, debianTerminal.cpuSeconds), 0, 'f', 2);
    out << QStringLiteral("ratio console / minimal terminal = %1x%2\n")
               .arg(console.cpuSeconds / qMax(0.001, terminal.cpuSeconds), 0, 'f', 2)
               .arg(debianTerminal.cpuSeconds >= 0 ? QString() : QStringLiteral(" (goal <= 0.5)"));
    out << QStringLiteral("ratio console / discarding reader = %1x\n")
               .arg(console.cpuSeconds / qMax(0.001, reader.cpuSeconds), 0, 'f', 1);
    return 0;
}
