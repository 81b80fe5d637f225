#pragma once

#include "AbstractPropertyWin.h"

// TQV30S family window: the module may be protected by a login password, which is checked
// before anything is written, and can be set or cleared from here.
class Tqv30sPropertyWin : public AbstractPropertyWin
{
    Q_OBJECT
public:
    Q_INVOKABLE Tqv30sPropertyWin(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);

public slots:
    bool authorize() override;
    virtual void setPassword();
};
