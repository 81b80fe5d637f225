/*
 * Runs a module search from a dialog and passes the chosen results on to the parent object.
 * RemoteSearch does the serial work: frames, timeouts and errors that reach the dialog are
 * forwarded to it, and its signals drive the progress bar, the list and the message boxes. A
 * report is kept in two places that must stay in step: a list row with the record and HTML to
 * paint, and a map from the row's item to the full report, which is what gets added later.
 */
#include "AbstractAddRemoteDevice.h"
#include "ModelCatalog.h"
#include "ui_AbstractAddRemoteDevice.h"

#include "AbstractDeviceList.h"
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "DeviceItemDelegate.h"
#include "DeviceRecord.h"
#include "DlgMessageBox.h"
#include "ListItemWidget.h"
#include "PropertyModel.h"

#include <QCoreApplication>
#include <QListWidgetItem>

namespace {
// The type names come from the model's data file: escaped, so a name cannot carry markup.
QString htmlRow(const QString &title, const QString &value)
{
    // The two-argument arg() fills both places in one pass, so a value that itself contains %1 or
    // %2 stays as it is.
    return QStringLiteral("<tr><td><b>%1</b>%2</td></tr>")
        .arg(QCoreApplication::translate("AbstractAddRemoteDevice", "%1：").arg(title.toHtmlEscaped()),
             value.toHtmlEscaped());
}
}

AbstractAddRemoteDevice::AbstractAddRemoteDevice(MSerial *port, const QVariant &model, QWidget *parent)
    : DlgSerial(port, parent),
      ui(new Ui::AbstractAddRemoteDevice),
      product(model),
      deviceTypes(ModelCatalog::deviceTypeNamesOf(model)),
      search(new RemoteSearch(port, this)), delegate(new DeviceItemDelegate(this))
{
    ui->setupUi(centerWidget());
    // Rows are painted, not a widget each: a search of a thousand modules stays responsive.
    delegate->setProduct(product);
    ui->listWidget->setItemDelegate(delegate);
    setTitle(tr("添加远程"));
    setWindowTitle(tr("添加远程设备"));
    resize(500, 600);

    connect(ui->search, &QPushButton::clicked, this, &AbstractAddRemoteDevice::slotSearchClicked);
    connect(ui->addAll, &QPushButton::clicked, this, &AbstractAddRemoteDevice::slotAddAllClicked);
    // One found device can be picked on its own.
    connect(ui->listWidget, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // value() would hand over a default-made report for an item the map does not hold, so such
        // an item is ignored.
        if (foundDevices.contains(item))
            addReports({foundDevices.value(item)});
    });
    connect(search, &RemoteSearch::tick, ui->progressBar, [this](int elapsed) { ui->progressBar->setValue(elapsed); });
    connect(search, &RemoteSearch::deviceFound, this, &AbstractAddRemoteDevice::addFound);
    connect(search, &RemoteSearch::finished, this, &AbstractAddRemoteDevice::onFinished);
    connect(search, &RemoteSearch::failed, this,
            [this](const QString &text) { DlgMessageBox::error(this, text); });
    connect(search, &RemoteSearch::boundReached, this, [this] {
        DlgMessageBox::information(this, tr("搜索到的设备已达上限%1个，搜索已停止。").arg(MaxFound));
    });
}

AbstractAddRemoteDevice::~AbstractAddRemoteDevice()
{
    // Only the form object is deleted by hand: search and delegate are children of the dialog and
    // go with it.
    delete ui;
}

QList<FrameProtocol> AbstractAddRemoteDevice::foundReports() const
{
    // The map is sorted by item address, which says nothing about position, so the rows are walked
    // to get list order.
    QList<FrameProtocol> reports;
    for (int row = 0; row < ui->listWidget->count(); ++row)
        reports.append(foundDevices.value(ui->listWidget->item(row)));
    return reports;
}

bool AbstractAddRemoteDevice::isSearching() const
{
    return search->isSearching();
}

void AbstractAddRemoteDevice::slotSearchClicked()
{
    // The button's caption is the dialog's state. startSearch() and showStopped() must set exactly
    // the translated words compared here, or a click does nothing.
    if (ui->search->text() == tr("搜索"))
        startSearch();
    else if (ui->search->text() == tr("停止"))
        search->stop();
}

void AbstractAddRemoteDevice::startSearch()
{
    const int duration = ui->timeout->value();
    // The map's keys are the list's items, which the list deletes when it is cleared below, so no
    // old key may remain.
    foundDevices.clear();
    showCount();
    ui->search->setText(tr("停止"));
    ui->progressBar->reset();
    // The number in the tick signal goes straight into the bar, so the maximum is counted in ticks
    // too. The integer division drops a part: two and a half ticks give 2.
    ui->progressBar->setMaximum(duration / RemoteSearch::TickMs);
    ui->listWidget->clear();
    ui->addAll->setEnabled(false);
    // Started last: should the search end within this call, showStopped() has the final say over
    // the caption and the button.
    search->start(duration);
}

