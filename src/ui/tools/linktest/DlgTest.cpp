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

DlgTest::DlgTest(MSerial *serialPort, QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgTest)
    , serial(serialPort)
    , testPlot(new TestPlot(this))
{
    ui->setupUi(centerWidget());
    ui->groupBoxResult->layout()->addWidget(testPlot);
    ui->sendDataSetting->hide();
    ui->sendFileSetting->hide();
    setTitle(QStringLiteral("测试"));
    setResizable(true);
    resizeContent(500, 600);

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
    // A line that goes between two packets fails no exchange: the test must still end.
    connect(serial, &MSerial::serialAsyncError, this, [this](int code) {
        if (!SerialLineLoss::isLineLoss(code) || !testModel || ui->start->isEnabled())
            return;
        disconnect(testModel, &AbstractTestModel::failed, this, nullptr);
        testModel->stopRun();
        showFailure(SerialLineLoss::reason());
    });
}

DlgTest::~DlgTest()
{
    delete ui;
}

void DlgTest::setRemoteDevices(const QList<QByteArray> &addresses)
{
    const QString product = Application::productKey(Application::currentProduct);
    for (const QByteArray &address : addresses)
        ui->remoteDevices->addItem(QStringLiteral("%1 0x%2").arg(product, QString::fromLatin1(address.toHex())), address);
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
    testPlot->clearCurves();
    showStatistics(0, 0, 0, 0.0);

    delete testModel;
    testModel = AbstractTestModel::create(mode, serial, this);
    if (!testModel)
        return;
    connect(testModel, &AbstractTestModel::statisticsChanged, this, &DlgTest::showStatistics);
    connect(testModel, &AbstractTestModel::sampleAdded, testPlot, &TestPlot::addSample);
    connect(testModel, &AbstractTestModel::finished, ui->start, [this] { ui->start->setEnabled(true); });
    connect(testModel, &AbstractTestModel::failed, this, &DlgTest::showFailure);

    if (testModel->configure(testSettings()) != 0) {
        DlgMessageBox::error(this, testModel->errorText());
        return;
    }
    ui->start->setEnabled(false);
    testModel->step();
}

void DlgTest::showStatistics(int sent, int acknowledged, int received, double successRate)
{
    ui->sendPacketCount->setText(QStringLiteral("发送包数:%1").arg(sent));
    ui->sendSuccessCount->setText(QStringLiteral("发送成功:%1").arg(acknowledged));
    ui->receviePacketCount->setText(QStringLiteral("接收包数:%1").arg(received));
    ui->success->setText(QStringLiteral("成功率:%1%").arg(successRate, 0, 'f', 2));
}

void DlgTest::showFailure(const QString &text)
{
    // The run is over before the box is shown: a report arriving meanwhile finds it ended.
    ui->start->setEnabled(true);
    DlgMessageBox::error(this, serial->isOpen() ? SerialLineLoss::explain(text) : SerialLineLoss::reason());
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
    ui->loadDataCount->setText(QStringLiteral("%1bytes").arg(hexTextToBytes(ui->loadDataHex->text()).size()));
}

void DlgTest::slotSelectFileClicked()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open File"), QDir::currentPath(),
                                                      QStringLiteral("all files (*.*)"));
    if (!path.isEmpty())
        ui->sendFilePath->setText(path);
}
