#pragma once

#include "AbstractPropertyWin.h"

// HR17 window: the network settings dialog and three key/list actions the module has not
// got yet. HR17 modules have no login, so writes are never checked.
class Hr17PropertyWin : public AbstractPropertyWin
{
    Q_OBJECT
public:
    Q_INVOKABLE Hr17PropertyWin(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);

public slots:
    virtual void network();
    virtual void secretKeySetting();
    virtual void whiteList();
    virtual void blackList();
};
