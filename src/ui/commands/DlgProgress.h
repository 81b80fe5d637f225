#pragma once

#include "DlgSerial.h"

namespace Ui {
class DlgProgress;
}

// Progress, messages and a confirm button for the exchanges of its subclasses. A finished
// dialog stays open so the messages can be read; a successful one closes itself.
class DlgProgress : public DlgSerial
{
    Q_OBJECT
public:
    explicit DlgProgress(MSerial *serial, QWidget *parent = nullptr);
    ~DlgProgress() override;

    // A maximum of 0 makes the bar a busy indicator.
    void setMaximum(int maximum);
    void setValue(int value);
    // One paragraph of plain text.
    void appendText(const QString &text);
    // Full progress, the text, and the confirm button enabled.
    void finish(const QString &text);
    // "完成！", then the dialog closes itself after delay ms.
    void succeed(int delay);

    void serialError(const QString &error) override;
    void serialTimeout(int cmd) override;

    static constexpr int SuccessCloseDelay = 750;

protected:
    Ui::DlgProgress *ui;
};
