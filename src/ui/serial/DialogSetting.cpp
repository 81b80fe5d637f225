/*
 * Lets the user pick a serial or network port and its line parameters, and turns the widgets back
 * into a SerialSettings. The port box is the working copy of the port list: each item carries
 * name, stable name, path and USB identity in data roles, and selection, polling and reading back
 * all go through these. A full refresh rebuilds the box in the remembered order, while arrivals
 * and removals edit it in place. Recent network ports have to be set before setSettings(), which
 * refreshes the list and then selects the stored port.
 */
#include "DialogSetting.h"
#include "ui_DialogSetting.h"

#include "MStyle.h"
#include "SerialLink.h"
#include "SerialPortList.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QSet>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Milliseconds between two looks at the port list on platforms without the native message.
constexpr int PollInterval = 1000;
// The name to remember a port by (its by-id link where it has one) and its device file.
constexpr int StableNameRole = Qt::UserRole + 1;
constexpr int DevicePathRole = Qt::UserRole + 2;
// Kept apart from the name so that an adapter can be recognised after it was given another name.
constexpr int UsbIdentityRole = Qt::UserRole + 3;
constexpr int MaxRecentNetworkPorts = 8;

using PortEntry = SerialPortList::Port;

QList<PortEntry> availablePorts(const QStringList &extraPorts)
{
    return SerialPortList::available(extraPorts);
}

QStringList namesOf(const QList<PortEntry> &ports)
{
    QStringList names;
    for (const PortEntry &port : ports)
        names << port.name;
    return names;
}

// "ttyUSB0(已使用)-USB Serial [0403:6001 A50285BI]": the dash only before a description.
QString itemText(const PortEntry &port, bool markBusy)
{
    QString text = port.name;
    // The mark goes into the visible text only; the item's data keeps the bare name, so lookups by
    // name work for busy ports too.
    if (markBusy && port.busy)
        text += QCoreApplication::translate("DialogSetting", "(已使用)");
    if (!port.description.isEmpty())
        text += QStringLiteral("-") + port.description;
    const QString identity = port.usbIdentity();
    if (!identity.isEmpty())
        text += QStringLiteral(" [%1]").arg(identity);
    return text;
}

// The item's roles are all the dialog keeps of a port. The bare name sits in the default data
// role, where findData() without a role argument looks, so setSettings(), settings() and the
// arrival handling depend on it being there.
void addPortItem(QComboBox *box, int index, const PortEntry &port, bool markBusy)
{
    box->insertItem(index, itemText(port, markBusy), port.name);
    box->setItemData(index, port.stableName(), StableNameRole);
    box->setItemData(index, port.path, DevicePathRole);
    box->setItemData(index, port.usbIdentity(), UsbIdentityRole);
    QStringList tip{port.path};
    if (!port.manufacturer.isEmpty())
        tip << port.manufacturer;
    if (!port.byId.isEmpty())
        tip << port.byId;
    box->setItemData(index, tip.join(QLatin1Char('\n')), Qt::ToolTipRole);
}

}

