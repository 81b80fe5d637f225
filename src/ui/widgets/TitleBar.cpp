#include "TitleBar.h"

#include "ToolButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>

TitleBar::TitleBar(QWidget *parent)
    : QFrame(parent)
    , icon(new QLabel(this))
    , title(new QLabel(this))
    , menuBar(new QMenuBar(this))
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(27);

    icon->setObjectName(QStringLiteral("icon"));
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // The menus sit in the title row itself, never in a global menu bar.
    menuBar->setNativeMenuBar(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->addWidget(icon);
    layout->addWidget(menuBar);
    layout->addWidget(title, 1);
    layout->addSpacing(55);

    minButton = addButton("min", QStringLiteral("最小化"));
    restoreButton = addButton("restore", QStringLiteral("还原"));
    maxButton = addButton("max", QStringLiteral("最大化"));
    closeButton = addButton("close", QStringLiteral("关闭"));
    restoreButton->hide();

    connect(minButton, &QToolButton::clicked, this, &TitleBar::minClicked);
    connect(restoreButton, &QToolButton::clicked, this, &TitleBar::restoreClicked);
    connect(maxButton, &QToolButton::clicked, this, &TitleBar::maxClicked);
    connect(closeButton, &QToolButton::clicked, this, &TitleBar::closeClicked);

    setIcon(QStringLiteral(":/logo_20.argb"));
    setTitle(QCoreApplication::applicationName());
}

ToolButton *TitleBar::addButton(const char *name, const QString &tip)
{
    auto *button = new ToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}

void TitleBar::setTitle(const QString &text)
{
    title->setText(text);
}

QLabel *TitleBar::titleLabel() const
{
    return title;
}

void TitleBar::addMenu(QMenu *menu)
{
    menuBar->addMenu(menu);
}

void TitleBar::setIcon(const QString &path)
{
    const QPixmap picture(path);
    icon->setPixmap(picture.isNull() || picture.size() == QSize(20, 20)
                        ? picture
                        : picture.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TitleBar::slotWindowStateChanged(Qt::WindowStates state)
{
    maxButton->setVisible(state == Qt::WindowNoState);
    restoreButton->setVisible(state == Qt::WindowMaximized);
}
