/*
 * Runs one link test at a time and shows its counters, signal figures and curves. Start deletes
 * the last test model, creates one for the chosen mode, connects it, configures it from the form
 * and calls its first step; from then on the model's signals drive the display. Samples go both to
 * the plot and to the lists behind the averages. The Start button doubles as the run flag: it is
 * disabled while a test runs, and finishing, failing or stopping enables it again. The form is
 * restored when the dialog opens and saved in the destructor.
 */
#include "DlgTest.h"

#include "ui_DlgTest.h"

#include "AbstractTestModel.h"
#include "Application.h"
#include "ByteHelpers.h"
#include "DlgMessageBox.h"
#include "HexLineEdit.h"
#include "MSerial.h"
#include "SerialLineLoss.h"
#include "TestPlot.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>

#include <algorithm>

namespace {
// The empty case must return first: it would divide by zero and dereference end(). Values -60, -70
// and -65 give an average of -65.0, a minimum of -70 and a maximum of -60.
QString rssiText(const QString &name, const QList<double> &values)
{
    if (values.isEmpty())
        return QCoreApplication::translate("DlgTest", "%1：无").arg(name);
    double sum = 0;
    for (double value : values)
        sum += value;
    return QCoreApplication::translate("DlgTest", "%1：\n平均%2\n最小%3 最大%4")
        .arg(name)
        .arg(sum / values.size(), 0, 'f', 1)
        .arg(*std::min_element(values.begin(), values.end()))
        .arg(*std::max_element(values.begin(), values.end()));
}
}

// lastSetup points to the owner's Setup or, without one, to ownSetup, so later code needs no null
// check. The owner's object must outlive the dialog, since the destructor writes to it.
DlgTest::DlgTest(MSerial *serialPort, QWidget *parent, Setup *kept)
    : DlgFrameless(parent)
    , ui(new Ui::DlgTest)
    , serial(serialPort)
    , lastSetup(kept ? kept : &ownSetup)
    , testPlot(new TestPlot(this))
{
    ui->setupUi(centerWidget());
    ui->groupBoxResult->layout()->addWidget(testPlot);
    ui->sendDataSetting->hide();
    ui->sendFileSetting->hide();
    setTitle(tr("测试"));
    setResizable(true);
    resize(500, 600);

    connect(ui->testModel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgTest::slotTestModelCurrentIndexChanged);
    connect(ui->radioSendWayInterval, &QRadioButton::toggled, this, &DlgTest::slotRadioSendWayIntervalToggled);
    connect(ui->stop, &QPushButton::clicked, this, &DlgTest::slotStopClicked);
    connect(ui->start, &QPushButton::clicked, this, &DlgTest::slotStartClicked);
    connect(ui->checkBoxLocalRssi, &QCheckBox::clicked, this, &DlgTest::slotCheckBoxLocalRssiClicked);
    connect(ui->checkBoxRemoteRssi, &QCheckBox::clicked, this, &DlgTest::slotCheckBoxRemoteRssiClicked);
    connect(ui->checkBoxSuccess, &QCheckBox::clicked, this, &DlgTest::slotCheckBoxSuccessClicked);
    connect(ui->loadDataHex, &QLineEdit::textChanged, this, &DlgTest::slotLoadDataHexTextChanged);
    connect(ui->selectFile, &QPushButton::clicked, this, &DlgTest::slotSelectFileClicked);

    // Loss and signal figures of the run, as the command-line summary gives them.
    const int at = ui->verticalLayoutResult->indexOf(ui->success) + 1;
    lossLabel = new QLabel(ui->widget_2);
    lossLabel->setObjectName(QStringLiteral("loss"));
    localRssiLabel = new QLabel(ui->widget_2);
    localRssiLabel->setObjectName(QStringLiteral("localRssiSummary"));
    remoteRssiLabel = new QLabel(ui->widget_2);
    remoteRssiLabel->setObjectName(QStringLiteral("remoteRssiSummary"));
    ui->verticalLayoutResult->insertWidget(at, lossLabel);
    ui->verticalLayoutResult->insertWidget(at + 1, localRssiLabel);
    ui->verticalLayoutResult->insertWidget(at + 2, remoteRssiLabel);
    showSummary();

    // Runs after the connects so that the restored mode, radio button and payload also trigger the
    // slots that show panels, enable fields and count bytes.
    restoreSetup();

    // A line that goes between two packets fails no exchange: the test must still end.
    connect(serial, &MSerial::serialAsyncError, this, [this](int code) {
        // An enabled Start button means no run is in progress, so there is nothing to end.
        if (!SerialLineLoss::isLineLoss(code) || !testModel || ui->start->isEnabled())
            return;
        // Cut first so that a failure raised by stopRun opens no second box; the next Start makes
        // a new model with its own connections.
        disconnect(testModel, &AbstractTestModel::failed, this, nullptr);
        testModel->stopRun();
        showFailure(SerialLineLoss::reason());
    });
}

