#pragma once

#include "DlgProgress.h"
#include "FrameProtocol.h"
#include "LoginCheck.h"

class AbstractPropertyWin;
class MSerial;

// Checks the selected module's login (command 0x19) before anything is written to it: asks
// whether access is granted and, if not, prompts for the password until the module accepts
// it or the operator cancels. The frames come from the property window's script.
class DlgCheckPassword : public DlgProgress
{
    Q_OBJECT
public:
    DlgCheckPassword(MSerial *serial, AbstractPropertyWin *window, QWidget *parent = nullptr);

    int exec() override;
    bool passed() const { return success; }

    // The check's own exchanges report to it; the dialog shows how it ends.
    void serialFrame(const FrameProtocol &) override {}
    void serialError(const QString &) override {}
    void serialTimeout(int) override {}

private:
    void onFinished(bool ok);

    AbstractPropertyWin *window;
    LoginCheck *check;
    bool success = false;
};
