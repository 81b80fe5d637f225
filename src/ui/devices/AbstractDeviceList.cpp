/*
 * Keeps device replies as records in model rows and derives from each record what a view shows,
 * searches and measures. Adding a device, merging a reply and switching a column all end in
 * updateItem(), which renders the checked columns again from the stored record. Columns have to be
 * added before devices, since addColumn() does not render rows that already exist.
 */
#include "AbstractDeviceList.h"

#include "ModelCatalog.h"
#include "PropertyModel.h"

#include "DeviceFormat.h"
#include "DeviceRecord.h"
#include "FrameProtocol.h"

#include <QAction>
#include <QStandardItemModel>
#include <QTextDocument>

namespace {
constexpr int MinimumRowHeight = 100;

// The row's size: its HTML table laid out in a document of default font, at least 100 high.
QSize tableSize(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    const QSizeF size = document.size();
    // Rounding comes before the minimum: 63.4 becomes 63 and then 100, while 140.6 becomes 141.
    const int height = qRound(size.height());
    return QSize(qRound(size.width()), height < MinimumRowHeight ? MinimumRowHeight : height);
}

// A device row that lays its table out when its size is first asked for: a view that lays its
// rows out in batches then spreads that work, instead of one long stall when a thousand rows
// come at once.
class DeviceItem : public QStandardItem
{
public:
    QVariant data(int role) const override
    {
        if (role != Qt::SizeHintRole)
            return QStandardItem::data(role);
        // An invalid size means not measured yet. The result is kept, so later requests cost no
        // layout until resetSize() is called.
        if (!size.isValid())
            size = tableSize(QStandardItem::data(AbstractDeviceList::HtmlRole).toString());
        return size;
    }
    void resetSize() { size = QSize(); }

private:
    mutable QSize size;
};
}

AbstractDeviceList::AbstractDeviceList(const QVariant &product, QObject *parent)
    : QObject(parent), m_product(product), m_deviceTypes(ModelCatalog::deviceTypeNamesOf(product)),
      m_model(new QStandardItemModel(this))
{
}

QList<QAction *> AbstractDeviceList::columnActions() const
{
    QList<QAction *> actions;
    for (const Column &column : m_columns)
        actions.append(column.action);
    return actions;
}

QList<int> AbstractDeviceList::columnKeys() const
{
    QList<int> keys;
    for (const Column &column : m_columns)
        keys.append(column.key);
    return keys;
}

// The list owns the action. It reacts to triggered, which a setChecked() from code does not emit,
// so such a change needs a call of slotSettingsChanged() to reach the rows.
void AbstractDeviceList::addColumn(const QString &title, bool shown, int key, Formatter formatter)
{
    auto *action = new QAction(title, this);
    action->setCheckable(true);
    action->setChecked(shown);
    connect(action, &QAction::triggered, this, &AbstractDeviceList::slotSettingsChanged);
    m_columns.append({action, key, std::move(formatter)});
}

AbstractDeviceList::Formatter AbstractDeviceList::deviceTypeFormatter() const
{
    // The formatter captures this list and must not outlive it.
    return [this](const QByteArray &bytes) { return DeviceFormat::deviceType(deviceTypes(), bytes); };
}

void AbstractDeviceList::setCurrentIndex(const QModelIndex &index)
{
    // The old mark goes first, so choosing the same row again leaves it marked. An invalid index
    // just clears the selection.
    if (QStandardItem *previous = m_model->itemFromIndex(m_currentIndex))
        previous->setData(QVariant(), CurrentRole);
    m_currentIndex = index;
    if (QStandardItem *current = m_model->itemFromIndex(m_currentIndex))
        current->setData(true, CurrentRole);
}

QModelIndex AbstractDeviceList::addDevice(const FrameProtocol &reply, quint8 flag)
{
    auto *item = new DeviceItem;
    item->setEditable(false);
    item->setData(QVariant::fromValue(DeviceRecord(reply, flag)), RecordRole);
    // Rendered before it joins the model, so views get a finished row; its index is valid only
    // after appendRow(), which also hands the item to the model.
    updateItem(item);
    m_model->appendRow(item);
    return item->index();
}

QModelIndex AbstractDeviceList::addLocalDevice(const FrameProtocol &reply)
{
    return addDevice(reply, DeviceRecord::Local);
}

QModelIndex AbstractDeviceList::addRemoteDevice(const FrameProtocol &reply)
{
    return addDevice(reply, DeviceRecord::Remote);
}

void AbstractDeviceList::applyReply(const FrameProtocol &reply)
{
    // With nothing selected, or once the selected row is removed and the persistent index turns
    // invalid, the reply is dropped.
    if (!m_currentIndex.isValid())
        return;
    QStandardItem *item = m_model->itemFromIndex(m_currentIndex);
    if (!item)
        return;
    // This is a copy, so the merged record has to be stored back before the row is rendered from
    // it.
    DeviceRecord record = item->data(RecordRole).value<DeviceRecord>();
    record.merge(reply);
    item->setData(QVariant::fromValue(record), RecordRole);
    updateItem(item);
}

void AbstractDeviceList::updateItem(QStandardItem *item)
{
    const DeviceRecord record = item->data(RecordRole).value<DeviceRecord>();
    QString html = QStringLiteral("<table cellspacing='5' style='margin:7px'>");
    QString filter;
    for (const Column &column : m_columns) {
        const QString text = column.format(record.value(column.key));
        if (!column.action->isChecked())
            continue;
        // The filter text is the plain, unescaped text of checked columns, joined without a
        // separator: "AB" and "12" give "AB12".
        filter += text;
        // Texts come from the module: escape them so a name cannot carry markup.
        html += QStringLiteral("<tr><td><b>%1</b>%2</td></tr>")
                    .arg(tr("%1：").arg(column.action->text().toHtmlEscaped()), text.toHtmlEscaped());
    }

    // The size is dropped before the new HTML is set, because setting it notifies the views, which
    // may ask for the size at once. Items of another class get a size computed now.
    if (auto *row = dynamic_cast<DeviceItem *>(item))
        row->resetSize();
    else
        item->setData(tableSize(html), Qt::SizeHintRole);
    item->setData(html, HtmlRole);
    item->setData(filter, FilterRole);
}

void AbstractDeviceList::slotSettingsChanged()
{
    // Hiding a column loses nothing: the record keeps its bytes and the text returns when the
    // column is checked again.
    for (int row = 0; row < m_model->rowCount(); ++row)
        updateItem(m_model->item(row));
}
