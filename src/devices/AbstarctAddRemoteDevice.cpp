/*
 * Finds remote devices in two steps: a search reads the local module's short address, then
 * broadcasts a search command and collects the active reports that come back. Each new device gets
 * a list row, with its report kept in foundDevices and its address in foundAddresses to drop
 * repeats. A timer moves the progress bar and ends the visible search, while reportsOpen and
 * broadcastClock decide how long reports are taken. Adding hands the reports, rewritten as basic
 * property replies, to the parent panel.
 */
#include "AbstarctAddRemoteDevice.h"
#include "ui_AbstarctAddRemoteDevice.h"

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "DlgMessageBox.h"
#include "ListItemWidget.h"

#include <QListWidgetItem>
#include <QTimer>

namespace {
constexpr quint8 BroadcastCommType = 2;
const QByteArray BroadcastAddress("\xff\xff", 2);

QString htmlRow(const QString &title, const QString &value)
{
    return QStringLiteral("<tr><td><b>%1：</b>%2</td></tr>").arg(title, value);
}

// Tag byte, length as two big-endian bytes, then the value: a single byte 05 becomes the tag
// followed by 00 01 05.
QByteArray tagged(int tag, const QByteArray &value)
{
    return QByteArray(1, char(tag)) + toBigEndian16(value.size()) + value;
}
}

AbstarctAddRemoteDevice::AbstarctAddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : DlgSerial(port, parent),
      ui(new Ui::AbstarctAddRemoteDevice),
      product(model),
      timer(new QTimer(this))
{
    ui->setupUi(centerWidget());
    setTitle(QStringLiteral("添加远程"));
    setWindowTitle(QStringLiteral("添加远程设备"));
    resize(500, 600);

    connect(timer, &QTimer::timeout, this, &AbstarctAddRemoteDevice::slotTimeout);
    connect(ui->search, &QPushButton::clicked, this, &AbstarctAddRemoteDevice::slotSearchClicked);
    connect(ui->addAll, &QPushButton::clicked, this, &AbstarctAddRemoteDevice::slotAddAllClicked);
}

AbstarctAddRemoteDevice::~AbstarctAddRemoteDevice()
{
    delete ui;
}

QList<FrameProtocal> AbstarctAddRemoteDevice::foundReports() const
{
    QList<FrameProtocal> reports;
    // Walks the rows to return the reports in list order; foundDevices is keyed by item pointer,
    // which says nothing about that order.
    for (int row = 0; row < ui->listWidget->count(); ++row)
        reports.append(foundDevices.value(ui->listWidget->item(row)));
    return reports;
}

bool AbstarctAddRemoteDevice::isSearching() const
{
    return timer->isActive();
}

void AbstarctAddRemoteDevice::slotSearchClicked()
{
    // The button text is the switch between start and stop, so these literals must match the ones
    // set in startSearch() and stopSearch().
    if (ui->search->text() == QStringLiteral("搜索"))
        startSearch();
    else if (ui->search->text() == QStringLiteral("停止"))
        endSearch();
}

void AbstarctAddRemoteDevice::startSearch()
{
    duration = ui->timeout->value();
    // Empty means the local address is still awaited; serialFrame() goes on to the broadcast only
    // in that case.
    localShortAddress.clear();
    reportsOpen = false;
    // Emptied before the list widget deletes its items, because the keys are pointers to them.
    foundDevices.clear();
    foundAddresses.clear();
    showCount();
    ui->search->setText(QStringLiteral("停止"));
    ui->progressBar->reset();
    ui->listWidget->clear();
    ui->addAll->setEnabled(false);

    // Run the clock first: a port that is not open fails the send at once, and that failure
    // must stop this search rather than be followed by it.
    ui->progressBar->setMaximum(duration / tickInterval);
    timer->start(tickInterval);
    sendFrame(FrameProtocal::readRequest(Command::LocalAddress));
}

