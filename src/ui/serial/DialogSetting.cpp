#include "DialogSetting.h"
#include "ui_DialogSetting.h"

#include "MStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QSerialPortInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

constexpr int PollInterval = 1000;

struct PortEntry
{
    QString name;
    QString description;
    bool busy;
};

// Order in which the last refresh listed the ports, shared by every dialog of the run.
QStringList knownPortOrder;
QStringList extraPortPaths;

#ifdef Q_OS_UNIX
// The serial port library marks an open port with a UUCP lock file LCK..<name>, the name being
// the path without "/dev/" and with '/' replaced by '_'. A lock whose process has gone is stale.
bool lockedByLiveProcess(const QString &path)
{
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QStringList directories{
        QStringLiteral("/var/lock"),      QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"),       QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    for (const QString &directory : directories) {
        QFile lock(directory + QStringLiteral("/LCK..") + name);
        if (!lock.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const qint64 pid = lock.readLine().trimmed().toLongLong();
        if (pid > 0 && !(::kill(pid_t(pid), 0) == -1 && errno == ESRCH))
            return true;
    }
    return false;
}
#endif

// The platform's ports, then the extra paths that exist and are not listed already.
QList<PortEntry> availablePorts()
{
    QList<PortEntry> ports;
    QSet<QString> seen;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        ports.append({info.portName(), info.description(), info.isBusy()});
        seen << info.portName() << info.systemLocation();
    }
    for (const QString &path : qAsConst(extraPortPaths)) {
        const QFileInfo file(path);
        if (seen.contains(path) || !file.exists())
            continue;
        seen << path;
        bool busy = false;
#ifdef Q_OS_UNIX
        busy = lockedByLiveProcess(path);
#endif
        // A link (as a simulator makes) is described by the terminal it points to.
        ports.append({path, file.isSymLink() ? file.symLinkTarget() : QString(), busy});
    }
    return ports;
}

QStringList namesOf(const QList<PortEntry> &ports)
{
    QStringList names;
    for (const PortEntry &port : ports)
        names << port.name;
    return names;
}

}

