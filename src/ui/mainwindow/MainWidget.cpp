#include "MainWidget.h"

#include "Application.h"
#include "DeviceListWidget.h"
#include "DlgFrameEdit.h"
#include "DlgFrameParse.h"
#include "DlgInfo.h"
#include "DlgMessageBox.h"
#include "DlgNetworkAnalyzer.h"
#include "DlgTest.h"
#include "MSerial.h"
#include "PropertySetWidget.h"
#include "SerialWidget.h"
#include "StatusBar.h"
#include "TitleBar.h"
#include "ToolBar.h"
#include "Translation.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

MainWidget::MainWidget(MSerial *serialPort, QWidget *parent)
    : Frameless<QFrame>(parent)
    , serial(serialPort)
    , titleBar(new TitleBar(this))
    , toolBar(new ToolBar(this))
    , deviceList(createDeviceList())
    , statusBar(new StatusBar(this))
{
    titleWidget = titleBar->titleLabel();
    setWindowTitle(QCoreApplication::applicationName());

    buildLayout();
    connectPanels();
    buildMenus();

    installEventFilter(this);
    // A port already open sends traffic the console must not miss.
    if (serial && serial->isOpen())
        completePanels();
}

DeviceListWidget *MainWidget::createDeviceList()
{
    // The console listens from the moment the port opens, not from the first paint. Wired
    // before the device list, whose own answer to the opening waits in a dialog for the
    // module's first reply, which the console must show.
    if (serial)
        connect(serial, &MSerial::serialOpen, this, &MainWidget::completePanels);
    return new DeviceListWidget(serial, this);
}

PropertySetWidget *MainWidget::createPropertyPanel()
{
    // No product until the device list reports the first device.
    return new PropertySetWidget(serial, QVariant(), this);
}

SerialWidget *MainWidget::createSerialPanel()
{
    return new SerialWidget(serial, this);
}

void MainWidget::buildLayout()
{
    rightSplitter = new QSplitter(Qt::Vertical, this);
    rightSplitter->setObjectName(QStringLiteral("splitterTB"));
    rightSplitter->setChildrenCollapsible(false);
    rightSplitter->setHandleWidth(6);

    splitterLR = new QSplitter(Qt::Horizontal, this);
    splitterLR->setObjectName(QStringLiteral("splitterLR"));
    splitterLR->addWidget(deviceList);
    splitterLR->addWidget(rightSplitter);
    splitterLR->setChildrenCollapsible(false);
    splitterLR->setHandleWidth(6);
    splitterLR->setSizes({400, 800});

    auto *mainBg = new QFrame(this);
    mainBg->setObjectName(QStringLiteral("mainBg"));
    auto *bgLayout = new QVBoxLayout(mainBg);
    bgLayout->setContentsMargins(0, 0, 0, 0);
    bgLayout->setSpacing(0);
    bgLayout->addWidget(titleBar);
    bgLayout->addWidget(toolBar);
    bgLayout->addWidget(splitterLR, 1);
    bgLayout->addWidget(statusBar);

    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(mainBg);

    resize(1280, windowHeight);
}

void MainWidget::completePanels()
{
    if (propertyPanel)
        return;
    propertyPanel = createPropertyPanel();
    serialPanel = createSerialPanel();
    rightSplitter->addWidget(propertyPanel);
    rightSplitter->addWidget(serialPanel);
    // The traffic log itself gets a quarter of the window; the console's send rows come on top.
    // Measured with the style applied, as the window is shown.
    ensurePolished();
    const int splitHeight = windowHeight - titleBar->sizeHint().height() - toolBar->sizeHint().height()
        - statusBar->sizeHint().height();
    const int consoleHeight = windowHeight / 4 + serialPanel->minimumSizeHint().height();
    rightSplitter->setSizes({splitHeight - consoleHeight, consoleHeight});
    splitterLR->setSizes({400, 800});
    connectDeferredPanels();
}

