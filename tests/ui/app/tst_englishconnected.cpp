// The main window under English once it has read the local module of the simulator: what the
// panels show of the device (the selected device line, the list's menu, the property window's
// buttons and tabs, the status bar) is English.
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "ChineseTextFinder.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "SerialSettings.h"
#include "SimProcess.h"
#include "TestEnv.h"
#include "Translation.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

class TestEnglishConnected : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void connectedWindow();
};

void TestEnglishConnected::initTestCase()
{
    qApp->setQuitOnLastWindowClosed(false);
    QCOMPARE(Translation::install(qApp, QStringLiteral("en")), QStringLiteral("en"));
}

void TestEnglishConnected::cleanupTestCase()
{
    ModalAnswer::cancelPending();
    Translation::install(qApp, QStringLiteral("zh"));
}

void TestEnglishConnected::connectedWindow()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("HR17")}), qPrintable(sim.errorText()));
    MSerial *serial = Application::instance()->serialPort();
    MainWidget window(serial);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SerialSettings settings;
    settings.portName = sim.portPath();
    // As after the port settings dialog: the device list reads the local module on opening.
    serial->open(settings);
    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<AbstractPropertyWin *>()
                                 && QByteArray(window.findChild<AbstractPropertyWin *>()->metaObject()->className())
                                     == "Hr17PropertyWin",
                             TestEnv::WaitMs);

    auto *target = window.findChild<QLabel *>(QStringLiteral("currentTarget"));
    QVERIFY(target);
    QVERIFY2(target->text().startsWith(QStringLiteral("Device: Local   Model: HR17   Short address: ")),
             qPrintable(target->text()));

    // The properties, the device type names and the values in the list come from the model's
    // data and the core, the console and the status bar's notice too: their English is put in
    // by separate work, so they are counted apart from the windows' own texts.
    QStringList found;
    QStringList elsewhere;
    const QStringList all = ChineseTextFinder::find(&window);
    for (const QString &finding : all) {
        const bool theirs = finding.contains(QLatin1String("/PropertyWidget"))
            || finding.contains(QLatin1String("/SerialWidget")) || finding.contains(QLatin1String("/deviceList"))
            || finding.contains(QLatin1String("/fiter")) || finding.contains(AppCore::legalNotice());
        (theirs ? elsewhere : found) << finding;
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    QVERIFY2(elsewhere.isEmpty(), qPrintable(elsewhere.join(QLatin1Char('\n'))));

    // The device list's menu on the local device.
    QString entries;
    ModalAnswer::chooseMenuEntry(QString(), &entries);
    auto *view = window.findChild<QListView *>(QStringLiteral("deviceList"));
    QVERIFY(view);
    const QRect row = view->visualRect(view->model()->index(0, 0));
    QVERIFY(row.isValid());
    // A right click on the row, as the platform reports it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, row.center(), view->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(view->viewport(), &click);
    QCOMPARE(entries, QStringLiteral("Delete;Read basic properties;Read other properties;"));
    serial->close();
}

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestEnglishConnected test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_englishconnected.moc"
