/*
 * Opens and closes the port, reads the module behind it and shows the modules through a filtering
 * proxy. A successful open arrives in slotSerialOpen, which runs readLocalDevice; addLocal then
 * creates the list for the model that answered, and addRemote appends to it. After a line loss,
 * lineLost keeps the list and starts returnWatch, whose ticks lead through portReturned and
 * portBack to reconnect, and so to slotSerialOpen again, where resumeKeptList may take the old
 * list up. lineDown, reopenFailures, lossBoxOpen and offerPending carry the state between these
 * steps, some of which run while a message box is open.
 */
#include "DeviceListWidget.h"
#include "ui_DeviceListWidget.h"

#include "AbstractAddRemoteDevice.h"
#include "AbstractDeviceList.h"
#include "Application.h"
#include "CommandCodes.h"
#include "DeviceFormat.h"
#include "DeviceItemDelegate.h"
#include "DeviceRecord.h"
#include "DialogSetting.h"
#include "DlgMessageBox.h"
#include "DlgSingleCmd.h"
#include "MSerial.h"
#include "ModelRegistry.h"
#include "PortAccess.h"
#include "SerialLineLoss.h"
#include "SerialLink.h"
#include "SerialPortList.h"
#include "SerialSettings.h"

#include <QCursor>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {
const char DisconnectLook[] =
    "QToolButton{image: url(:/toolButton/disconnectSerial.argb);}"
    "QToolButton:disabled {image: url(:/toolButton/disconnectSerial_disabled.argb);}"
    "QToolButton:pressed {image: url(:/toolButton/disconnectSerial_pressed.argb);}";
// How often a lost port is looked for.
constexpr int ReturnWatchMs = 500;
// A device file that has just come back may not be ready yet (its permissions are set a moment
// later): a few quiet tries before the failure is shown.
constexpr int QuietReopens = 5;
// A server that neither takes nor refuses the probe's connect by then is tried afresh.
constexpr int ProbeTimeoutMs = 3000;
}

DeviceListWidget::DeviceListWidget(MSerial *port, QWidget *parent)
    : QWidget(parent), ui(new Ui::DeviceListWidget), serial(port), proxy(new QSortFilterProxyModel(this)),
      delegate(new DeviceItemDelegate(this))
{
    returnWatch = new QTimer(this);
    returnWatch->setInterval(ReturnWatchMs);
    connect(returnWatch, &QTimer::timeout, this, &DeviceListWidget::checkPortBack);
    // Only the connected signal is handled. A refused connect leaves the socket unconnected, and
    // the next tick of returnWatch simply starts another one.
    serverProbe = new QTcpSocket(this);
    connect(serverProbe, &QTcpSocket::connected, this, &DeviceListWidget::serverAnswered);
    ui->setupUi(this);
    // lineEdit() is null for a combo box that is not editable, so the form has to keep this one
    // editable.
    ui->fiter->lineEdit()->setPlaceholderText(tr("search"));
    proxy->setFilterRole(AbstractDeviceList::FilterRole);
    ui->deviceList->setModel(proxy);
    ui->deviceList->setItemDelegate(delegate);
    // Hundreds of rows at once (a search's "添加全部", a filter over thousands) are laid out a
    // batch at a time, so the window keeps answering meanwhile.
    ui->deviceList->setLayoutMode(QListView::Batched);
    // A row's first layout costs a rich-text layout of its table (about 0.2 ms).
    ui->deviceList->setBatchSize(25);

    updateCount();
    setPortLook(false);
    setAddMode(true);

    connect(ui->fiter, &QComboBox::currentTextChanged, this, &DeviceListWidget::slotFilterTextChanged);
    connect(ui->deviceList, &QListView::doubleClicked, this, &DeviceListWidget::slotDoubleClicked);
    connect(ui->deviceList, &QListView::customContextMenuRequested, this,
            &DeviceListWidget::slotCustomContextMenuRequested);
    connect(serial, &MSerial::serialOpen, this, &DeviceListWidget::slotSerialOpen);
    connect(serial, &MSerial::serialAsyncError, this, &DeviceListWidget::slotSerialAsyncError);
}