// The widgets are read before ui goes. The payload is kept as typed text besides the bytes in
// settings, because restoreSetup fills the field from the text.
DlgTest::~DlgTest()
{
    lastSetup->valid = true;
    lastSetup->mode = ui->testModel->currentIndex();
    lastSetup->settings = testSettings();
    lastSetup->payloadText = ui->loadDataHex->text();
    delete ui;
}

// The remote module is not restored here: setRemoteDevices selects it once the addresses have been
// added to the list.
void DlgTest::restoreSetup()
{
    if (!lastSetup->valid)
        return;
    const TestSettings &last = lastSetup->settings;
    ui->testModel->setCurrentIndex(lastSetup->mode);
    if (last.cyclic)
        ui->radioSendCycle->setChecked(true);
    else
        ui->radioSendWayInterval->setChecked(true);
    ui->sendWayInterval->setValue(last.packetCount);
    ui->sendDelay->setValue(last.sendInterval);
    ui->receiveTimeout->setValue(last.receiveTimeout);
    ui->loadDataHex->setText(lastSetup->payloadText);
    ui->frameSize->setValue(last.frameSize);
    ui->sendFilePath->setText(last.filePath);
}

void DlgTest::showSummary()
{
    const int sentCount = testModel ? testModel->sentCount() : 0;
    // More received than sent counts as no loss; 47 received of 50 sent gives 3 lost and 6.00%.
    const int lost = testModel ? qMax(0, sentCount - testModel->receivedCount()) : 0;
    const double lossRate = sentCount > 0 ? lost * 100.0 / sentCount : 0.0;
    lossLabel->setText(tr("丢包：%1（%2%）").arg(lost).arg(lossRate, 0, 'f', 2));
    localRssiLabel->setText(rssiText(tr("本地信号"), localRssiValues));
    remoteRssiLabel->setText(rssiText(tr("远程信号"), remoteRssiValues));
}

void DlgTest::addRssiSample(int curve, double, double value)
{
    // Lost samples would drag down the averages, so they stay out of the lists; the plot gets them
    // through its own connection.
    if (value <= AbstractTestModel::LostRssi)
        return;
    if (curve == AbstractTestModel::LocalRssiCurve)
        localRssiValues << value;
    else if (curve == AbstractTestModel::RemoteRssiCurve)
        remoteRssiValues << value;
    showSummary();
}

void DlgTest::setRemoteDevices(const QVariant &model, const QList<QByteArray> &addresses)
{
    const QString product = Application::productKey(model);
    for (const QByteArray &address : addresses)
        ui->remoteDevices->addItem(QStringLiteral("%1 0x%2").arg(product, QString::fromLatin1(address.toHex())), address);
    if (lastSetup->valid) {
        // Matches the address bytes kept as item data; an address not offered this time gives -1
        // and leaves the selection alone.
        const int last = ui->remoteDevices->findData(lastSetup->settings.remoteAddress);
        if (last >= 0)
            ui->remoteDevices->setCurrentIndex(last);
    }
}

TestSettings DlgTest::testSettings() const
{
    TestSettings settings;
    settings.remoteAddress = ui->remoteDevices->currentData().toByteArray();
    settings.cyclic = !ui->radioSendWayInterval->isChecked();
    settings.packetCount = ui->sendWayInterval->value();
    settings.sendInterval = ui->sendDelay->value();
    settings.receiveTimeout = ui->receiveTimeout->value();
    settings.payload = hexTextToBytes(ui->loadDataHex->text());
    settings.frameSize = ui->frameSize->value();
    settings.filePath = ui->sendFilePath->text();
    return settings;
}

