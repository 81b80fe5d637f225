// The property window's reads and writes against a module played on a socat pair: they go to
// the device the window was given, through the window's property sequence, and a runner closed
// while its request is out leaves nothing behind.
#include "AbstractPropertyWin.h"
#include "Application.h"
#include "CommandCodes.h"
#include "DeviceTarget.h"
#include "DialogAnswerer.h"
#include "MSerial.h"
#include "ModulePeer.h"
#include "PropertyEditors.h"
#include "PropertyFixture.h"
#include "PropertyWidget.h"
#include "SerialSettings.h"
#include "TestEnv.h"
#include "Typing.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

QVariant hr17()
{
    return QVariant::fromValue(Application::HR17);
}

} // namespace

// The tests share one module and one port, opened once in initTestCase. Qt Test calls init before
// each data row as well as each test, so the request log and silentTo start empty for every row
// and a comparison with requestCommands() covers that row alone.
class TestPropertyWinExchanges : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void exchangesGoToTheTarget_data();
    void exchangesGoToTheTarget();
    void closedRunnerWithdrawsItsRequest();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
    ModulePeer module;
    // Commands the module leaves unanswered.
    QList<int> silentTo;
};

void TestPropertyWinExchanges::initTestCase()
{
    QVERIFY(module.start());
    // Reads are answered with one data byte, writes are acknowledged.
    module.setAnswer([this](ModulePeer &peer, const FrameProtocol &request) {
        // The list is read at each request, so a test can switch a command between silent and
        // answered while the port stays open.
        if (silentTo.contains(request.cmd))
            return;
        // An odd frame type counts as a write and gets no data. A read gets the low four bits of
        // its command, so 0x30 answers 0 and 0x31 answers 1, and swapped replies would show.
        peer.send(ModulePeer::reply(request, FrameProtocol::KindNormalResponse,
                                    (request.frameType & 1) ? QByteArray() : QByteArray(1, char(request.cmd & 0x0F))));
    });
    SerialSettings settings;
    settings.portName = module.port();
    settings.timeout = TestEnv::ReplyTimeoutMs;
    // The spy exists before open() is called, so a signal sent during that call is counted too.
    QSignalSpy opened(serial(), &MSerial::serialOpen);
    serial()->open(settings);
    QVERIFY(opened.wait(TestEnv::WaitMs));
}

void TestPropertyWinExchanges::cleanupTestCase()
{
    serial()->close();
    QVERIFY(QTest::qWaitFor([this] { return !serial()->isOpen(); }, TestEnv::WaitMs));
}

void TestPropertyWinExchanges::init()
{
    PropertyFixture::writeModel(Application::configureDir());
    module.clearRequests();
    silentTo.clear();
}

void TestPropertyWinExchanges::exchangesGoToTheTarget_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QList<int>>("commands");
    // Four actions for two addresses make eight rows; the empty address stands for the local
    // device.
    for (const QByteArray &address : {QByteArray(), QByteArray::fromHex("2c21")}) {
        const char *where = address.isEmpty() ? "local" : "remote";
        QTest::addRow("base read, %s", where) << "base" << address << QList<int>{Command::BasicProperties};
        QTest::addRow("other read, %s", where) << "other" << address << QList<int>{0x30, 0x31};
        QTest::addRow("save, %s", where) << "save" << address << QList<int>{0x20};
        QTest::addRow("reset, %s", where) << "reset" << address << QList<int>{Command::Reset};
    }
}