DeviceListWidget::~DeviceListWidget()
{
    // The proxy is a child and is destroyed only after this body, so it lets go of the source
    // model before the list object behind that model is deleted.
    proxy->setSourceModel(nullptr);
    delete deviceList;
    delete ui;
}

// Counts the proxy's rows, so the label shows what passes the filter: with 200 devices and 12
// matches it says 12. Whatever changes the rows, the filter or lineDown has to call this again.
void DeviceListWidget::updateCount()
{
    ui->label->setText(lineDown ? tr("设备列表（%1，串口已断开）").arg(proxy->rowCount())
                                : tr("设备列表（%1）").arg(proxy->rowCount()));
}

void DeviceListWidget::setPortLook(bool open)
{
    ui->connectSerial->setStyleSheet(open ? QString::fromLatin1(DisconnectLook) : QString());
    ui->connectSerial->setToolTip(open ? tr("断开串口") : tr("连接串口"));
}

void DeviceListWidget::setAddMode(bool local)
{
    addMode = local;
    ui->deviceListAdd->setToolTip(local ? tr("添加本地设备") : tr("添加远程设备"));
}

// Returns early without a list, so deviceClear is sent from here only when there was one. The
// proxy is detached before the list is deleted, and the panel is back in its start state (local
// add mode, line not down) before listeners hear of it.
void DeviceListWidget::clearDevices()
{
    if (!deviceList)
        return;
    deviceList->model()->clear();
    proxy->setSourceModel(nullptr);
    delete deviceList;
    deviceList = nullptr;
    setAddMode(true);
    setLineDown(false);
    emit deviceClear();
}

void DeviceListWidget::on_connectSerial_clicked()
{
    if (serial->isOpen()) {
        if (DlgMessageBox::question(this, tr("确定断开串口？")) == 1)
            closePort();
        return;
    }
    openPort();
}

// Asks for the settings, stores them and starts the open. Settings that cannot be stored are
// reported but still used. The outcome is not checked here: it arrives in slotSerialOpen or
// slotSerialAsyncError.
void DeviceListWidget::openPort()
{
    SerialSettings settings = SerialSettings::fromStored(Application::instance()->value(Application::SerialSettingsKey));

    DialogSetting dialog(this, &portMemory);
    dialog.setSettings(settings);
    dialog.setAutoReconnect(Application::instance()->value(Application::AutoReconnectKey).toBool());
    dialog.setRecentNetworkPorts(Application::instance()->value(Application::RecentNetworkPortsKey).toStringList());
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings = dialog.settings();
    QString errorText;
    if (Application::instance()->setValue(Application::SerialSettingsKey, QVariant::fromValue(settings),
                                          &errorText) != 0)
        DlgMessageBox::error(this, tr("%1端口设置只用于本次运行。").arg(errorText));
    // A failed write was reported with the port settings just above.
    Application::instance()->setValue(Application::AutoReconnectKey, dialog.autoReconnect());
    Application::instance()->setValue(Application::RecentNetworkPortsKey, dialog.recentNetworkPorts());
    // Both members are set before the open because the result slots read them. The settings keep
    // the name as the user chose it, so that reconnect can resolve it afresh.
    requestedPort = SerialPortList::resolve(settings.portName);
    openedSettings = settings;
    serial->open(settings);
}

void DeviceListWidget::closePort()
{
    // The watch and the probe stop first; otherwise a port closed on purpose would be found
    // present and offered for reconnection.
    returnWatch->stop();
    serverProbe->abort();
    serial->close();
    emit portNameChanged(QString());
    clearDevices();
    // Needed although clearDevices refreshes the label too: that method returns at once when no
    // device was listed.
    updateCount();
    setTarget(DeviceTarget());
    setPortLook(false);
}