void AbstractAddRemoteDevice::showStopped()
{
    // The bar jumps to its end even if the search was stopped early, so a full bar means over, not
    // that the whole time passed.
    ui->progressBar->setValue(ui->progressBar->maximum());
    ui->search->setText(tr("搜索"));
    ui->addAll->setEnabled(true);
}

void AbstractAddRemoteDevice::onFinished(bool ranOut)
{
    showStopped();
    if (ranOut && ui->listWidget->count() == 0)
        DlgMessageBox::information(this, tr("没有搜索到设备！"));
}

// The search sends its own requests; outcomes handed to the dialog go to it as well.
void AbstractAddRemoteDevice::serialFrame(const FrameProtocol &frame)
{
    search->frameReceived(frame);
}

void AbstractAddRemoteDevice::serialTimeout(int cmd)
{
    search->timedOut(cmd);
}

void AbstractAddRemoteDevice::serialError(const QString &error)
{
    search->serialFailed(error);
}

// The order matters: the delegate measures the row from its record and HTML through a model index,
// so both roles are set and the item is in the list before the size is asked for. The count is
// read from the map and therefore comes after the insert.
void AbstractAddRemoteDevice::addFound(const FrameProtocol &report)
{
    DeviceRecord record;
    record.insert(BasicTag::DeviceType, report.data);
    auto *item = new QListWidgetItem;
    item->setData(AbstractDeviceList::RecordRole, QVariant::fromValue(record));
    item->setData(AbstractDeviceList::HtmlRole, deviceHtml(report));
    ui->listWidget->addItem(item);
    // The row is as high as the picture and table the delegate paints.
    item->setSizeHint(delegate->rowWidget(ui->listWidget->model()->index(ui->listWidget->row(item), 0))->sizeHint());
    foundDevices.insert(item, report);
    showCount();
}

void AbstractAddRemoteDevice::showCount()
{
    ui->deviceCount->setText(tr("设备：%1").arg(foundDevices.size()));
}

void AbstractAddRemoteDevice::slotAddAllClicked()
{
    // The button is also enabled after a search that found nothing; such a click ends here without
    // a box.
    if (foundDevices.isEmpty())
        return;
    addReports(foundReports());
}

void AbstractAddRemoteDevice::addReports(const QList<FrameProtocol> &reports)
{
    int added = 0;
    for (const FrameProtocol &report : reports) {
        bool accepted = false;
        // The parent is the device list panel; it decides whether the device is new.
        QObject *panel = parent();
        // The panel is called by method name, so it needs an invokable addRemote taking a
        // FrameProtocol and returning bool; without one the call fails and the report is not
        // counted. The connection must be direct because the answer is needed at once. Of three
        // reports with one refused, the box says 2.
        if (panel
            && QMetaObject::invokeMethod(panel, "addRemote", Qt::DirectConnection,
                                         Q_RETURN_ARG(bool, accepted),
                                         Q_ARG(FrameProtocol, toBaseReply(report)))
            && accepted)
            ++added;
    }
    DlgMessageBox::information(this, tr("增加%1个设备。").arg(added));
}

FrameProtocol AbstractAddRemoteDevice::toBaseReply(const FrameProtocol &report) const
{
    return RemoteSearch::toBaseReply(report, product.toString().toUtf8());
}

// Without data only the opening table tag comes back, and without addresses just the type row
// follows it. A title with no matching address still gets a row, with an empty value.
QString AbstractAddRemoteDevice::reportHtml(const FrameProtocol &report,
                                            const QStringList &addressTitles) const
{
    QString html = QStringLiteral("<table cellspacing='5' style='margin:7px'>");
    if (report.data.isEmpty())
        return html;
    // The byte is read as signed: 0x02 asks for the third name, while 0xFF becomes -1 and gets the
    // text for an unknown type.
    html += htmlRow(tr("设备类型"), deviceTypeName(qint8(report.data.at(0))));
    if (report.addresses.isEmpty())
        return html;
    for (int i = 0; i < addressTitles.size(); ++i)
        html += htmlRow(addressTitles.at(i), bytesToHexText(report.addresses.value(i)));
    return html;
}

QString AbstractAddRemoteDevice::typeName(const QStringList &names, int index)
{
    if (index < 0 || index >= names.size())
        return tr("未知");
    return names.at(index);
}