void TestPropertyWinExchanges::exchangesGoToTheTarget()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, address);
    QFETCH(QList<int>, commands);

    DialogAnswerer answerer;
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    // Another device first: the window follows the latest target it was given.
    win.setTarget(DeviceTarget(hr17(), QByteArray::fromHex("7777")));
    // Had the window kept the first target, its requests would carry 7777 and fail the address
    // comparison at the end.
    win.setTarget(DeviceTarget(hr17(), address));
    win.resize(700, 500);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));

    if (action == QLatin1String("base")) {
        QCOMPARE(win.getBaseProperty(), 0);
    } else if (action == QLatin1String("other")) {
        QCOMPARE(win.getOtherProperty(), 0);
        QCOMPARE(win.otherTree()->values(0x30), QStringList{QStringLiteral("0")});
        QCOMPARE(win.otherTree()->values(0x31), QStringList{QStringLiteral("1")});
    } else if (action == QLatin1String("save")) {
        retype(lineOf(win.baseTree(), 0x20), QStringLiteral("7"));
        // Created after the retyping, so only messages caused by the click are counted. The count
        // is read without waiting, so the save has to finish inside the click.
        QSignalSpy saved(&win, &AbstractPropertyWin::statusMessage);
        QTest::mouseClick(win.findChild<QToolButton *>(QStringLiteral("saveSettings")), Qt::LeftButton);
        QCOMPARE(saved.count(), 1);
        // value(0) gives a default frame when nothing was sent, so the comparison fails instead of
        // reading past the list. The typed text 7 has to travel as the number 7, not as the
        // character.
        QCOMPARE(module.requests().value(0).data, QByteArray(1, 7));
    } else {
        QTest::mouseClick(win.findChild<QToolButton *>(QStringLiteral("reset")), Qt::LeftButton);
    }

    QCOMPARE(module.requestCommands(), commands);
    // A local request carries no address at all, which is an empty list and not a list holding one
    // empty array.
    const QList<QByteArray> addresses = address.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{address};
    // The command comparison above has already ruled out an empty log, so this loop cannot pass
    // for want of requests.
    for (const FrameProtocol &request : module.requests())
        QCOMPARE(request.addresses, addresses);
    QCOMPARE(answerer.runnerCount(), 1);
    QVERIFY2(answerer.runners().first().text.endsWith(QStringLiteral("完成！")), qPrintable(answerer.runners().first().text));
    QVERIFY(answerer.messages().isEmpty());
}

void TestPropertyWinExchanges::closedRunnerWithdrawsItsRequest()
{
    silentTo = {0x31};
    AbstractPropertyWin win(serial(), hr17());
    QString errorText;
    QCOMPARE(win.loadProperty(errorText), 0);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));

    // The operator closes the runner through its title bar while 0x31 waits for its answer.
    QString textAtClose;
    // getOtherProperty() returns only after the runner has gone, so the click must come from a
    // timer that fires in the dialog's own event loop.
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *runner = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!runner || !module.requestCommands().contains(0x31))
            return;
        // Stopped before the click so that no later tick clicks again; the stopped timer also
        // tells the test below that this branch ran.
        closer.stop();
        textAtClose = runner->findChild<QWidget *>(QStringLiteral("textBrowser"))->property("plainText").toString();
        QTest::mouseClick(runner->findChild<QToolButton *>(QStringLiteral("close")), Qt::LeftButton);
    });
    closer.start();
    QCOMPARE(win.getOtherProperty(), 0);
    QVERIFY(!closer.isActive());
    // An empty text would also match if the timer had never acted, which is why the timer is
    // checked first.
    QCOMPARE(textAtClose, QString());
    // The answer that arrived before the close is kept.
    QCOMPARE(win.otherTree()->values(0x30), QStringList{QStringLiteral("0")});

    // The next read gets its own answer, and the withdrawn one never reports a time-out.
    silentTo.clear();
    // Created only now, so its counts cover the base read alone.
    DialogAnswerer answerer;
    QCOMPARE(win.getBaseProperty(), 0);
    QCOMPARE(answerer.runnerCount(), 1);
    QCOMPARE(answerer.runners().first().text, QStringLiteral("完成！"));
    QVERIFY(answerer.messages().isEmpty());
    // The log was not cleared between the two reads, so a repeated 0x31 would show up here.
    QCOMPARE(module.requestCommands(), (QList<int>{0x30, 0x31, Command::BasicProperties}));
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // The configuration is set up before Application is constructed, and dir is declared first so
    // that its files outlive the application.
    TestEnv::useEmptyConfigure(dir);
    Application app(argc, argv);
    TestPropertyWinExchanges test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PropertyWinExchanges.moc"
