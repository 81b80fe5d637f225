#pragma once

#include "DlgProgress.h"
#include "FrameProtocal.h"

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
    // Prompts for the password; sends it when accepted, ends the check when cancelled.
    void askPassword(const QString &prompt);

    void serialFrame(const FrameProtocal &fp) override;

private:
    AbstractPropertyWin *window;
    bool success = false;
    FrameProtocal request;
    FrameProtocal lastFrame;
};
