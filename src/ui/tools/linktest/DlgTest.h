#pragma once

#include "DlgFrameless.h"
#include "TestSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class AbstractTestModel;
class QLabel;
class MSerial;
class TestPlot;

namespace Ui {
class DlgTest;
}

// The link test between the local module and one remote module: the operator picks the
// remote, the mode (signal strength, payload echo, file echo) and the pace; a test model runs
// the test and the dialog shows its counters and curves.
class DlgTest : public DlgFrameless
{
    Q_OBJECT
public:
    // What the operator set up last, offered again at the next opening.
    struct Setup {
        bool valid = false;
        int mode = 0;
        TestSettings settings;
        QString payloadText;
    };

    // kept: the owner's last setup, offered now and updated when the dialog closes; without
    // one the dialog starts from its defaults.
    DlgTest(MSerial *serial, QWidget *parent = nullptr, Setup *kept = nullptr);
    ~DlgTest() override;

    // The remote devices offered for the test, named with their model (product).
    void setRemoteDevices(const QVariant &product, const QList<QByteArray> &addresses);
    // The settings as the form shows them now.
    TestSettings testSettings() const;

    TestPlot *plot() const { return testPlot; }
    AbstractTestModel *model() const { return testModel; }

public slots:
    void slotTestModelCurrentIndexChanged(int index);
    void slotRadioSendWayIntervalToggled(bool checked);
    void slotStopClicked();
    void slotStartClicked();
    void slotCheckBoxLocalRssiClicked(bool checked);
    void slotCheckBoxRemoteRssiClicked(bool checked);
    void slotCheckBoxSuccessClicked(bool checked);
    void slotLoadDataHexTextChanged(const QString &arg1);
    void slotSelectFileClicked();

private:
    void showStatistics(int sent, int acknowledged, int received, double successRate);
    void showFailure(const QString &text);
    void showSummary();
    void addRssiSample(int curve, double time, double value);
    void restoreSetup();

    Ui::DlgTest *ui;
    MSerial *serial;
    Setup ownSetup;
    Setup *lastSetup;
    TestPlot *testPlot;
    int mode = 0;
    AbstractTestModel *testModel = nullptr;
    QLabel *lossLabel = nullptr;
    QLabel *localRssiLabel = nullptr;
    QLabel *remoteRssiLabel = nullptr;
    QList<double> localRssiValues;
    QList<double> remoteRssiValues;
};
