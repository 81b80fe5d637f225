// Opening, closing, destruction and loss of the line, through the serial facade.
#include "SerialFixture.h"
#include "SimProcess.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cerrno>

namespace {
const QString NotOpen = QStringLiteral("串口没打开!");
}

class tst_SerialLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesWhileClosed_data();
    void writesWhileClosed();
    void openFailure_data();
    void openFailure();
    void closeAndReopen();
    void openWhileOpen();
    void closeRunsQueuedRequests();
    void destroyWaitsForExchange();
    void lineVanishes_data();
    void lineVanishes();
    void simulatorDisconnects();
    void nothingQueuedReachesTheNextLine_data();
    void nothingQueuedReachesTheNextLine();

private:
    std::unique_ptr<SerialFixture> f;
};

void tst_SerialLifecycle::initTestCase()
{
    SerialFixture::registerTypes();
}

void tst_SerialLifecycle::init()
{
    f.reset(new SerialFixture);
    QVERIFY(f->prepare());
}

void tst_SerialLifecycle::cleanup()
{
    f.reset();
}

void tst_SerialLifecycle::writesWhileClosed_data()
{
    QTest::addColumn<bool>("openedBefore");
    QTest::newRow("never opened") << false;
    QTest::newRow("after close") << true;
}

void tst_SerialLifecycle::writesWhileClosed()
{
    QFETCH(bool, openedBefore);
    if (openedBefore) {
        f->serial->open(f->settings());
        QVERIFY(f->openSpy->wait(5000));
        f->serial->close();
        QTRY_VERIFY(!f->serial->isOpen());
    }

    // Both reports arrive before write returns, once each, and nothing is queued.
    f->serial->write(FrameProtocol::readRequest(0x0F), 500);
    QCOMPARE(f->errorSpy->count(), 1);
    QCOMPARE(f->errorSpy->first(), QList<QVariant>{NotOpen});
    f->serial->write(QByteArray::fromHex("0102"));
    QCOMPARE(f->asyncSpy->count(), 1);
    QCOMPARE(f->asyncSpy->first(), (QList<QVariant>{int(QSerialPort::NotOpenError), NotOpen}));

    if (openedBefore) {
        // Opening again sends nothing that was written while closed.
        f->serial->open(f->settings());
        QVERIFY(f->openSpy->wait(5000));
        QVERIFY(!f->pair.waitReceived(1, 300));
    }
    QCOMPARE(f->errorSpy->count(), 1);
    QCOMPARE(f->asyncSpy->count(), 1);
    QCOMPARE(f->rawSpy->count(), 0);
    QCOMPARE(f->timeoutSpy->count(), 0);
}

void tst_SerialLifecycle::openFailure_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<int>("code");
    QTest::newRow("no such port") << true << int(QSerialPort::DeviceNotFoundError);
    QTest::newRow("port in use") << false << int(QSerialPort::PermissionError);
}

void tst_SerialLifecycle::openFailure()
{
    QFETCH(bool, missing);
    QFETCH(int, code);

    QSerialPort holder(f->pair.portA());
    SerialSettings settings = f->settings();
    if (missing)
        settings.portName = f->pair.portA() + QStringLiteral("-gone");
    else
        QVERIFY(holder.open(QIODevice::ReadWrite));

    QCOMPARE(f->serial->open(settings), 0);
    QVERIFY(f->asyncSpy->wait(5000));
    QCOMPARE(f->asyncSpy->count(), 1);
    QCOMPARE(f->asyncSpy->first().at(0).toInt(), code);
    QVERIFY(!f->asyncSpy->first().at(1).toString().isEmpty());
    QVERIFY(!f->serial->isOpen());
    QVERIFY(!f->openSpy->wait(300));
    QCOMPARE(f->errorSpy->count(), 0);
}

void tst_SerialLifecycle::closeAndReopen()
{
    f->serial->open(f->settings());
    QVERIFY(f->openSpy->wait(5000));
    QCOMPARE(f->openSpy->first(), QList<QVariant>{f->pair.portA()});
    QVERIFY(f->serial->isOpen());

    f->serial->close();
    QTRY_VERIFY(!f->serial->isOpen());
    QVERIFY(!f->asyncSpy->wait(300));

    // A closed port can be opened again and works as before.
    f->serial->open(f->settings());
    QVERIFY(f->openSpy->wait(5000));
    QVERIFY(f->serial->isOpen());
    const FrameProtocol request = FrameProtocol::readRequest(0x0F);
    f->serial->write(request, 2000);
    QVERIFY(f->pair.waitReceived(request.toByteArray().size()));
    QCOMPARE(f->pair.received(), request.toByteArray());
    f->pair.send(moduleFrame(0x0F, QByteArray()).toByteArray());
    QTRY_COMPARE(f->frameSpy->count(), 1);
    QCOMPARE(f->asyncSpy->count(), 0);
}