void DeviceListWidget::slotSerialOpen(QString com)
{
    reopenFailures = 0;
    // Reconnected on its own while the loss was still on screen: that message is over.
    if (lossBoxOpen) {
        // Closing the box lets the error call waiting in lineLost return. If an offer is still
        // pending there, portBack drops it because the port is open.
        for (DlgMessageBox *box : findChildren<DlgMessageBox *>(QString(), Qt::FindDirectChildrenOnly))
            box->close();
    }
    setPortLook(true);
    emit portNameChanged(com);
    // Runs a modal dialog, so this slot returns only when the exchange with the module is over.
    readLocalDevice();
}

// Sorts an error into three cases, in this order: a lost line, a failed reopen of a port that came
// back, and everything else, which is shown at once.
void DeviceListWidget::slotSerialAsyncError(int code, QString error)
{
    // The adapter is gone: say so in words and what to do, keep the devices, wait for it.
    if (SerialLineLoss::isLineLoss(code)) {
        // Deferred to the event loop because lineLost closes the port and opens a modal box,
        // neither of which should happen inside the signal that MSerial is still emitting.
        QTimer::singleShot(0, this, [this] { lineLost(); });
        return;
    }
    if (lineDown && reopenFailures > 0 && !serial->isOpen()) {
        // A reopen of the port that came back failed: look again, and after a few tries say
        // so and leave the reconnect to the operator.
        if (reopenFailures < QuietReopens) {
            // Marking the port as gone lets checkPortBack accept the same device file at the next
            // tick. reconnect counts before it opens, so failures 1 to 4 pass quietly, about 500
            // ms apart, and the fifth resets the count, stops the watch and is shown.
            portSeenGone = true;
            returnWatch->start();
            return;
        }
        reopenFailures = 0;
        returnWatch->stop();
    }
    // A port the user may not open, or one another program holds: say what to do.
    const bool access = code == QSerialPort::PermissionError || code == QSerialPort::DeviceNotFoundError;
    DlgMessageBox::error(this, tr("串口错误:%1").arg(error)
                             + (access ? QStringLiteral("\n") + PortAccess::openFailure(requestedPort,
                                                                 QSerialPort::SerialPortError(code), error)
                                       : QString()));
}

// Runs from the event loop after the error, so the port may be open again by then; in that case
// there is no loss left to handle.
void DeviceListWidget::lineLost()
{
    if (serial->isOpen())
        return;
    serial->close();
    emit portNameChanged(QString());
    setPortLook(false);
    // Without a list there is nothing to keep: lineDown stays false and a later reply goes through
    // the ordinary path in addLocal.
    const bool keep = deviceList != nullptr;
    if (keep) {
        setLineDown(true);
        // Nothing can be read or written now; the property window waits for the reconnect.
        emit deviceClear();
    }
    updateCount();

    // canonicalFilePath is empty for a file that does not exist, so a device that has already
    // vanished counts as seen gone. If the name still leads to /dev/ttyUSB0, that path is
    // remembered, and checkPortBack waits until it disappears or the name leads elsewhere.
    const QString target = QFileInfo(SerialPortList::resolve(openedSettings.portName)).canonicalFilePath();
    lostTarget = target;
    portSeenGone = target.isEmpty();
    offerPending = false;
    reopenFailures = 0;
    // Started before the message because the error call blocks. The timer keeps ticking in the
    // box's own event loop, so the port can return while the text is still being read; lossBoxOpen
    // tells portReturned so.
    returnWatch->start();

    lossBoxOpen = true;
    DlgMessageBox::error(this, SerialLineLoss::advice(openedSettings.portName));
    lossBoxOpen = false;
    if (offerPending) {
        offerPending = false;
        portBack();
    }
}

// Keeps the delegate, the tool tip and the count label in step with the flag. The repaint is
// requested explicitly because no model data changed, so the view would not redraw the rows by
// itself.
void DeviceListWidget::setLineDown(bool down)
{
    lineDown = down;
    delegate->setReachable(!down);
    ui->deviceList->setToolTip(down ? tr("串口已断开，设备暂时无法访问；重新连接后列表继续可用") : QString());
    ui->deviceList->viewport()->update();
    updateCount();
}