void MainWidget::buildMenus()
{
    fileMenu = new QMenu(tr("文件"), this);
    buildLanguageMenu();
    exitAction = fileMenu->addAction(tr("退出"));
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    toolsMenu = new QMenu(tr("工具"), this);
    testAction = toolsMenu->addAction(tr("测试"));
    frameEditorAction = toolsMenu->addAction(tr("帧编辑器"));
    frameAnalyzerAction = toolsMenu->addAction(tr("帧解析器"));
    networkAnalysisAction = toolsMenu->addAction(tr("网络分析"));
    connect(testAction, &QAction::triggered, this, &MainWidget::slotTestClicked);
    connect(frameEditorAction, &QAction::triggered, this, &MainWidget::slotFrameEditorClicked);
    connect(frameAnalyzerAction, &QAction::triggered, this, &MainWidget::slotFrameAnalyzerClicked);
    connect(networkAnalysisAction, &QAction::triggered, this, &MainWidget::slotNetworkAnalysisClicked);

    helpMenu = new QMenu(tr("帮助"), this);
    aboutAction = helpMenu->addAction(tr("关于"));
    connect(aboutAction, &QAction::triggered, this, &MainWidget::slotInfoClicked);

    titleBar->addMenu(fileMenu);
    titleBar->addMenu(toolsMenu);
    titleBar->addMenu(helpMenu);
}

// The interface language is put in place at start-up, before any window exists: a new choice
// is stored and takes effect at the next start.
void MainWidget::buildLanguageMenu()
{
    languageMenu = fileMenu->addMenu(tr("语言"));
    languageMenu->setObjectName(QStringLiteral("languageMenu"));
    auto *choices = new QActionGroup(languageMenu);
    languageChoice = Translation::storedChoice();
    // Each language is named in itself, so it can be found whatever the interface shows.
    const QList<QPair<QString, QString>> entries{{QStringLiteral("auto"), tr("跟随系统")},
                                                 {QStringLiteral("zh"), QStringLiteral("中文")},
                                                 {QStringLiteral("en"), QStringLiteral("English")}};
    for (const auto &entry : entries) {
        QAction *action = languageMenu->addAction(entry.second);
        action->setCheckable(true);
        action->setData(entry.first);
        action->setChecked(entry.first == languageChoice);
        choices->addAction(action);
        const QString choice = entry.first;
        connect(action, &QAction::triggered, this, [this, choice] { slotLanguageChosen(choice); });
    }
}

void MainWidget::slotLanguageChosen(const QString &choice)
{
    QString errorText;
    if (Translation::store(choice, &errorText) != 0) {
        DlgMessageBox::error(this, errorText);
        // The menu goes back to the choice stored before, not the one refused.
        for (QAction *action : languageMenu->actions())
            action->setChecked(action->data().toString() == languageChoice);
        return;
    }
    languageChoice = choice;
    DlgMessageBox::information(this, tr("语言设置将在下次启动程序时生效。"));
}

void MainWidget::connectPanels()
{
    connect(titleBar, &TitleBar::minClicked, this, &QWidget::showMinimized);
    connect(titleBar, &TitleBar::restoreClicked, this, &QWidget::showNormal);
    connect(titleBar, &TitleBar::maxClicked, this, &QWidget::showMaximized);
    connect(titleBar, &TitleBar::closeClicked, this, &QWidget::close);
    connect(this, &QWidget::windowTitleChanged, titleBar, &TitleBar::setTitle);

    connect(toolBar, &ToolBar::testClicked, this, &MainWidget::slotTestClicked);
    connect(toolBar, &ToolBar::frameEditorClicked, this, &MainWidget::slotFrameEditorClicked);
    connect(toolBar, &ToolBar::frameAnalyzerClicked, this, &MainWidget::slotFrameAnalyzerClicked);
    connect(toolBar, &ToolBar::networkAnalysisClicked, this, &MainWidget::slotNetworkAnalysisClicked);
    connect(toolBar, &ToolBar::infoClicked, this, &MainWidget::slotInfoClicked);

    if (serial)
        connect(serial, &MSerial::serialRawData, statusBar, &StatusBar::slotSerialRawData);
    connectDeviceListToProperties();
    connect(deviceList, &DeviceListWidget::portNameChanged, this, &MainWidget::slotPortNameChanged);
    connect(deviceList, &DeviceListWidget::portNameChanged, statusBar, &StatusBar::slotPortNameChanged);
}

void MainWidget::connectDeferredPanels()
{
    connect(serialPanel, &SerialWidget::clearButtonClicked, statusBar, &StatusBar::slotClear);
    connect(propertyPanel, &PropertySetWidget::statusMessage, statusBar, &StatusBar::showMessage);
    connect(serialPanel, &SerialWidget::frameParse, this, &MainWidget::slotFrameParse);
    connect(propertyPanel, &PropertySetWidget::propertyChanged, deviceList, &DeviceListWidget::slotPropertyChanged);
}

PropertySetWidget *MainWidget::properties()
{
    completePanels();
    return propertyPanel;
}

