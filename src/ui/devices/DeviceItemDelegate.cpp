#include "DeviceItemDelegate.h"

#include "AbstractDeviceList.h"
#include "CommandCodes.h"
#include "DeviceRecord.h"
#include "ListItemWidget.h"

#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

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

    // Rows drawn once are kept as pictures: typing a filter shows the same rows again and again.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString html = index.data(AbstractDeviceList::HtmlRole).toString();
    const QByteArray type = index.data(AbstractDeviceList::RecordRole).value<DeviceRecord>().value(BasicTag::DeviceType);
    const QString key = QStringLiteral("airlink-row/%1/%2/%3x%4@%5/%6")
                            .arg(m_product.toString(), QString::fromLatin1(type.toHex()))
                            .arg(option.rect.width())
                            .arg(option.rect.height())
                            .arg(ratio)
                            .arg(html);
    QPixmap row;
    if (!QPixmapCache::find(key, &row)) {
        stamp->setContent(m_product, type, html);
        // A hidden widget does not lay itself out: place its children for this row's size.
        stamp->resize(option.rect.size());
        stamp->layout()->invalidate();
        stamp->layout()->setGeometry(QRect(QPoint(0, 0), option.rect.size()));
        row = QPixmap(option.rect.size() * ratio);
        row.setDevicePixelRatio(ratio);
        row.fill(Qt::transparent);
        // Children only: the item's own background (and highlight) shows around them.
        stamp->render(&row, QPoint(), QRegion(), QWidget::DrawChildren);
        QPixmapCache::insert(key, row);
    }
    if (!m_reachable) {
        painter->save();
        painter->setOpacity(0.4);
        painter->drawPixmap(option.rect.topLeft(), row);
        painter->restore();
    } else {
        painter->drawPixmap(option.rect.topLeft(), row);
    }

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