void tst_SerialLifecycle::openWhileOpen()
{
    f->serial->open(f->settings());
    QVERIFY(f->openSpy->wait(5000));

    // A second open is refused with a report; the open port goes on working.
    QCOMPARE(f->serial->open(f->settings()), 0);
    QCOMPARE(f->asyncSpy->count(), 1);
    QCOMPARE(f->asyncSpy->first().at(0).toInt(), int(QSerialPort::OpenError));
    QVERIFY(f->serial->isOpen());
    f->serial->write(QByteArray::fromHex("55"));
    QVERIFY(f->pair.waitReceived(1));
    QCOMPARE(f->openSpy->count(), 1);
}

void tst_SerialLifecycle::closeRunsQueuedRequests()
{
    f->serial->open(f->settings());
    QVERIFY(f->openSpy->wait(5000));

    const QList<FrameProtocol> requests{FrameProtocol::readRequest(0x01), FrameProtocol::readRequest(0x02),
                                        FrameProtocol::readRequest(0x03)};
    for (const FrameProtocol &request : requests)
        f->serial->write(request, 400);
    f->serial->close();

    // Every queued exchange runs to its end before the port closes: the second is answered,
    // the others time out.
    const QByteArray firstTwo = requests.at(0).toByteArray() + requests.at(1).toByteArray();
    QVERIFY(f->pair.waitReceived(firstTwo.size()));
    QCOMPARE(f->pair.received(), firstTwo);
    QVERIFY(f->serial->isOpen());
    f->pair.send(moduleFrame(0x02, QByteArray()).toByteArray());

    QTRY_COMPARE(f->timeouts(), (QList<int>{0x01, 0x03}));
    QTRY_VERIFY(!f->serial->isOpen());
    QCOMPARE(f->pair.received(), firstTwo + requests.at(2).toByteArray());
    QCOMPARE(f->frames(), QList<FrameProtocol>{moduleFrame(0x02, QByteArray())});
    QVERIFY(!f->asyncSpy->wait(300));
    QCOMPARE(f->errorSpy->count(), 0);
}

void tst_SerialLifecycle::destroyWaitsForExchange()
{
    f->serial->open(f->settings());
    QVERIFY(f->openSpy->wait(5000));

    const FrameProtocol request = FrameProtocol::readRequest(0x0F);
    f->serial->write(request, 1000);
    QVERIFY(f->pair.waitReceived(request.toByteArray().size()));
    QElapsedTimer clock;
    clock.start();
    f->serial.reset();
    // The exchange had most of its second left; the destructor waited for it.
    QVERIFY2(clock.elapsed() >= 600, qPrintable(QString::number(clock.elapsed())));

    // And the port was closed: it opens again at once.
    QSerialPort again(f->pair.portA());
    QVERIFY(again.open(QIODevice::ReadWrite));
}

void tst_SerialLifecycle::lineVanishes_data()
{
    QTest::addColumn<bool>("duringExchange");
    QTest::newRow("idle") << false;
    QTest::newRow("during an exchange") << true;
}

void tst_SerialLifecycle::lineVanishes()
{
    QFETCH(bool, duringExchange);

    QStringList order;
    QStringList texts;
    connect(f->serial.get(), &MSerial::serialTimeout, this, [&order](int cmd) { order << QStringLiteral("timeout %1").arg(cmd); });
    connect(f->serial.get(), &MSerial::serialError, this, [&order, &texts](const QString &text) {
        order << QStringLiteral("error");
        texts << text;
    });
    connect(f->serial.get(), &MSerial::serialAsyncError, this, [&order, &texts, this](int code, const QString &text) {
        order << QStringLiteral("lost %1, open %2").arg(code).arg(f->serial->isOpen());
        texts << text;
    });

    f->serial->open(f->settings());
    QVERIFY(f->openSpy->wait(5000));
    if (duringExchange) {
        // Time-outs far beyond the waits below: the exchange in flight ends as soon as the line
        // is gone, and the one queued behind it can no longer be written.
        f->serial->write(FrameProtocol::readRequest(0x0F), 60000);
        f->serial->write(FrameProtocol::readRequest(0x10), 60000);
        QVERIFY(f->pair.waitReceived(FrameProtocol::readRequest(0x0F).toByteArray().size()));
    }

    // socat gone hangs up both lines, as a pulled adapter does.
    f->pair.stop();

    QTRY_COMPARE_WITH_TIMEOUT(f->asyncSpy->count(), 1, 10000);
    QCOMPARE(f->asyncSpy->first().at(0).toInt(), int(QSerialPort::ResourceError));
    QVERIFY(!f->serial->isOpen());
    // Reported once, although the port keeps complaining about a hung-up line.
    QVERIFY(!f->asyncSpy->wait(500));

    if (duringExchange)
        QCOMPARE(order, (QStringList{QStringLiteral("error"), QStringLiteral("error"),
                                     QStringLiteral("lost 9, open 0")}));
    else
        QCOMPARE(order, QStringList{QStringLiteral("lost 9, open 0")});
    // One text for a hung-up line, whatever the port's last system error happened to be.
    for (const QString &text : texts)
        QCOMPARE(text, qt_error_string(EIO));
    QCOMPARE(f->timeoutSpy->count(), 0);
}

