/*
 * Adds a password button to the property window and guards writes with a login check. A new
 * password is asked for first, then the login is checked, and only then is the write frame built
 * and sent through a command dialog.
 */
#include "Tqv30sPropertyWin.h"

#include "CommandCodes.h"
#include "DlgCheckPassword.h"
#include "DlgLoginPassword.h"
#include "DlgMessageBox.h"
#include "DlgSingleCmd.h"

#include <QToolButton>

Tqv30sPropertyWin::Tqv30sPropertyWin(MSerial *serialPort, const QVariant &productValue, QWidget *parent)
    : AbstractPropertyWin(serialPort, productValue, parent)
{
    connect(addCornerButton(QStringLiteral("password"), tr("登陆密码")),
            &QToolButton::clicked, this, &Tqv30sPropertyWin::setPassword);
}

bool Tqv30sPropertyWin::authorize()
{
    Busy busy(this);
    DlgCheckPassword dialog(serialPort(), this, parentWidget());
    // Closing the dialog is not enough: it must also report a passed check.
    return runDialog(dialog) && dialog.passed();
}

void Tqv30sPropertyWin::setPassword()
{
    Busy busy(this);
    DlgLoginPassword entry(parentWidget());
    entry.setPrompt(tr("配置密码0x5:密码为空即是清掉密码！"));
    if (!runDialog(entry) || entry.result() != QDialog::Accepted)
        return;
    // Dialogs run in between, so the window's retirement is tested again before it is used
    // further.
    if (!authorize() || isRetired())
        return;
    DlgSingleCmd dialog(serialPort(), parentWidget());
    dialog.setSequence(propertySequence());
    dialog.setTitle(tr("设置密码"));
    const FrameProtocol frame = makeWriteFrame(Command::Password, {entry.password()});
    const QString error = writeFrameError(Command::Password);
    if (!error.isEmpty()) {
        DlgMessageBox::error(parentWidget(), error);
        return;
    }
    dialog.setFrame(frame);
    runDialog(dialog);
}
