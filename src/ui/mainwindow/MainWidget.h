#pragma once

#include "DlgTest.h"
#include "Frameless.h"

#include <QByteArray>
#include <QFrame>
#include <QList>

class DeviceListWidget;
class DlgFrameEdit;
class DlgFrameParse;
class MSerial;
class PropertySetWidget;
class QAction;
class QMenu;
class QSplitter;
class SerialWidget;
class StatusBar;
class TitleBar;
class ToolBar;

// The program's one top-level window: title bar with menus, tool bar, the device list at the
// left, the property panel above the serial console at the right, and the status bar. It
// wires the panels to each other and to the serial facade and opens the tool dialogs.
class MainWidget : public Frameless<QFrame>
{
    Q_OBJECT
public:
    explicit MainWidget(MSerial *serial, QWidget *parent = nullptr);
    // Ports the platform does not enumerate, offered in the port dialog (--port PATH).
    void setExtraPorts(const QStringList &paths);

public slots:
    void slotTestClicked();
    void slotFrameEditorClicked();
    void slotFrameAnalyzerClicked();
    void slotNetworkAnalysisClicked();
    void slotInfoClicked();
    // The device list reports the open port (empty when it closed): the window title follows.
    void slotPortNameChanged(const QString &name);
    // A request to end from outside (SIGTERM, SIGINT): the program ends as after a confirmed
    // close, without asking.
    void slotQuitRequested();
    // A frame clicked in the console: the frame parser shows it decoded.
    void slotFrameParse(const QString &text);
    // A language chosen in the menu: stored for the next start ("auto", "zh" or "en").
    void slotLanguageChosen(const QString &choice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The three panels, each made in one place.
    DeviceListWidget *createDeviceList();
    PropertySetWidget *createPropertyPanel();
    SerialWidget *createSerialPanel();
    // What ending the program does before the windows go: timed sending stops, the traffic
    // log is written out and the port closes.
    void shutDown();
    void buildLayout();
    // The right-hand panels (the property window with its script engine, the console's views)
    // are built just after the window's first paint, or earlier when the port opens or the
    // device list needs them: the window appears sooner.
    void completePanels();
    void connectDeferredPanels();
    // The property panel, built first where it is not yet.
    PropertySetWidget *properties();
    void buildMenus();
    void buildLanguageMenu();
    void connectPanels();
    void connectDeviceListToProperties();
    DlgFrameParse *createFrameParser();
    static void showTool(QWidget *tool);
    QList<QByteArray> remoteShortAddresses() const;
    bool hasLocalDevice() const;

    MSerial *serial;
    TitleBar *titleBar;
    ToolBar *toolBar;
    DeviceListWidget *deviceList;
    PropertySetWidget *propertyPanel = nullptr;
    SerialWidget *serialPanel = nullptr;
    StatusBar *statusBar;
    DlgFrameEdit *frameEditor = nullptr;
    // The link test's last setup, offered at its next opening.
    DlgTest::Setup linkTestSetup;
    DlgFrameParse *frameParser = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *toolsMenu = nullptr;
    QMenu *helpMenu = nullptr;
    QMenu *languageMenu = nullptr;
    // The language choice stored in the settings, as the menu shows it.
    QString languageChoice;
    QAction *exitAction = nullptr;
    QAction *testAction = nullptr;
    QAction *frameEditorAction = nullptr;
    QAction *frameAnalyzerAction = nullptr;
    QAction *networkAnalysisAction = nullptr;
    QAction *aboutAction = nullptr;
    QSplitter *rightSplitter = nullptr;
    QSplitter *splitterLR = nullptr;
    static constexpr int windowHeight = 720;
    bool completionQueued = false;
};
