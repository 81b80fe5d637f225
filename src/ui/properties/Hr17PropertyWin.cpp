/*
 * Adds four corner buttons to the property window and handles their clicks. One opens the network
 * dialog; the other three end in whiteList(), which only shows a message.
 */
#include "Hr17PropertyWin.h"

#include "DlgMessageBox.h"
#include "DlgNetwork.h"

#include <QToolButton>

Hr17PropertyWin::Hr17PropertyWin(MSerial *serialPort, const QVariant &productValue, QWidget *parent)
    : AbstractPropertyWin(serialPort, productValue, parent)
{
    connect(addCornerButton(QStringLiteral("network"), tr("自组网")),
            &QToolButton::clicked, this, &Hr17PropertyWin::network);
    connect(addCornerButton(QStringLiteral("secretKeySetting"), tr("配置密钥")),
            &QToolButton::clicked, this, &Hr17PropertyWin::secretKeySetting);
    connect(addCornerButton(QStringLiteral("whiteList"), tr("白名单")),
            &QToolButton::clicked, this, &Hr17PropertyWin::whiteList);
    connect(addCornerButton(QStringLiteral("blackList"), tr("黑名单")),
            &QToolButton::clicked, this, &Hr17PropertyWin::blackList);
}

void Hr17PropertyWin::network()
{
    // Declared before the dialog, so it is destroyed after it and spans the whole run.
    Busy busy(this);
    DlgNetwork dialog(this, parentWidget());
    runDialog(dialog);
}

void Hr17PropertyWin::secretKeySetting()
{
    // A virtual call: a subclass that overrides whiteList() changes this action too, and
    // blackList() likewise.
    whiteList();
}

void Hr17PropertyWin::whiteList()
{
    Busy busy(this);
    DlgMessageBox::error(parentWidget(), tr("暂时不支持！"));
}

void Hr17PropertyWin::blackList()
{
    whiteList();
}