// One tick of returnWatch. It ends the watch when the port is open, hands network names to the
// probe, and otherwise looks for the device file behind the stored name.
void DeviceListWidget::checkPortBack()
{
    if (serial->isOpen()) {
        returnWatch->stop();
        serverProbe->abort();
        return;
    }
    const QString stored = openedSettings.portName;
    if (SerialLink::isNetworkName(stored)) {
        probeServer();
        return;
    }
    QString target;
    for (const SerialPortList::Port &port : SerialPortList::available(portMemory.extraPorts)) {
        if (SerialPortList::matches(stored, port)) {
            target = QFileInfo(port.path).canonicalFilePath();
            break;
        }
    }
    // A path given in full may be absent from the enumerated ports, so it is looked up directly on
    // disk.
    if (target.isEmpty() && QFileInfo(stored).isAbsolute())
        target = QFileInfo(SerialPortList::resolve(stored)).canonicalFilePath();
    if (target.isEmpty()) {
        // Remembered across ticks: once the file has been missing, even the same path counts as a
        // new arrival.
        portSeenGone = true;
        return;
    }
    // Still the device that went dead (a link left behind): not back yet.
    if (!portSeenGone && target == lostTarget)
        return;
    // Stopped before going on, because portReturned can end in a modal question during which
    // further ticks would ask again.
    returnWatch->stop();
    portReturned();
}

// Keeps one connect attempt at a time. With a tick every 500 ms, an unanswered attempt is aborted
// at the first tick after 3000 ms, and the tick after that starts a new one.
void DeviceListWidget::probeServer()
{
    if (serverProbe->state() != QAbstractSocket::UnconnectedState) {
        if (probeStarted.hasExpired(ProbeTimeoutMs))
            serverProbe->abort();
        return;
    }
    const QUrl url(openedSettings.portName, QUrl::StrictMode);
    // QUrl::port() is -1 when the name carries no port, and without both a host and a port there
    // is nothing to connect to.
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
        return;
    probeStarted.start();
    serverProbe->connectToHost(url.host(), quint16(url.port()));
}

void DeviceListWidget::serverAnswered()
{
    // Dropped before the checks so the connection is released before portReturned can open the
    // real one. The active timer doubles as the sign that a return is still awaited: closePort
    // stops it.
    serverProbe->abort();
    if (!returnWatch->isActive() || serial->isOpen())
        return;
    returnWatch->stop();
    portReturned();
}

// With automatic reconnection the port is opened even behind the loss message, which
// slotSerialOpen then closes. Otherwise the offer waits for lineLost, so that two modal boxes do
// not stack.
void DeviceListWidget::portReturned()
{
    if (lossBoxOpen && !Application::instance()->value(Application::AutoReconnectKey).toBool()) {
        offerPending = true;
        return;
    }
    portBack();
}

void DeviceListWidget::portBack()
{
    if (serial->isOpen())
        return;
    // Once the operator agreed, a retry after a failed reopen does not ask again.
    if (reopenFailures > 0 || Application::instance()->value(Application::AutoReconnectKey).toBool()) {
        reconnect();
        return;
    }
    // The port is tested again after the answer because it may have been opened while the question
    // was on screen.
    if (DlgMessageBox::question(this, tr("串口%1已重新出现，是否重新连接？").arg(openedSettings.portName)) == 1
        && !serial->isOpen())
        reconnect();
}

void DeviceListWidget::reconnect()
{
    // Counted before the open so that a failure reported by slotSerialAsyncError is recognised as
    // a failed reopen; slotSerialOpen sets it back to zero. The name is resolved anew since it may
    // now lead to another device file.
    ++reopenFailures;
    requestedPort = SerialPortList::resolve(openedSettings.portName);
    serial->open(openedSettings);
}

void DeviceListWidget::on_deviceListAdd_clicked()
{
    // Back on the line but the local module not read yet: read it before anything else.
    if (addMode || (lineDown && serial->isOpen()))
        readLocalDevice();
    else
        openRemoteSearch();
}