void tst_SerialLifecycle::simulatorDisconnects()
{
    SimProcess sim;
    QVERIFY2(sim.start({QStringLiteral("--disconnect-after"), QStringLiteral("1")}), qPrintable(sim.errorText()));
    SerialSettings settings;
    settings.portName = sim.portPath();
    MSerial serial;
    QSignalSpy openSpy(&serial, &MSerial::serialOpen);
    QSignalSpy frameSpy(&serial, &MSerial::serialFrame);
    QSignalSpy asyncSpy(&serial, &MSerial::serialAsyncError);
    serial.open(settings);
    QVERIFY(openSpy.wait(5000));

    // The module answers the basic-property read, then drops the line.
    serial.write(FrameProtocol::readRequest(0x0F), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(asyncSpy.count(), 1, 10000);
    QCOMPARE(asyncSpy.first().at(0).toInt(), int(QSerialPort::ResourceError));
    QVERIFY(!serial.isOpen());
    QCOMPARE(frameSpy.count(), 1);
    QCOMPARE(frameSpy.first().at(0).value<FrameProtocol>().cmd, quint8(0x0F));
    QVERIFY(!asyncSpy.wait(500));
}

void tst_SerialLifecycle::nothingQueuedReachesTheNextLine_data()
{
    QTest::addColumn<bool>("requests");
    QTest::newRow("raw bytes") << false;
    QTest::newRow("requests") << true;
}

void tst_SerialLifecycle::nothingQueuedReachesTheNextLine()
{
    QFETCH(bool, requests);
    QSignalSpy lineErrors(f->serial.get(), &MSerial::serialError);
    f->serial->open(f->settings(60000));
    QVERIFY(f->openSpy->wait(5000));
    // Far more than the worker writes before the line goes: a peer that does not read leaves
    // the line full, and the rest waits in the worker's queue.
    const QByteArray chunk(32, char(0xA5));
    if (requests) {
        for (int i = 0; i < 200; ++i)
            f->serial->write(FrameProtocol::readRequest(0x0F), 60000);
    } else {
        for (int i = 0; i < 300000; ++i)
            f->serial->write(chunk);
    }
    f->pair.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!f->serial->isOpen(), TestEnv::WaitMs);
    const auto lineLost = [this] {
        for (const QList<QVariant> &arguments : *f->asyncSpy) {
            if (arguments.at(0).toInt() == int(QSerialPort::ResourceError))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(lineLost(), TestEnv::WaitMs);
    // Every request queued for the lost line ended with it.
    if (requests)
        QTRY_COMPARE_WITH_TIMEOUT(lineErrors.count(), 200, TestEnv::WaitMs);

    // Another line: the port opens and the peer hears nothing queued for the first one.
    PtyPair next;
    QVERIFY(next.start() && next.openPeer());
    SerialSettings settings = f->settings(60000);
    settings.portName = next.portA();
    f->openSpy->clear();
    f->serial->open(settings);
    QVERIFY(f->openSpy->wait(TestEnv::WaitMs));
    QVERIFY2(!next.waitReceived(1, TestEnv::QuietMs), next.received().left(16).toHex().constData());
    // The line itself works: what is written now arrives.
    f->serial->write(QByteArray("\x01\x02", 2));
    QVERIFY(next.waitReceived(2));
    QCOMPARE(next.received(), QByteArray("\x01\x02", 2));
    f->serial->close();
}

QTEST_GUILESS_MAIN(tst_SerialLifecycle)
#include "tst_SerialLifecycle.moc"
