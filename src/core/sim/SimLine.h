#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

// The simulator's end of the serial line: the master side of a pseudo-terminal it creates,
// or an existing serial device. The line stays open while no client is attached; bytes sent
// then are dropped, as a module's are when nobody listens.
class SimLine : public QObject
{
    Q_OBJECT
public:
    explicit SimLine(QObject *parent = nullptr);
    ~SimLine() override;

    bool openPty(QString *error);
    bool openDevice(const QString &path, int baud, QString *error);
    // The path a client opens: the pty's slave device, or the attached device.
    QString devicePath() const { return path; }
    bool isOpen() const { return fd >= 0; }
    bool hasClient() const { return !hungUp; }

    // Makes link a symbolic link to devicePath() (replacing an older link, never a file).
    bool makeLink(const QString &link, QString *error);
    void removeLink();

    void write(const QByteArray &bytes);
    void close();

    static constexpr int RetryMs = 50;
    // How long after a hang-up the line looks again for a client.
    void setRetryInterval(int ms) { retry.setInterval(ms); }
    static constexpr int MaxUnsent = 1 << 20;

signals:
    void received(const QByteArray &bytes);

private:
    bool setUp(QString *error);
    void readAvailable();
    void flush();
    void markHungUp();
    void watchOpens();
    void clientOpened();

    int fd = -1;
    QString path;
    QString linkPath;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    // Opens of the pty's slave, from the kernel's file events: a client that opens it is heard
    // at once instead of at the next look after a hang-up.
    int openWatch = -1;
    QSocketNotifier *openNotifier = nullptr;
    QTimer retry;
    bool hungUp = true;
    QByteArray unsent;
};
