#pragma once

#include "SerialData.h"

#include <QWidget>

class QTimer;

namespace Ui {
class StatusBar;
}

// The strip at the bottom of the main window: port name, traffic totals since the last
// clearing, the rates of the last second, the notice line and the version.
class StatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    ~StatusBar() override;

public slots:
    void slotPortNameChanged(const QString &com);
    void slotSerialRawData(const SerialData &sd);
    void slotUpdateSpeed();
    void slotClear();
    // Shows text in the notice line for a while, then the notice again.
    void showMessage(const QString &text);

private:
    void showTotals();

    Ui::StatusBar *ui;
    QTimer *timer;
    QTimer *messageTimer;
    qint32 receivedTotal = 0;
    qint32 receivedAtUpdate = 0;
    qint32 sentTotal = 0;
    qint32 sentAtUpdate = 0;
};
