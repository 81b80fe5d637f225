#pragma once

#include <QStyledItemDelegate>
#include <QVariant>

class ListItemWidget;

// Paints the rows of the device list: the device's picture beside its HTML table, as a
// ListItemWidget shows them. One hidden widget is reused as a stamp for every row, so a filter
// or a scroll costs only the rows on screen, whatever the number of devices. The selected
// device (the one reads and saves go to) gets an accent frame that a plain highlight lacks.
class DeviceItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DeviceItemDelegate(QObject *parent = nullptr);
    ~DeviceItemDelegate() override;

    // The model whose pictures the rows show.
    void setProduct(const QVariant &product);
    QVariant product() const { return m_product; }
    // Rows of devices that cannot be reached (the line is gone) are drawn greyed.
    void setReachable(bool reachable) { m_reachable = reachable; }
    bool isReachable() const { return m_reachable; }

    // The stamp as it is drawn for index (picture and HTML of that row).
    const ListItemWidget *rowWidget(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static const QColor MarkColor;
    static constexpr int MarkWidth = 4;

private:
    QVariant m_product;
    bool m_reachable = true;
    ListItemWidget *stamp;
};
