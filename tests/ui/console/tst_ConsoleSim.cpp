// The console against the module simulator: the shipped command table and a typed frame
// reach the module, and its replies show up in both views.
#include "Application.h"
#include "ByteHelpers.h"
#include "DlgCmdHelp.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "SerialWidget.h"
#include "SimProcess.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

// Drives one console widget against a simulated module over a serial port, with the same
// simulator, port and console shared by all the test functions. initTestCase brings them up in
// dependency order, and cleanupTestCase takes them down in reverse. Each test acts through child
// widgets found by object name and listens to the port's serialFrame signal with a spy created
// before the action, so a quick reply is still recorded. Because the console is built once, a
// setting changed by one test, such as the checksum box, is still changed in the next.
class TestConsoleSim : public QObject
{
    Q_OBJECT
private:
    SimProcess sim;
    std::unique_ptr<MSerial> serial;
    std::unique_ptr<SerialWidget> console;

    QTextBrowser *view(int tab) const
    {
        return qobject_cast<QTextBrowser *>(console->findChild<QTabWidget *>()->widget(tab));
    }
    // Waits for a reply frame with command cmd among the facade's reports.
    static bool replyArrives(QSignalSpy &frames, quint8 cmd)
    {
        // Up to 100 rounds of 50 ms, so about five seconds; qWait runs the event loop, without
        // which no reply could be delivered. Each round rescans the spy from its first report.
        for (int waited = 0; waited < 5000; waited += 50) {
            for (const QList<QVariant> &report : qAsConst(frames)) {
                const auto fp = report.at(0).value<FrameProtocol>();
                // A command frame with the same cmd is passed over, so it cannot count as its own
                // answer.
                if (fp.cmd == cmd && fp.kind() != FrameProtocol::KindCommand)
                    return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(sim.start(), qPrintable(sim.errorText()));
        serial.reset(new MSerial);
        // Connected before open, and wait needs the signal to arrive while the event loop runs.
        QSignalSpy opened(serial.get(), &MSerial::serialOpen);
        SerialSettings settings;
        settings.portName = sim.portPath();
        serial->open(settings);
        QVERIFY(opened.wait(5000));
        console.reset(new SerialWidget(serial.get()));
        console->show();
    }
    void cleanupTestCase()
    {
        // The console was given a raw pointer to the port, so it goes first; the simulator stops
        // after the port object is gone.
        console.reset();
        serial.reset();
        sim.stop();
    }

    void typedFrameIsAnswered()
    {
        QSignalSpy frames(serial.get(), &MSerial::serialFrame);
        // click toggles the box; the frame expected below carries the checksum byte.
        console->findChild<QCheckBox *>(QStringLiteral("serialAddChecksum"))->click();
        QLineEdit *box = console->findChild<QComboBox *>(QStringLiteral("serialComboxEdit"))->lineEdit();
        // Typed with almost no spaces: the box regroups the digits into byte pairs as they come
        // in.
        QTest::keyClicks(box, QStringLiteral("7e000000030000 0f00"));
        QCOMPARE(box->text(), QStringLiteral("7e 00 00 00 03 00 00 0f 00"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(replyArrives(frames, 0x0F));

        // The last byte is the low byte of the sum: 7e + 03 + 0f = 90 in hex.
        const QString sent = QStringLiteral("[发送]：7e 00 00 00 03 00 00 0f 00 90");
        for (int tab : {0, 1}) {
            QTRY_VERIFY(view(tab)->toPlainText().contains(sent));
            QTRY_VERIFY(view(tab)->toPlainText().contains(QStringLiteral("[接收]：7e")));
        }
        // In tab 1 the sent frame is also a link whose target is the full frame, checksum
        // included.
        QVERIFY(view(1)->toHtml().contains(QStringLiteral("href=\"7e 00 00 00 03 00 00 0f 00 90\"")));
    }

    void shippedCommands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cmd");
        QTest::newRow("basic properties") << "读取基本属性" << 0x0F;
        QTest::newRow("local address") << "读取本地地址" << 0x06;
        QTest::newRow("device type") << "读取设备类型" << 0x0B;
        QTest::newRow("reset") << "复位" << 0x11;
        QTest::newRow("factory restore") << "恢复出厂设置" << 0x12;
        QTest::newRow("stop scan") << "停止扫描" << 0x84;
    }
    void shippedCommands()
    {
        QFETCH(QString, name);
        QFETCH(int, cmd);
        console->findChild<QPushButton *>(QStringLiteral("serialCmdHelp"))->click();
        auto *dlg = console->findChild<DlgCmdHelp *>();
        QVERIFY(dlg);
        auto *table = dlg->findChild<QTableView *>(QStringLiteral("tableView"));
        // The dialog fills its table from the event loop, so the rows have to be waited for.
        QTRY_VERIFY(table->model()->rowCount() > 0);
        // Searches column 0 downwards and stops at the first exact hit, so a size of 1 proves that
        // the name is present, not that it is unique.
        const QModelIndexList found =
            table->model()->match(table->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);

        // A new spy for each data row keeps an earlier command's reply from satisfying this one.
        QSignalSpy frames(serial.get(), &MSerial::serialFrame);
        // The index widget in column 2 is a container; the send button is its child.
        table->indexWidget(found.first().siblingAtColumn(2))->findChild<QPushButton *>()->click();
        QVERIFY2(replyArrives(frames, quint8(cmd)), qPrintable(name));
    }
};

int main(int argc, char *argv[])
{
    // Declared first so that the folder is deleted last, after the test object and the
    // application.
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    TestConsoleSim test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ConsoleSim.moc"