// The selected device drives the property panel; what it writes goes back into the list. The
// panel may not be built yet when the list first speaks: it is built then, so nothing is lost.
void MainWidget::connectDeviceListToProperties()
{
    connect(deviceList, &DeviceListWidget::targetChanged, this,
            [this](const DeviceTarget &target) { properties()->setTarget(target); });
    // Time-outs and refusals name commands as the selected device's model calls them.
    connect(deviceList, &DeviceListWidget::targetChanged, this, [](const DeviceTarget &target) {
        Application::instance()->core()->setMessageModel(target.product());
    });
    connect(deviceList, &DeviceListWidget::deviceChanged, this,
            [this](const QVariant &product, const FrameProtocol &fp) { properties()->slotDeviceChanged(product, fp); });
    connect(deviceList, &DeviceListWidget::doubleClicked, this, [this] { properties()->doubleClicked(); });
    connect(deviceList, &DeviceListWidget::getBaseProperty, this, [this] { properties()->getBaseProperty(); });
    connect(deviceList, &DeviceListWidget::getOtherProperty, this, [this] { properties()->getOtherProperty(); });
    connect(deviceList, &DeviceListWidget::deviceClear, this, [this] { properties()->setWindowDisabled(true); });
    connect(deviceList, &DeviceListWidget::openDeviceDelete, this, [this] { properties()->setWindowDisabled(true); });
}

QList<QByteArray> MainWidget::remoteShortAddresses() const
{
    return deviceList->remoteShortAddresses();
}

bool MainWidget::hasLocalDevice() const
{
    return deviceList->hasLocalDevice();
}

void MainWidget::setExtraPorts(const QStringList &paths)
{
    deviceList->setExtraPorts(paths);
}

void MainWidget::slotTestClicked()
{
    const QList<QByteArray> remotes = remoteShortAddresses();
    if (remotes.isEmpty()) {
        DlgMessageBox::error(this, tr("还没有远程设备,先去添加远程设备！"));
        return;
    }
    DlgTest dialog(serial, this, &linkTestSetup);
    dialog.setRemoteDevices(deviceList->target().product(), remotes);
    dialog.exec();
}

// The frame editor and parser are made once and kept, so their contents survive closing;
// neither is modal, the main window stays usable beside them.
void MainWidget::slotFrameEditorClicked()
{
    if (!frameEditor) {
        frameEditor = new DlgFrameEdit(this);
        connect(frameEditor, &DlgFrameEdit::sendSerialData, this, [this](const QByteArray &frame) {
            if (serial)
                serial->write(frame);
        });
    }
    showTool(frameEditor);
}

void MainWidget::slotFrameAnalyzerClicked()
{
    showTool(createFrameParser());
}

void MainWidget::slotFrameParse(const QString &text)
{
    createFrameParser()->setHexText(text);
    showTool(frameParser);
}

DlgFrameParse *MainWidget::createFrameParser()
{
    if (!frameParser)
        frameParser = new DlgFrameParse(this);
    return frameParser;
}

void MainWidget::showTool(QWidget *tool)
{
    tool->show();
    tool->raise();
    tool->activateWindow();
}

void MainWidget::slotNetworkAnalysisClicked()
{
    if (!hasLocalDevice()) {
        DlgMessageBox::error(this, tr("先获取本地设备！"));
        return;
    }
    DlgNetworkAnalyzer analyzer(serial, this);
    analyzer.exec();
}

void MainWidget::slotInfoClicked()
{
    DlgInfo info(this);
    info.exec();
}

void MainWidget::slotPortNameChanged(const QString &name)
{
    const QString application = QCoreApplication::applicationName();
    setWindowTitle(name.isEmpty() ? application : QStringLiteral("%1 - %2").arg(application, name));
}

bool MainWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Queued behind the first paint, so the panels follow it at once.
    if (watched == this && !propertyPanel && !completionQueued && event->type() == QEvent::Paint) {
        completionQueued = true;
        QTimer::singleShot(0, this, &MainWidget::completePanels);
    }
    if (watched == this && event->type() == QEvent::WindowStateChange)
        titleBar->slotWindowStateChanged(windowState());
    return Frameless<QFrame>::eventFilter(watched, event);
}

void MainWidget::closeEvent(QCloseEvent *event)
{
    if (DlgMessageBox::question(this, tr("确定关闭?")) == 1) {
        shutDown();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWidget::slotQuitRequested()
{
    shutDown();
    QCoreApplication::quit();
}

void MainWidget::shutDown()
{
    // Without a console nothing was sent on a timer or logged.
    if (serialPanel)
        serialPanel->shutDown();
    serial->close();
}