void DlgTest::slotTestModelCurrentIndexChanged(int index)
{
    const bool fileMode = index == AbstractTestModel::LoadFile;
    ui->radioSendWayInterval->setEnabled(!fileMode);
    ui->sendWayInterval->setEnabled(!fileMode && ui->radioSendWayInterval->isChecked());
    ui->radioSendCycle->setEnabled(!fileMode);
    ui->sendDataSetting->setVisible(index == AbstractTestModel::LoadData);
    ui->sendFileSetting->setVisible(fileMode);
}

void DlgTest::slotRadioSendWayIntervalToggled(bool checked)
{
    // restoreSetup sets the mode before the radio button, so this check keeps the count locked in
    // file mode.
    ui->sendWayInterval->setEnabled(checked && ui->radioSendWayInterval->isEnabled());
}

void DlgTest::slotStopClicked()
{
    if (testModel)
        testModel->stopRun();
    ui->start->setEnabled(true);
}

void DlgTest::slotStartClicked()
{
    mode = ui->testModel->currentIndex();
    ui->sendSuccessCount->setVisible(mode != AbstractTestModel::Rssi);
    ui->checkBoxRemoteRssi->setVisible(mode == AbstractTestModel::Rssi);
    remoteRssiLabel->setVisible(mode == AbstractTestModel::Rssi);
    testPlot->clearCurves();
    localRssiValues.clear();
    remoteRssiValues.clear();

    // Deleting the old model also drops its connections to the dialog and the plot.
    delete testModel;
    testModel = AbstractTestModel::create(mode, serial, this);
    // Comes after the assignment because showSummary reads testModel, which must no longer point
    // to the deleted model.
    showStatistics(0, 0, 0, 0.0);
    if (!testModel)
        return;
    connect(testModel, &AbstractTestModel::statisticsChanged, this, &DlgTest::showStatistics);
    connect(testModel, &AbstractTestModel::sampleAdded, this, &DlgTest::addRssiSample);
    connect(testModel, &AbstractTestModel::sampleAdded, testPlot, &TestPlot::addSample);
    connect(testModel, &AbstractTestModel::finished, ui->start, [this] { ui->start->setEnabled(true); });
    connect(testModel, &AbstractTestModel::failed, this, &DlgTest::showFailure);

    // Refused settings leave Start enabled, so the operator can correct the form and try again.
    if (testModel->configure(testSettings()) != 0) {
        DlgMessageBox::error(this, testModel->errorText());
        return;
    }
    // Disabled before step: if the run ended within that call, disabling afterwards would undo the
    // re-enabling and leave Start locked.
    ui->start->setEnabled(false);
    testModel->step();
}

void DlgTest::showStatistics(int sent, int acknowledged, int received, double successRate)
{
    ui->sendPacketCount->setText(tr("发送包数:%1").arg(sent));
    ui->sendSuccessCount->setText(tr("发送成功:%1").arg(acknowledged));
    ui->receviePacketCount->setText(tr("接收包数:%1").arg(received));
    ui->success->setText(tr("成功率:%1%").arg(successRate, 0, 'f', 2));
    showSummary();
}

void DlgTest::showFailure(const QString &text)
{
    // The run is over before the box is shown: a report arriving meanwhile finds it ended.
    ui->start->setEnabled(true);
    // With the port closed, the line loss is given as the reason in place of the model's own text.
    DlgMessageBox::error(this, serial->isOpen() ? text : SerialLineLoss::reason());
}

void DlgTest::slotCheckBoxLocalRssiClicked(bool checked)
{
    testPlot->setCurveVisible(AbstractTestModel::LocalRssiCurve, checked);
}

void DlgTest::slotCheckBoxRemoteRssiClicked(bool checked)
{
    testPlot->setCurveVisible(AbstractTestModel::RemoteRssiCurve, checked);
}

void DlgTest::slotCheckBoxSuccessClicked(bool checked)
{
    testPlot->setCurveVisible(AbstractTestModel::SuccessCurve, checked);
}

void DlgTest::slotLoadDataHexTextChanged(const QString &arg1)
{
    formatHexLineEdit(ui->loadDataHex, arg1);
    // Counted from the field, not from arg1, which still holds the text from before formatting.
    ui->loadDataCount->setText(tr("%nbytes", nullptr, hexTextToBytes(ui->loadDataHex->text()).size()));
}

void DlgTest::slotSelectFileClicked()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open File"), QDir::currentPath(),
                                                      QStringLiteral("all files (*.*)"));
    // A cancelled dialog returns an empty path; the file chosen before stays.
    if (!path.isEmpty())
        ui->sendFilePath->setText(path);
}