// portMemory stays the caller's and is written by refreshes, so it has to outlive the dialog.
// Without one, the dialog's own member is used and the order is forgotten when the dialog is
// destroyed.
DialogSetting::DialogSetting(QWidget *parent, PortMemory *portMemory)
    : DlgFrameless(parent), memory(portMemory ? portMemory : &ownMemory), ui(new Ui::DialogSetting), pollTimer(new QTimer(this))
{
    ui->setupUi(centerWidget());
    autoReconnectBox = new QCheckBox(tr("端口恢复后自动重连"), centerWidget());
    autoReconnectBox->setObjectName(QStringLiteral("autoReconnect"));
    autoReconnectBox->setToolTip(tr("设备被拔出后再插回（同一端口再次出现）时自动重新连接，不再询问"));
    ui->verticalLayout->insertWidget(1, autoReconnectBox);
    setTitle(tr("设置"));
    resize(405, 236);

    for (const char *rate : {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"})
        ui->baudRateBox->addItem(QString::fromLatin1(rate));
    // The number doubles as the QSerialPort::DataBits value, so settings() can cast the item data
    // back.
    for (int bits = 5; bits <= 8; ++bits)
        ui->dataBitsBox->addItem(QString::number(bits), bits);
    ui->parityBox->addItem(tr("无"), int(QSerialPort::NoParity));
    ui->parityBox->addItem(tr("偶校验"), int(QSerialPort::EvenParity));
    ui->parityBox->addItem(tr("奇校验"), int(QSerialPort::OddParity));
    // The enum value is stored because the position would not do: OneAndHalfStop is 3 and TwoStop
    // is 2, the reverse of their order in the list.
    ui->stopBitsBox->addItem(QStringLiteral("1"), int(QSerialPort::OneStop));
    ui->stopBitsBox->addItem(QStringLiteral("1.5"), int(QSerialPort::OneAndHalfStop));
    ui->stopBitsBox->addItem(QStringLiteral("2"), int(QSerialPort::TwoStop));
    // A port the list does not show (a pseudo-terminal, a network port) can be typed in.
    ui->portNameBox->setEditable(true);
    // Enter must not add typed text as an item: such an item would lack the port roles, yet
    // settings() would take it for a listed port.
    ui->portNameBox->setInsertPolicy(QComboBox::NoInsert);
    ui->portNameBox->lineEdit()->setPlaceholderText(tr("端口路径，或 tcp://主机:端口、rfc2217://主机:端口"));
    ui->portNameBox->setFocus();

    // The icons below are read from compiled-in resources, so these are initialised first.
    MStyle::initResources();
    QIcon refreshIcon(QStringLiteral(":/toolButton/refresh.argb"));
    refreshIcon.addFile(QStringLiteral(":/toolButton/refresh_disabled.argb"), QSize(), QIcon::Disabled);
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

void DialogSetting::setSettings(const SerialSettings &settings)
{
    // Kept whole, because settings() starts from this copy and overwrites just what the dialog
    // edits.
    shown = settings;
    ui->baudRateBox->setCurrentText(QString::number(settings.baudRate));
    // Selects by stored enum value; a value the box does not offer leaves the current choice
    // alone.
    auto select = [](QComboBox *box, int value) {
        const int index = box->findData(value);
        if (index >= 0)
            box->setCurrentIndex(index);
    };
    select(ui->dataBitsBox, settings.dataBits);
    select(ui->parityBox, settings.parity);
    select(ui->stopBitsBox, settings.stopBits);
    ui->timeout->setValue(settings.timeout);

    // This clears and refills the port box, so it has to come before any port is selected.
    slotRefreshClicked();
    if (settings.portName.isEmpty()) {
        // Nothing stored yet: the port named on the command line.
        const int index = ui->portNameBox->findData(memory->extraPorts.value(0));
        if (index >= 0)
            ui->portNameBox->setCurrentIndex(index);
        return;
    }
    // By name, or by the adapter's identity when it came back under another name.
    int index = ui->portNameBox->findData(settings.portName);
    // Runs only while the plain name lookup has failed. Each entry is rebuilt from its item roles,
    // so that SerialPortList::matches() can compare the stored name with the path and by-id link
    // as well.
    for (int i = 0; index < 0 && i < ui->portNameBox->count(); ++i) {
        PortEntry port;
        port.name = ui->portNameBox->itemData(i).toString();
        port.path = ui->portNameBox->itemData(i, DevicePathRole).toString();
        port.byId = ui->portNameBox->itemData(i, StableNameRole).toString();
        if (SerialPortList::matches(settings.portName, port))
            index = i;
    }
    // Last resort: the same adapter under a new name. An empty identity is not looked up, as it
    // would say nothing about which adapter was meant.
    if (index < 0 && !settings.usbIdentity.isEmpty())
        index = ui->portNameBox->findData(settings.usbIdentity, UsbIdentityRole);
    if (index >= 0)
        ui->portNameBox->setCurrentIndex(index);
    else if (SerialLink::isNetworkName(settings.portName)
             || (QFileInfo(settings.portName).isAbsolute() && QFileInfo::exists(settings.portName)))
        // A typed port the list does not show: a URL, or a path while it exists.
        ui->portNameBox->setEditText(settings.portName);
}

void DialogSetting::setRecentNetworkPorts(const QStringList &ports)
{
    // Only stores the list; the entries appear in the port box at the next refresh.
    recentNetwork = ports.mid(0, MaxRecentNetworkPorts);
}

QStringList DialogSetting::recentNetworkPorts() const
{
    QStringList ports = recentNetwork;
    const QString chosen = settings().portName;
    if (SerialLink::isNetworkName(chosen)) {
        // Removing before prepending moves a known URL to the front instead of listing it twice.
        // With eight stored and a new one chosen there are nine, and the cut below drops the
        // oldest.
        ports.removeAll(chosen);
        ports.prepend(chosen);
    }
    return ports.mid(0, MaxRecentNetworkPorts);
}

void DialogSetting::setAutoReconnect(bool on)
{
    autoReconnectBox->setChecked(on);
}

bool DialogSetting::autoReconnect() const
{
    return autoReconnectBox->isChecked();
}

SerialSettings DialogSetting::settings() const
{
    SerialSettings settings = shown;
    // A listed port is remembered by the adapter's by-id link where it has one, so it is
    // found again under another name; otherwise by its name. Any other text is a port typed
    // in (a path or a URL) and is taken as it stands.
    const QString typed = ui->portNameBox->currentText().trimmed();
    // The full item text is tried first, then the bare name: a picked "ttyUSB0(已使用)-USB Serial" is
    // found by its text, a typed "ttyUSB0" by its data. Both lead to the same item and so to the
    // same stored name.
    int index = ui->portNameBox->findText(typed, Qt::MatchExactly);
    if (index < 0)
        index = ui->portNameBox->findData(typed);
    if (index >= 0) {
        settings.portName = ui->portNameBox->itemData(index, StableNameRole).toString();
        if (settings.portName.isEmpty())
            settings.portName = ui->portNameBox->itemData(index).toString();
        settings.usbIdentity = ui->portNameBox->itemData(index, UsbIdentityRole).toString();
    } else {
        settings.portName = typed;
        // The copy may still hold the identity of the port shown earlier; left in place, it could
        // make setSettings() select that adapter instead of the typed port.
        settings.usbIdentity.clear();
    }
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
    const QList<PortEntry> available = availablePorts(memory->extraPorts);

    // The remembered order counts only if at least one of its ports is still present; otherwise
    // the enumeration order is taken as it is.
    bool anyKnown = false;
    for (const PortEntry &port : available)
        anyKnown = anyKnown || memory->knownOrder.contains(port.name);

    QList<PortEntry> order;
    if (!anyKnown) {
        order = available;
    } else {
        // Known ports keep their places and new ones go on top, each before the previous one. With
        // A, B, C remembered and B, C, D, E present, the result is E, D, B, C.
        for (const QString &name : qAsConst(memory->knownOrder)) {
            for (const PortEntry &port : available) {
                if (port.name == name)
                    order.append(port);
            }
        }
        for (const PortEntry &port : available) {
            if (!memory->knownOrder.contains(port.name))
                order.prepend(port);
        }
    }
    // Ports absent now are forgotten, so one that returns after this refresh counts as new.
    // Network ports are added later and never enter this order from the recent list.
    memory->knownOrder = namesOf(order);

    for (const PortEntry &port : qAsConst(order))
        addPortItem(ui->portNameBox, ui->portNameBox->count(), port, true);
    for (const QString &url : qAsConst(recentNetwork)) {
        PortEntry port;
        port.name = url;
        port.description = tr("网络端口");
        // No busy mark is asked for, and path and by-id link stay empty, since the entry is made
        // from the URL alone.
        addPortItem(ui->portNameBox, ui->portNameBox->count(), port, false);
    }
}

void DialogSetting::slotConnectClicked()
{
    accept();
}

void DialogSetting::slotPollPorts()
{
    // Recent network ports are left out because they come from the stored list, not from the
    // enumeration; counted here, they could make the two sides differ at every tick.
    QStringList listed;
    for (int i = 0; i < ui->portNameBox->count(); ++i) {
        if (!SerialLink::isNetworkName(ui->portNameBox->itemData(i).toString()))
            listed << ui->portNameBox->itemData(i).toString();
    }
    const QStringList available = namesOf(availablePorts(memory->extraPorts));
    // Compared as sets, because the box has its own order. The update also resets the selection to
    // the first item, so it must run only on a real change and not every second.
    if (QSet<QString>(listed.begin(), listed.end()) != QSet<QString>(available.begin(), available.end()))
        updateArrivedAndRemoved();
}

void DialogSetting::updateArrivedAndRemoved()
{
    const QList<PortEntry> available = availablePorts(memory->extraPorts);
    const QStringList availableNames = namesOf(available);
    // Counts down because removeItem() shifts the items behind it; going up would skip the one
    // after each removal. Network entries stay, as their absence from the enumeration means
    // nothing.
    for (int i = ui->portNameBox->count() - 1; i >= 0; --i) {
        const QString name = ui->portNameBox->itemData(i).toString();
        if (!SerialLink::isNetworkName(name) && !availableNames.contains(name))
            ui->portNameBox->removeItem(i);
    }
    // Each missing port goes in at index 0, so of several arrivals the last one enumerated ends on
    // top.
    for (const PortEntry &port : available) {
        if (ui->portNameBox->findData(port.name) < 0)
            addPortItem(ui->portNameBox, 0, port, false);
    }
    ui->portNameBox->setCurrentIndex(0);
}

bool DialogSetting::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
#ifdef Q_OS_WIN
    // These are the Windows values of WM_DEVICECHANGE, DBT_DEVICEARRIVAL and
    // DBT_DEVICEREMOVECOMPLETE.
    constexpr UINT DeviceChange = 0x0219;
    constexpr WPARAM DeviceArrival = 0x8000;
    constexpr WPARAM DeviceRemoveComplete = 0x8004;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message == DeviceChange
        && (msg->wParam == DeviceArrival || msg->wParam == DeviceRemoveComplete))
        updateArrivedAndRemoved();
#endif
    // The message is passed on even after it was used here, so the frameless base still gets to
    // handle it.
    return DlgFrameless::nativeEvent(eventType, message, result);
}