void DeviceListWidget::readLocalDevice()
{
    DlgSingleCmd dialog(serial, this);
    dialog.setTitle(tr("添加本地设备"));
    dialog.setFrame(FrameProtocol(Command::BasicProperties, false, QByteArray()));
    // The first exchange on a port: when nothing answers, the usual causes.
    dialog.setTimeoutHint(tr("请检查：端口（%1）是否选对；波特率（%2）是否与模块一致；模块是否已上电、接线是否正确；"
                             "是否有其他程序正在使用该端口。")
                              .arg(openedSettings.portName)
                              .arg(openedSettings.baudRate));
    dialog.exec();
    // A dialog that ended without a normal response changes nothing, so a list kept from before
    // the loss stays as it was.
    const FrameProtocol reply = dialog.reply();
    // A port lost while the dialog was still showing its result lists nothing.
    if (reply.kind() != FrameProtocol::KindNormalResponse || !serial->isOpen())
        return;
    const bool added = addLocal(reply);
    updateCount();
    if (added)
        setAddMode(false);
}

bool DeviceListWidget::addLocal(const FrameProtocol &reply)
{
    const QByteArray name = basicPropertyMap(reply).value(BasicTag::ModelName);
    const QVariant readProduct = Application::productFromName(name);
    // Tried before product is overwritten, because resumeKeptList compares the model just read
    // with the one the kept list was made for.
    if (lineDown && resumeKeptList(reply, readProduct))
        return true;
    product = readProduct;
    if (!product.isValid()) {
        setTarget(DeviceTarget());
        DlgMessageBox::error(this, tr("没有\"%1\"配置！").arg(DeviceFormat::text(name)));
        return false;
    }
    setLineDown(false);

    AbstractDeviceList *list = ModelRegistry::createDeviceList(product, this);
    if (!list) {
        DlgMessageBox::error(this, tr("创建deviceList失败！"));
        // exit only tells the event loop to end; execution continues here, so the function still
        // has to return.
        QCoreApplication::exit(-1);
        return false;
    }
    // The proxy moves to the new model before the old list is deleted, so it is never left on a
    // model that is gone. deviceList is set before watchRows because the counting reads its model.
    proxy->setSourceModel(list->model());
    delete deviceList;
    deviceList = list;
    watchRows(list->model());
    delegate->setProduct(product);

    ui->fiter->clear();
    ui->fiter->addItems(deviceList->deviceTypes());
    // The first item added to an empty combo box becomes its current text and would act as a
    // filter. Clearing it shows every row, and it must precede selectDevice: mapFromSource gives
    // an invalid index for a filtered row, and no target would be set.
    ui->fiter->setCurrentText(QString());

    selectDevice(proxy->mapFromSource(deviceList->addLocalDevice(reply)));
    emit deviceChanged(product, reply);
    return true;
}

// Takes up the kept list only if the model is the same, a local row exists and its short address
// equals the one just read. On false nothing has been changed, and addLocal goes on to build a new
// list.
bool DeviceListWidget::resumeKeptList(const FrameProtocol &reply, const QVariant &readProduct)
{
    if (!deviceList || !readProduct.isValid() || readProduct != product)
        return false;
    const QStandardItemModel *model = deviceList->model();
    QModelIndex local;
    for (int row = 0; row < model->rowCount() && !local.isValid(); ++row) {
        if (record(model->index(row, 0)).isLocal())
            local = model->index(row, 0);
    }
    // The block goes through a temporary record so that both sides derive the short address in the
    // same way.
    DeviceRecord readBack;
    readBack.insert(BasicTag::AddressBlock, basicPropertyMap(reply).value(BasicTag::AddressBlock));
    // Another module on the same port: its remote devices are not these.
    if (!local.isValid() || record(local).shortAddress() != readBack.shortAddress())
        return false;
    // applyReply is given no row, so the local row is made current before the reply is handed
    // over.
    deviceList->setCurrentIndex(local);
    deviceList->applyReply(reply);
    setLineDown(false);
    selectDevice(proxy->mapFromSource(local));
    emit deviceChanged(product, reply);
    return true;
}

