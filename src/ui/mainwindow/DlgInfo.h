#pragma once

#include "DlgFrameless.h"

namespace Ui {
class DlgInfo;
}

// The about dialog: logo, name, version and build date, contact lines and the notice.
class DlgInfo : public DlgFrameless
{
    Q_OBJECT
public:
    explicit DlgInfo(QWidget *parent = nullptr);
    ~DlgInfo() override;

private:
    Ui::DlgInfo *ui;
};