// Ends only the visible search. reportsOpen keeps its value, so after the last tick takesReports()
// can still accept late reports; endSearch() shuts those out as well.
void AbstarctAddRemoteDevice::stopSearch()
{
    timer->stop();
    ui->progressBar->setValue(ui->progressBar->maximum());
    ui->search->setText(QStringLiteral("搜索"));
    ui->addAll->setEnabled(true);
}

void AbstarctAddRemoteDevice::endSearch()
{
    reportsOpen = false;
    stopSearch();
}

// reportsOpen is tested first because broadcastClock is started only in sendSearch().
bool AbstarctAddRemoteDevice::takesReports() const
{
    // The modules answer within the duration counted from the broadcast, which leaves after
    // the progress has started: the last reports may come just after the progress ends.
    return reportsOpen && !localShortAddress.isEmpty()
        && broadcastClock.elapsed() <= qint64(duration) + ReportGraceMs;
}

void AbstarctAddRemoteDevice::slotTimeout()
{
    ui->progressBar->setValue(ui->progressBar->value() + 1);
    if (ui->progressBar->value() < ui->progressBar->maximum())
        return;
    stopSearch();
    if (ui->listWidget->count() == 0)
        DlgMessageBox::information(this, QStringLiteral("没有搜索到设备！"));
}

void AbstarctAddRemoteDevice::serialFrame(const FrameProtocal &frame)
{
    // Frames of other commands are ignored, abnormal ones included, so they can't end a search.
    if (frame.cmd != Command::LocalAddress && frame.cmd != Command::Search)
        return;
    switch (frame.kind()) {
    case FrameProtocal::KindAbnormalResponse:
        serialError(abnormalResponseText(frame));
        break;
    case FrameProtocal::KindNormalResponse:
        // Only the reply of a running search leads to the broadcast; after "停止" nothing is sent.
        if (frame.cmd == Command::LocalAddress && isSearching() && localShortAddress.isEmpty())
            takeLocalAddress(frame);
        break;
    case FrameProtocal::KindActiveReport:
        // Only during the search: a module that keeps reporting after it can't fill the list
        // or keep the window busy.
        if (!takesReports() || !addFound(frame))
            break;
        showCount();
        if (foundDevices.size() >= MaxFound) {
            // The search ends before the message is shown, so reports arriving meanwhile are
            // refused.
            endSearch();
            DlgMessageBox::information(this, QStringLiteral("搜索到的设备已达上限%1个，搜索已停止。").arg(MaxFound));
        }
        break;
    default:
        break;
    }
}

void AbstarctAddRemoteDevice::takeLocalAddress(const FrameProtocal &reply)
{
    // At least three bytes are needed and the first must be 2: 02 12 34 gives the short address 12
    // 34.
    if (reply.data.size() <= 2) {
        serialError(QStringLiteral("commandData大小错误"));
        return;
    }
    if (reply.data.at(0) != 2) {
        serialError(QStringLiteral("commandData数据错误"));
        return;
    }
    // Filling the address also keeps a second reply from starting another broadcast in the same
    // search.
    localShortAddress = reply.data.mid(1, 2);
    sendSearch();
}

void AbstarctAddRemoteDevice::sendSearch()
{
    FrameProtocal search = FrameProtocal::writeRequest(Command::Search, BroadcastAddress);
    search.commType = BroadcastCommType;
    search.data = toBigEndian32(duration);
    // Opened before the frame is sent: a send that fails at once ends the search through
    // serialError(), and setting the flag afterwards would open it again.
    reportsOpen = true;
    broadcastClock.start();
    sendFrame(search);
}

bool AbstarctAddRemoteDevice::addFound(const FrameProtocal &report)
{
    const QByteArray address = report.firstAddress();
    // The address is the device's identity here, so a report without one can't be listed; the
    // local module's own address and repeats are dropped too. On false the list and count are
    // unchanged.
    if (address.isEmpty() || address == localShortAddress || foundAddresses.contains(address)
        || foundDevices.size() >= MaxFound)
        return false;

    auto *widget = new ListItemWidget(product, report.data, deviceHtml(report));
    auto *item = new QListWidgetItem;
    // The row takes its height from the item, not from the widget shown in it. setItemWidget()
    // needs the item to be in the list already.
    item->setSizeHint(widget->sizeHint());
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, widget);
    foundDevices.insert(item, report);
    foundAddresses.insert(address);
    return true;
}

