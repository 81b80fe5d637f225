// SIGTERM while the console logs and sends on a timer: the program ends as after a confirmed
// window close. The log holds every line whole, up to the last traffic shown; timed sending
// stops and the port closes.
#include "Application.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "PtyPair.h"
#include "QuitSignalWatcher.h"
#include "SerialWidget.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <unistd.h>

class TestQuitSignal : public QObject
{
    Q_OBJECT
private slots:
    void quitSignalEndsLikeAWindowClose_data()
    {
        QTest::addColumn<int>("signalNumber");
        // Both signals go through the same body and have to give the same ending. The column is a
        // plain int because that is what kill() takes, and QFETCH needs exactly the type the
        // column was declared with.
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void quitSignalEndsLikeAWindowClose()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        PtyPair pty;
        QVERIFY(pty.start() && pty.openPeer());
        MSerial *serial = Application::instance()->serialPort();
        // wait() counts only an emission that comes while it runs, so the port has to report its
        // opening from the event loop, after open() has returned.
        QSignalSpy opened(serial, &MSerial::serialOpen);
        SerialSettings settings;
        settings.portName = pty.portA();
        serial->open(settings);
        QVERIFY(opened.wait(5000));

        MainWidget window(serial);
        QuitSignalWatcher watcher;
        connect(&watcher, &QuitSignalWatcher::quitRequested, &window,
                &MainWidget::slotQuitRequested);
        window.show();
        auto *console = window.findChild<SerialWidget *>();
        QVERIFY(console);

        const QString path = dir.filePath(QStringLiteral("traffic.txt"));
        auto *saveLog = console->findChild<QCheckBox *>(QStringLiteral("saveLog"));
        // The answer is set up before the click that opens the dialog, as a modal dialog may hold
        // click() until it is answered.
        ModalAnswer::answerFileDialog(path);
        saveLog->click();
        QTRY_VERIFY(QFile::exists(path));
        QTRY_VERIFY(saveLog->isChecked());

        auto *timed = console->findChild<QCheckBox *>(QStringLiteral("serialTimerSend"));
        console->findChild<QSpinBox *>(QStringLiteral("serialTimerInterval"))->setValue(100);
        QLineEdit *sendBox = console->findChild<QComboBox *>(QStringLiteral("serialComboxEdit"))->lineEdit();
        sendBox->setFocus();
        QTest::keyClicks(sendBox, QStringLiteral("01"));
        timed->click();
        // Timed sending must really be putting bytes on the line by now, or the later check that
        // it stopped would prove nothing.
        QTRY_VERIFY(pty.received().size() >= 3);

        // The module talks until just before the signal; the last chunk is on the screen.
        for (int i = 0; i < 50; ++i) {
            // Each chunk is 21 bytes: 7e and twenty copies of the counter. The counter ends at 49
            // (0x31), so the bytes ee and ff occur nowhere in the burst and can mark its end.
            pty.send(QByteArray::fromHex("7e") + QByteArray(20, char(i)));
            QTest::qWait(10);
        }
        QTest::qWait(100);
        pty.send(QByteArray::fromHex("eeff"));
        auto *raw = qobject_cast<QTextBrowser *>(console->findChild<QTabWidget *>()->widget(0));
        QTRY_VERIFY(raw->toPlainText().contains(QStringLiteral("ee ff")));

        // A zero timer fires only once exec() runs, so the signal meets a running event loop. The
        // exit code 3 of the second timer turns a hang into a failed comparison with 0.
        QTimer::singleShot(0, [signalNumber] { ::kill(::getpid(), signalNumber); });
        QTimer::singleShot(20000, [] { QCoreApplication::exit(3); }); // never hang the suite
        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(!timed->isChecked());
        QVERIFY(!saveLog->isChecked());
        QTRY_VERIFY(!serial->isOpen());
        // Three intervals of 100 ms pass between the two readings; a sending timer still alive
        // would add bytes.
        const QByteArray sentBefore = pty.received();
        QTest::qWait(300);
        QCOMPARE(pty.received(), sentBefore);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.endsWith('\n'));
        // A whole line looks like 12:00:01.250[接收]:ee ff, with 发送 for sent and 接收 for received.
        // The anchors at both ends make a torn line, or two run together, fail.
        const QRegularExpression line(QStringLiteral(
            "^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\[(发送|接收)\\]:[0-9a-f]{2}( [0-9a-f]{2})*$"));
        const QStringList lines = QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 10);
        for (const QString &each : lines)
            QVERIFY2(line.match(each).hasMatch(), qPrintable(each));
        QVERIFY(text.contains("ee ff\n"));
        ModalAnswer::cancelPending();
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir configure;
    TestEnv::useEmptyConfigure(configure);
    Application app(argc, argv);
    TestQuitSignal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QuitSignal.moc"
