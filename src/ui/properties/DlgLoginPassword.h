#pragma once

#include "DlgFrameless.h"

namespace Ui {
class DlgLoginPassword;
}

// Asks for a module's login password. The line edit never shows the text it holds.
class DlgLoginPassword : public DlgFrameless
{
    Q_OBJECT
public:
    explicit DlgLoginPassword(QWidget *parent = nullptr);
    ~DlgLoginPassword() override;

    void setPrompt(const QString &text);
    // The text as typed (possibly empty).
    QString password() const;

private:
    Ui::DlgLoginPassword *ui;
};
