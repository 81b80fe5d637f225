#include "ListItemWidget.h"

#include "MStyle.h"

#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace {
// The device pictures are drawn at 80 x 80 (and 160 x 160 for 2x screens).
constexpr int PictureSize = 80;
}

ListItemWidget::ListItemWidget(const QVariant &product, const QByteArray &deviceType,
                               const QString &text, QWidget *parent)
    : QWidget(parent), m_image(new QLabel(this)), m_text(new QLabel(this))
{
    MStyle::initResources();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 3, 3, 3);
    layout->setSpacing(5);
    layout->addWidget(m_image, 0);
    layout->addWidget(m_text, 1);
    m_text->setStyleSheet(QStringLiteral("background-color:white;"));
    m_text->setTextFormat(Qt::RichText);

    setContent(product, deviceType, text);
}

void ListItemWidget::setContent(const QVariant &product, const QByteArray &deviceType, const QString &text)
{
    const int number = deviceType.isEmpty() ? 0 : int(qint8(deviceType.at(0)));
    if (number != shownNumber || product != shownProduct)
        setImage(product, number);
    if (m_text->text() != text)
        m_text->setText(text);
}

void ListItemWidget::setImage(const QVariant &product, int number)
{
    shownProduct = product;
    shownNumber = number;
    // QIcon takes the @2x picture on a high-density screen. A picture that is not there is not
    // asked for: to say so the toolkit would load every image format plugin it has.
    const QString path = QStringLiteral(":%1/%2.argb").arg(product.toString()).arg(number);
    const QPixmap picture = QFile::exists(path) ? QIcon(path).pixmap(PictureSize, PictureSize) : QPixmap();
    if (picture.isNull())
        m_image->clear();
    else
        m_image->setPixmap(picture);
}

QString ListItemWidget::text() const
{
    return m_text->text();
}

bool ListItemWidget::hasImage() const
{
    return !m_image->pixmap(Qt::ReturnByValue).isNull();
}
