// The main window paints before it builds its right-hand panels (property window, console).
// What happens in between is not lost: a click on connect opens the port settings, a quit
// request ends the program, a port that opens at once has its first bytes in the console.
#include "Application.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "PtyPair.h"
#include "SerialSettings.h"
#include "TestEnv.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestEarlyInput : public QObject
{
    Q_OBJECT
private:
    static QWidget *console(MainWidget &w) { return w.findChild<QWidget *>(QStringLiteral("SerialWidget")); }
    static QString rawText(MainWidget &w)
    {
        QWidget *panel = console(w);
        auto *tabs = panel ? panel->findChild<QTabWidget *>() : nullptr;
        auto *raw = tabs ? qobject_cast<QTextBrowser *>(tabs->widget(0)) : nullptr;
        return raw ? raw->toPlainText() : QString();
    }
    static MSerial *serial() { return Application::instance()->serialPort(); }

private slots:
    void init() { QVERIFY(!serial()->isOpen()); }
    void cleanup()
    {
        ModalAnswer::cancelPending();
        serial()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), TestEnv::WaitMs);
    }

    void connectClickBeforeThePanels()
    {
        MainWidget w(serial());
        w.show();
        QVERIFY(!console(w));
        QByteArray seen;
        ModalAnswer::next([&seen](QWidget *dialog) {
            seen = dialog->metaObject()->className();
            ModalAnswer::clickButton(dialog, "close");
        });
        QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("connectSerial")), Qt::LeftButton);
        QCOMPARE(seen, QByteArray("DialogSetting"));
        QVERIFY(!serial()->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(console(w) && console(w)->isVisible(), TestEnv::WaitMs);
    }

    // Not yet painted, so the panels are not there when the request comes.
    void quitRequestBeforeThePanels()
    {
        MainWidget w(serial());
        QTimer::singleShot(0, &w, &MainWidget::slotQuitRequested);
        QTimer guard; // never hang the suite
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        guard.start(TestEnv::WaitMs);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!console(w));
        QVERIFY(!serial()->isOpen());
    }

    // The port opens before the window was painted: the console is built for it and shows
    // the first bytes, even those that come while the device list still waits in its dialog
    // for the module.
    void portOpenedBeforeThePanels()
    {
        PtyPair line;
        if (!line.start())
            QSKIP("socat could not make a pseudo-terminal pair");
        QVERIFY(line.openPeer());

        MainWidget w(serial());
        QVERIFY(!console(w));
        const int localRead = FrameProtocol(0x0F, false, QByteArray()).toByteArray().size();
        bool shownDuringTheRead = false;
        ModalAnswer::next([&](QWidget *dialog) {
            line.waitReceived(localRead, TestEnv::WaitMs);
            line.send(QByteArray::fromHex("eeff"));
            shownDuringTheRead = QTest::qWaitFor([&] { return rawText(w).contains(QStringLiteral("ee ff")); },
                                                 TestEnv::WaitMs);
            dialog->close();
        });
        QSignalSpy opened(serial(), &MSerial::serialOpen);
        SerialSettings settings;
        settings.portName = line.portA();
        serial()->open(settings);
        QVERIFY(opened.wait(TestEnv::WaitMs));
        QVERIFY(shownDuringTheRead);
        // The read the device list sent on opening is there too.
        const QByteArray localReadFrame = FrameProtocol(0x0F, false, QByteArray()).toByteArray();
        QVERIFY2(rawText(w).contains(QString::fromLatin1(localReadFrame.toHex(' '))), qPrintable(rawText(w)));
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestEarlyInput test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_earlyinput.moc"