void DeviceListWidget::openRemoteSearch()
{
    AbstractAddRemoteDevice *dialog = ModelRegistry::createAddRemoteDevice(serial, product, this);
    if (!dialog) {
        DlgMessageBox::error(this, tr("创建addRemoteDevice失败！"));
        QCoreApplication::exit(-1);
        return;
    }
    dialog->exec();
    // The dialog was given this panel as parent; without the delete each search would leave one
    // behind until the panel is destroyed.
    delete dialog;
}

bool DeviceListWidget::addRemote(const FrameProtocol &reply)
{
    if (!deviceList)
        return false;
    if (!isNewRemote(basicPropertyMap(reply).value(BasicTag::AddressBlock)))
        return false;
    deviceList->addRemoteDevice(reply);
    updateCount();
    return true;
}

// Looks the address up in a hash instead of scanning the rows for each device found. Needs a list,
// which addRemote has checked. An empty model is fine: the rebuild then runs from 0 to -1 and
// counts nothing.
bool DeviceListWidget::isNewRemote(const QByteArray &addressBlock)
{
    if (addressBlock.isEmpty())
        return false;
    // One module, one short address: a record whose block has grown into the full address
    // block after a read of its base properties is still the module a search reports.
    DeviceRecord candidate;
    candidate.insert(BasicTag::AddressBlock, addressBlock);
    if (shortAddressesStale) {
        shortAddressRows.clear();
        shortAddressesStale = false;
        countShortAddresses(0, deviceList->model()->rowCount() - 1);
    }
    return shortAddressRows.value(candidate.shortAddress()) == 0;
}

// The connections end with the model, so a replaced list needs no disconnecting. Removal marks the
// index stale instead of subtracting, because at rowsRemoved the records can no longer be read.
void DeviceListWidget::watchRows(const QStandardItemModel *model)
{
    shortAddressesStale = true;
    // Appended rows are counted as they come; anything else is counted again when next asked.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        // While the index is stale, counting would be wasted, as the rebuild clears it first.
        // Otherwise a row appended at position 5 arrives as first = last = 5 and adds one.
        if (!shortAddressesStale && !parent.isValid())
            countShortAddresses(first, last);
    });
    auto stale = [this] { shortAddressesStale = true; };
    connect(model, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(model, &QAbstractItemModel::rowsMoved, this, stale);
    connect(model, &QAbstractItemModel::modelReset, this, stale);
    connect(model, &QAbstractItemModel::layoutChanged, this, stale);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QVector<int> &roles) {
                // In Qt an empty role list means that anything may have changed, so it counts as a
                // change of the record.
                if (roles.isEmpty() || roles.contains(AbstractDeviceList::RecordRole))
                    shortAddressesStale = true;
            });
}

void DeviceListWidget::countShortAddresses(int first, int last)
{
    const QStandardItemModel *model = deviceList->model();
    for (int row = first; row <= last; ++row)
        ++shortAddressRows[record(model->index(row, 0)).shortAddress()];
}

// Walks the source model, so devices hidden by the filter are included.
QList<QByteArray> DeviceListWidget::remoteShortAddresses() const
{
    QList<QByteArray> addresses;
    if (!deviceList)
        return addresses;
    const QStandardItemModel *model = deviceList->model();
    for (int row = 1; row < model->rowCount(); ++row)
        addresses.append(record(model->index(row, 0)).shortAddress());
    return addresses;
}

bool DeviceListWidget::hasLocalDevice() const
{
    if (!deviceList)
        return false;
    const QStandardItemModel *model = deviceList->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (record(model->index(row, 0)).isLocal())
            return true;
    }
    return false;
}

// An invalid index, or a row without a record, gives a default-constructed DeviceRecord.
DeviceRecord DeviceListWidget::record(const QModelIndex &sourceIndex) const
{
    return sourceIndex.data(AbstractDeviceList::RecordRole).value<DeviceRecord>();
}