DialogSetting::DialogSetting(QWidget *parent)
    : DlgFrameless(parent), ui(new Ui::DialogSetting), pollTimer(new QTimer(this))
{
    ui->setupUi(centerWidget());
    setTitle(QStringLiteral("设置"));
    resize(405, 210);

    for (const char *rate : {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"})
        ui->baudRateBox->addItem(QString::fromLatin1(rate));
    for (int bits = 5; bits <= 8; ++bits)
        ui->dataBitsBox->addItem(QString::number(bits), bits);
    ui->parityBox->addItem(QStringLiteral("无"), int(QSerialPort::NoParity));
    ui->parityBox->addItem(QStringLiteral("偶校验"), int(QSerialPort::EvenParity));
    ui->parityBox->addItem(QStringLiteral("奇校验"), int(QSerialPort::OddParity));
    ui->stopBitsBox->addItem(QStringLiteral("1"), int(QSerialPort::OneStop));
    ui->stopBitsBox->addItem(QStringLiteral("1.5"), int(QSerialPort::OneAndHalfStop));
    ui->stopBitsBox->addItem(QStringLiteral("2"), int(QSerialPort::TwoStop));
    ui->portNameBox->setFocus();

    MStyle::initResources();
    QIcon refreshIcon(QStringLiteral(":/toolButton/refresh.png"));
    refreshIcon.addFile(QStringLiteral(":/toolButton/refresh_disabled.png"), QSize(), QIcon::Disabled);
    ui->refresh->setIcon(refreshIcon);
    ui->refresh->setIconSize(QSize(16, 16));

    connect(ui->refresh, &QPushButton::clicked, this, &DialogSetting::slotRefreshClicked);
    connect(ui->connect, &QPushButton::clicked, this, &DialogSetting::slotConnectClicked);

#ifndef Q_OS_WIN
    // Without a device-change message, notice adapters coming and going by looking.
    connect(pollTimer, &QTimer::timeout, this, &DialogSetting::slotPollPorts);
    pollTimer->start(PollInterval);
#endif
}

DialogSetting::~DialogSetting()
{
    delete ui;
}

void DialogSetting::setExtraPorts(const QStringList &paths)
{
    extraPortPaths = paths;
}

QStringList DialogSetting::extraPorts()
{
    return extraPortPaths;
}

void DialogSetting::setSettings(const SerialSettings &settings)
{
    ui->baudRateBox->setCurrentText(QString::number(settings.baudRate));
    auto select = [](QComboBox *box, int value) {
        const int index = box->findData(value);
        if (index >= 0)
            box->setCurrentIndex(index);
    };
    select(ui->dataBitsBox, settings.dataBits);
    select(ui->parityBox, settings.parity);
    select(ui->stopBitsBox, settings.stopBits);
    ui->timeout->setValue(settings.timeout);

    slotRefreshClicked();
    if (!settings.portName.isEmpty()) {
        const int index = ui->portNameBox->findData(settings.portName);
        if (index >= 0)
            ui->portNameBox->setCurrentIndex(index);
    }
}

SerialSettings DialogSetting::settings() const
{
    SerialSettings settings;
    settings.portName = ui->portNameBox->currentData().toString();
    settings.baudRate = ui->baudRateBox->currentText().toInt(nullptr, 10);
    settings.dataBits = QSerialPort::DataBits(ui->dataBitsBox->currentData().toInt());
    settings.parity = QSerialPort::Parity(ui->parityBox->currentData().toInt());
    settings.stopBits = QSerialPort::StopBits(ui->stopBitsBox->currentData().toInt());
    settings.timeout = ui->timeout->value();
    return settings;
}

void DialogSetting::slotRefreshClicked()
{
    ui->portNameBox->clear();
    const QList<PortEntry> available = availablePorts();

    bool anyKnown = false;
    for (const PortEntry &port : available)
        anyKnown = anyKnown || knownPortOrder.contains(port.name);

    QList<PortEntry> order;
    if (!anyKnown) {
        order = available;
    } else {
        for (const QString &name : qAsConst(knownPortOrder)) {
            for (const PortEntry &port : available) {
                if (port.name == name)
                    order.append(port);
            }
        }
        for (const PortEntry &port : available) {
            if (!knownPortOrder.contains(port.name))
                order.prepend(port);
        }
    }
    knownPortOrder = namesOf(order);

    for (const PortEntry &port : qAsConst(order)) {
        const QString busy = port.busy ? QStringLiteral("(已使用)") : QString();
        ui->portNameBox->addItem(port.name + busy + QStringLiteral("-") + port.description, port.name);
    }
}

void DialogSetting::slotConnectClicked()
{
    accept();
}

void DialogSetting::slotPollPorts()
{
    QStringList listed;
    for (int i = 0; i < ui->portNameBox->count(); ++i)
        listed << ui->portNameBox->itemData(i).toString();
    const QStringList available = namesOf(availablePorts());
    if (QSet<QString>(listed.begin(), listed.end()) != QSet<QString>(available.begin(), available.end()))
        updateArrivedAndRemoved();
}

void DialogSetting::updateArrivedAndRemoved()
{
    const QList<PortEntry> available = availablePorts();
    const QStringList availableNames = namesOf(available);
    for (int i = ui->portNameBox->count() - 1; i >= 0; --i) {
        if (!availableNames.contains(ui->portNameBox->itemData(i).toString()))
            ui->portNameBox->removeItem(i);
    }
    for (const PortEntry &port : available) {
        if (ui->portNameBox->findData(port.name) < 0)
            ui->portNameBox->insertItem(0, port.name + QStringLiteral("-") + port.description, port.name);
    }
    ui->portNameBox->setCurrentIndex(0);
}

bool DialogSetting::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
#ifdef Q_OS_WIN
    constexpr UINT DeviceChange = 0x0219;
    constexpr WPARAM DeviceArrival = 0x8000;
    constexpr WPARAM DeviceRemoveComplete = 0x8004;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message == DeviceChange
        && (msg->wParam == DeviceArrival || msg->wParam == DeviceRemoveComplete))
        updateArrivedAndRemoved();
#endif
    return DlgFrameless::nativeEvent(eventType, message, result);
}
