/*
 * Builds the title row and reports its button clicks as signals; it does not change the window
 * itself. The owner acts on those signals and passes the resulting window state back to
 * slotWindowStateChanged, which picks the button to show.
 */
#include "TitleBar.h"

#include "ToolButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QIcon>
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
    // The title takes all spare width, which keeps the buttons at the right end.
    layout->addWidget(title, 1);
    layout->addSpacing(55);

    // Order matters: addButton appends to the layout, which must already exist. Restore and max
    // are neighbours and a hidden widget takes no room, so they appear to share one place.
    minButton = addButton("min", tr("最小化"));
    restoreButton = addButton("restore", tr("还原"));
    maxButton = addButton("max", tr("最大化"));
    closeButton = addButton("close", tr("关闭"));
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
    // Clicking a window button leaves the keyboard focus where it was.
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
    // QMenuBar does not take ownership of the menu; the caller keeps it alive.
    menuBar->addMenu(menu);
}

void TitleBar::setIcon(const QString &path)
{
    // Through QIcon the picture is scaled for the screen's density, sharp on a 2x screen.
    icon->setPixmap(QIcon(path).pixmap(20, 20));
}

void TitleBar::slotWindowStateChanged(Qt::WindowStates state)
{
    // The comparison is exact: a state with several flags, such as maximised and minimised
    // together, shows neither button.
    maxButton->setVisible(state == Qt::WindowNoState);
    restoreButton->setVisible(state == Qt::WindowMaximized);
}