void AbstarctAddRemoteDevice::showCount()
{
    ui->deviceCount->setText(QStringLiteral("设备：%1").arg(foundDevices.size()));
}

void AbstarctAddRemoteDevice::slotAddAllClicked()
{
    if (foundDevices.isEmpty())
        return;
    int added = 0;
    for (const FrameProtocal &report : foundReports()) {
        bool accepted = false;
        // The parent is the device list panel; it decides whether the device is new.
        QObject *panel = parent();
        // Called by name, so the panel needs an invokable addRemote that takes a FrameProtocal and
        // returns bool; a mismatch shows only at run time, and the device is then not counted. The
        // connection must be direct because the return value is read right here.
        if (panel
            && QMetaObject::invokeMethod(panel, "addRemote", Qt::DirectConnection,
                                         Q_RETURN_ARG(bool, accepted),
                                         Q_ARG(FrameProtocal, toBaseReply(report)))
            && accepted)
            ++added;
    }
    DlgMessageBox::information(this, QStringLiteral("增加%1个设备。").arg(added));
}

// Gives a search report the shape of a basic property reply: its addresses and type byte are
// repacked as tagged fields, and the model name comes from product, not from the report.
FrameProtocal AbstarctAddRemoteDevice::toBaseReply(const FrameProtocal &report) const
{
    FrameProtocal reply = report;
    reply.cmd = Command::BasicProperties;
    // Keeps the low two bits of the frame type and replaces the report kind.
    reply.frameType = quint8((report.frameType & 0x03) | FrameProtocal::KindNormalResponse);

    QByteArray block;
    // Each address is preceded by its length in one byte: addresses of 2 and 8 bytes make a block
    // of 1 + 2 + 1 + 8 = 12 bytes.
    for (const QByteArray &address : report.addresses)
        block += char(address.size()) + address;
    // One type byte: a longer report must not spill into the next tag.
    reply.data = tagged(BasicTag::AddressBlock, block)
                 + tagged(BasicTag::DeviceType, report.data.left(1))
                 + tagged(BasicTag::ModelName, product.toString().toUtf8());
    return reply;
}

void AbstarctAddRemoteDevice::serialError(const QString &error)
{
    // The button and the report flag are reset before the error is shown, so a new search can
    // begin whichever step failed.
    endSearch();
    DlgMessageBox::error(this, error);
}

void AbstarctAddRemoteDevice::serialTimeout(int cmd)
{
    // The search is answered by reports, not by a reply.
    if (cmd == Command::Search)
        return;
    serialError(timeoutText(cmd));
}

QString AbstarctAddRemoteDevice::reportHtml(const FrameProtocal &report,
                                            const QStringList &addressTitles) const
{
    QString html = QStringLiteral("<table cellspacing='5' style='margin:7px'>");
    if (report.data.isEmpty())
        return html;
    // The signed cast makes type bytes from 0x80 up negative: 0xFF is passed on as -1.
    html += htmlRow(QStringLiteral("设备类型"), deviceTypeName(qint8(report.data.at(0))));
    if (report.addresses.isEmpty())
        return html;
    // The titles set the number of rows: a missing address is read as an empty array, and
    // addresses beyond the last title are left out.
    for (int i = 0; i < addressTitles.size(); ++i)
        html += htmlRow(addressTitles.at(i), bytesToHexText(report.addresses.value(i)));
    return html;
}

// A negative or too large index gives the text for unknown instead of reading outside the list.
QString AbstarctAddRemoteDevice::typeName(const QStringList &names, int index)
{
    if (index < 0 || index >= names.size())
        return QStringLiteral("未知");
    return names.at(index);
}
