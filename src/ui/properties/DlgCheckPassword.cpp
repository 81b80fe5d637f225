/*
 * Runs a LoginCheck behind a progress dialog. The check gets its frames and its password through
 * two callbacks set up here, and its finished signal leads to onFinished(). A pass is recorded in
 * success and closes the dialog; a cancelled or failed login leaves it open with a message, and
 * passed() stays false.
 */
#include "DlgCheckPassword.h"

#include "AbstractPropertyWin.h"
#include "CommandCodes.h"
#include "DlgLoginPassword.h"

DlgCheckPassword::DlgCheckPassword(MSerial *serialPort, AbstractPropertyWin *propertyWin,
                                   QWidget *parent)
    : DlgProgress(serialPort, parent)
    , window(propertyWin)
{
    setTitle(tr("检查登陆密码"));
    // The window's frames: its script, addressed to the selected device.
    check = new LoginCheck(
        serialPort,
        [this](bool write, const QStringList &values) {
            return write ? window->makeWriteFrame(Command::Login, values) : window->makeReadFrame(Command::Login, values);
        },
        this);
    check->setPasswordSource([this](const QString &prompt, QString &password) {
        DlgLoginPassword login(this);
        login.setPrompt(prompt);
        // Closed with the window's other dialogs when its device changes: a cancelled login.
        if (!window->runDialog(login) || login.result() != QDialog::Accepted)
            return false;
        password = login.password();
        return true;
    });
    connect(check, &LoginCheck::finished, this, &DlgCheckPassword::onFinished);
}

int DlgCheckPassword::exec()
{
    setMaximum(0);
    check->start();
    return QDialog::exec();
}

void DlgCheckPassword::onFinished(bool ok)
{
    if (ok) {
        // Set before close(), so passed() already holds the outcome when exec() returns.
        success = true;
        close();
        return;
    }
    if (check->cancelled()) {
        setMaximum(100);
        setValue(100);
        appendText(tr("取消登陆！"));
        return;
    }
    // Qualified with the base class because this dialog overrides serialError() with an empty
    // body; a plain call would show nothing.
    DlgProgress::serialError(check->errorString());
}
