#pragma once

#include "DlgFrameless.h"

#include <QByteArray>
#include <QString>

class QValidator;

namespace Ui {
class DlgFrameEdit;
}

// The frame editor: composes one frame from its fields, shows it encoded as the fields change
// and sends it as raw bytes. Kept by the main window; closing only hides it.
class DlgFrameEdit : public DlgFrameless
{
    Q_OBJECT
public:
    explicit DlgFrameEdit(QWidget *parent = nullptr);
    ~DlgFrameEdit() override;

signals:
    void sendSerialData(const QByteArray &data);

public slots:
    void slotAddrTextChanged(const QString &arg1);
    void slotAddrTextEdited(const QString &arg1);
    void slotTextBrowserTextChanged();
    void slotSendClicked();

private:
    void setData(const QByteArray &bytes);
    void generate();

    Ui::DlgFrameEdit *ui;
    QValidator *addrValidator;
    QByteArray commandData;
    QByteArray frame;
};
