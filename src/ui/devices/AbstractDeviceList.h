#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVariant>

#include <functional>

class FrameProtocol;
class QAction;
class QStandardItem;
class QStandardItemModel;

// The devices of one model family as rows of an item model. Each row keeps the device's
// record and renders the shown columns as a small HTML table for the list view.
class AbstractDeviceList : public QObject
{
    Q_OBJECT
public:
    enum Role {
        RecordRole = Qt::UserRole + 1,
        HtmlRole = Qt::UserRole + 2,
        FilterRole = Qt::UserRole + 3,
        // true on the row of the selected device (the one reads and saves go to)
        CurrentRole = Qt::UserRole + 4
    };
    using Formatter = std::function<QString(const QByteArray &)>;

    explicit AbstractDeviceList(const QVariant &product, QObject *parent = nullptr);

    QVariant product() const { return m_product; }
    QStandardItemModel *model() const { return m_model; }

    QList<QAction *> columnActions() const;
    QList<int> columnKeys() const;

    QPersistentModelIndex currentIndex() const { return m_currentIndex; }
    // Also moves CurrentRole to the new row.
    void setCurrentIndex(const QModelIndex &index);

    QModelIndex addDevice(const FrameProtocol &reply, quint8 flag);
    QModelIndex addLocalDevice(const FrameProtocol &reply);
    QModelIndex addRemoteDevice(const FrameProtocol &reply);

    // Merges a reply into the record of the selected device.
    void applyReply(const FrameProtocol &reply);
    void updateItem(QStandardItem *item);

    // The model's device-type names, from its data.
    QStringList deviceTypes() const { return m_deviceTypes; }

public slots:
    void slotSettingsChanged();

protected:
    void addColumn(const QString &title, bool shown, int key, Formatter formatter);
    // The family's device-type column, reading the names of deviceTypes().
    Formatter deviceTypeFormatter() const;

private:
    struct Column
    {
        QAction *action;
        int key;
        Formatter format;
    };

    QVariant m_product;
    QStringList m_deviceTypes;
    QStandardItemModel *m_model;
    QList<Column> m_columns;
    QPersistentModelIndex m_currentIndex;
};