// Takes an index of the view, that is of the proxy; callers holding a source index map it first.
// An invalid one leaves the current target unchanged.
void DeviceListWidget::selectDevice(const QModelIndex &viewIndex)
{
    const QModelIndex source = proxy->mapToSource(viewIndex);
    if (!source.isValid() || !deviceList)
        return;
    deviceList->setCurrentIndex(source);
    const DeviceRecord row = record(source);
    // The local module is addressed without an address list.
    setTarget(DeviceTarget(product, row.isRemote() ? row.shortAddress() : QByteArray()));
}

void DeviceListWidget::setTarget(const DeviceTarget &target)
{
    // Stored before the signal, so a receiver that calls target() already gets the new value.
    currentTarget = target;
    emit targetChanged(target);
}

// The text is a regular expression, not a plain substring: "30[01]" keeps rows whose filter text
// contains 300 or 301. An empty text keeps every row.
void DeviceListWidget::slotFilterTextChanged(QString text)
{
    proxy->setFilterRegularExpression(QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
    updateCount();
}

void DeviceListWidget::slotPropertyChanged(FrameProtocol fp)
{
    if (!deviceList)
        return;
    // Apart from the basic properties, only replies whose command is among the list's column keys
    // are passed on.
    if (fp.cmd != Command::BasicProperties && !deviceList->columnKeys().contains(fp.cmd))
        return;
    deviceList->applyReply(fp);
}

void DeviceListWidget::on_deviceListDelete_clicked()
{
    if (!deviceList)
        return;
    const QModelIndexList selected = ui->deviceList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;

    // Persistent indexes follow the rows that earlier removals shift.
    QList<QPersistentModelIndex> rows;
    bool includesLocal = false;
    for (const QModelIndex &index : selected) {
        // Every selected index is mapped before the first removal, since the plain proxy indexes
        // do not survive one.
        const QModelIndex source = proxy->mapToSource(index);
        rows.append(source);
        includesLocal = includesLocal || record(source).isLocal();
    }

    if (includesLocal) {
        if (DlgMessageBox::question(this, tr("删除本地会清掉所有设备！")) == 1)
            clearDevices();
    } else {
        bool selectedDeviceDeleted = false;
        for (const QPersistentModelIndex &row : qAsConst(rows)) {
            if (!row.isValid())
                continue;
            // Compared before the removal, which invalidates the persistent index. The signal
            // follows once after the loop, when the rows are gone.
            selectedDeviceDeleted = selectedDeviceDeleted || row == deviceList->currentIndex();
            deviceList->model()->removeRow(row.row());
        }
        if (selectedDeviceDeleted)
            emit openDeviceDelete();
    }
    updateCount();
}

void DeviceListWidget::slotDoubleClicked(QModelIndex index)
{
    // Selects first, so that receivers of doubleClicked find the target already set.
    selectDevice(index);
    emit doubleClicked();
}

void DeviceListWidget::slotCustomContextMenuRequested(QPoint pos)
{
    const QModelIndex index = ui->deviceList->indexAt(pos);
    if (!index.isValid())
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("删除")), &QAction::triggered, this,
            &DeviceListWidget::on_deviceListDelete_clicked);
    // The two read actions work on the row under the cursor and make it the target first, while
    // the delete action works on the view's whole selection.
    connect(menu.addAction(tr("获取基本属性")), &QAction::triggered, this, [this, index] {
        selectDevice(index);
        emit getBaseProperty();
    });
    connect(menu.addAction(tr("获取其他属性")), &QAction::triggered, this, [this, index] {
        selectDevice(index);
        emit getOtherProperty();
    });
    menu.exec(QCursor::pos());
}

void DeviceListWidget::on_deviceListSetting_clicked()
{
    if (!deviceList)
        return;
    QMenu menu(this);
    // The actions still belong to the device list: QMenu does not take ownership of added actions,
    // so the menu on the stack can go without deleting them.
    menu.addActions(deviceList->columnActions());
    menu.exec(ui->deviceListSetting->mapToGlobal(ui->deviceListSetting->rect().bottomLeft()));
}
