#include "DeviceItemDelegate.h"

#include "AbstractDeviceList.h"
#include "CommandCodes.h"
#include "DeviceRecord.h"
#include "ListItemWidget.h"

#include <QLayout>
#include <QPainter>

// Amber: apart from the green of a selected or hovered row.
const QColor DeviceItemDelegate::MarkColor(0xe6, 0x8a, 0x00);

DeviceItemDelegate::DeviceItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent), stamp(new ListItemWidget(QVariant(), QByteArray(), QString()))
{
}

DeviceItemDelegate::~DeviceItemDelegate()
{
    delete stamp;
}

void DeviceItemDelegate::setProduct(const QVariant &product)
{
    m_product = product;
}

const ListItemWidget *DeviceItemDelegate::rowWidget(const QModelIndex &index) const
{
    const DeviceRecord record = index.data(AbstractDeviceList::RecordRole).value<DeviceRecord>();
    stamp->setContent(m_product, record.value(BasicTag::DeviceType),
                      index.data(AbstractDeviceList::HtmlRole).toString());
    return stamp;
}

void DeviceItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Background, selection and focus as for any item; the row has no text of its own.
    QStyledItemDelegate::paint(painter, option, index);

    rowWidget(index);
    // A hidden widget does not lay itself out: place its children for this row's size.
    stamp->resize(option.rect.size());
    stamp->layout()->invalidate();
    stamp->layout()->setGeometry(QRect(QPoint(0, 0), option.rect.size()));
    // Children only: the item's own background (and highlight) shows around them.
    stamp->render(painter, option.rect.topLeft(), QRegion(), QWidget::DrawChildren);

    if (!index.data(AbstractDeviceList::CurrentRole).toBool())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(MarkColor, 3));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    painter->fillRect(QRect(option.rect.topLeft(), QSize(MarkWidth, option.rect.height())), MarkColor);
    painter->restore();
}
