#pragma once

#include <QByteArray>
#include <QVariant>
#include <QWidget>

class QLabel;

// One row of a device list: the device-type picture beside the row's HTML table.
class ListItemWidget : public QWidget
{
    Q_OBJECT
public:
    ListItemWidget(const QVariant &product, const QByteArray &deviceType, const QString &text,
                   QWidget *parent = nullptr);

    // Shows ":<model key>/<number>.argb"; models without pictures leave the label empty.
    void setImage(const QVariant &product, int number);
    // Shows another row: picture from the first device-type byte (signed), text as rich text.
    // Unchanged parts are kept, so a widget reused for many rows re-lays out only what differs.
    void setContent(const QVariant &product, const QByteArray &deviceType, const QString &text);

    QString text() const;
    bool hasImage() const;

private:
    QLabel *m_image;
    QLabel *m_text;
    QVariant shownProduct;
    int shownNumber = -1;
};
