#pragma once

#include "DlgFrameless.h"
#include "FrameProtocol.h"

#include <QByteArray>
#include <QString>

class QStandardItemModel;

namespace Ui {
class DlgFrameParse;
}

// The frame parser: hex typed or pasted into the editor is decoded as one frame and listed
// field by field, or the decoder's error is shown in red. Kept by the main window and shown
// again on later requests.
class DlgFrameParse : public DlgFrameless
{
    Q_OBJECT
public:
    explicit DlgFrameParse(QWidget *parent = nullptr);
    ~DlgFrameParse() override;

    // Replaces the input (a frame's hex text, as the console hands it over); it is decoded at once.
    void setHexText(const QString &text);

public slots:
    void hexTextChanged(const QByteArray &bytes);
    void createFrame(const FrameProtocol &fp);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::DlgFrameParse *ui;
    QStandardItemModel *model;
};
