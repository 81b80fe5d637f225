/*
 * Feeds traffic to a StatusBar and reads its labels back to check totals, rates, clearing and the
 * port name. Totals change with each piece of traffic, while rates change at a tick and show the
 * bytes since the tick before. Tests that need exact rates use Bar and call slotUpdateSpeed()
 * themselves; the last two leave the ticking to the real timer and wait for the labels.
 */
#include "Application.h"
#include "SerialData.h"
#include "StatusBar.h"
#include "TestEnv.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

class TestStatusBar : public QObject
{
    Q_OBJECT

private:
    // A status bar whose rate timer the test ticks itself.
    struct Bar {
        StatusBar bar;
        // Traffic may start the timer again, but it can't fire in the tests that use Bar, as none
        // of them returns to the event loop. Adding a wait to one would let real ticks mix with
        // the manual ones.
        Bar() { bar.findChild<QTimer *>()->stop(); }
        QString text(const char *name) const { return bar.findChild<QLabel *>(QLatin1String(name))->text(); }
        void traffic(int size, int direction)
        {
            bar.slotSerialRawData(SerialData(QByteArray(size, '\x7e'), direction, QTime::currentTime()));
        }
    };

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.24.0"));
    }

    void startsEmpty()
    {
        StatusBar bar;
        auto text = [&bar](const char *name) { return bar.findChild<QLabel *>(QLatin1String(name))->text(); };
        QCOMPARE(bar.objectName(), QStringLiteral("StatusBar"));
        QCOMPARE(bar.maximumHeight(), 26);
        QCOMPARE(text("portName"), QString());
        QCOMPARE(text("receive"), QStringLiteral("R:0"));
        QCOMPARE(text("send"), QStringLiteral("S:0"));
        QCOMPARE(text("receiveSpeed"), QStringLiteral("R速度:0B/s"));
        QCOMPARE(text("sendSpeed"), QStringLiteral("S速度:0B/s"));
        QCOMPARE(text("msg"), Application::legalNotice());
        QCOMPARE(text("buildTime"), QStringLiteral("1.0.24.0 ") + Application::buildDate());
        QTimer *timer = bar.findChild<QTimer *>();
        QVERIFY(timer->isActive());
        // With one tick a second, the bytes gathered between two ticks are the rate in B/s without
        // any scaling.
        QCOMPARE(timer->interval(), 1000);
    }

    void countsAndRates()
    {
        Bar b;
        b.traffic(4, SerialData::Received);
        b.traffic(3, SerialData::Sent);
        b.traffic(6, SerialData::Received);
        b.traffic(9, 2);  // neither direction: not counted
        // 4 + 6 received and 3 sent. Had the 9 bytes been counted, the totals would be 19 or 12.
        // The rates stay at 0 because no tick has come yet.
        QCOMPARE(b.text("receive"), QStringLiteral("R:10"));
        QCOMPARE(b.text("send"), QStringLiteral("S:3"));
        QCOMPARE(b.text("receiveSpeed"), QStringLiteral("R速度:0B/s"));

        b.bar.slotUpdateSpeed();
        QCOMPARE(b.text("receiveSpeed"), QStringLiteral("R速度:10B/s"));
        QCOMPARE(b.text("sendSpeed"), QStringLiteral("S速度:3B/s"));

        // Only these 5 bytes fall between the first and second tick, so the receive rate goes back
        // to 0 while the sent total grows from 3 to 8.
        b.traffic(5, SerialData::Sent);
        b.bar.slotUpdateSpeed();
        QCOMPARE(b.text("receiveSpeed"), QStringLiteral("R速度:0B/s"));
        QCOMPARE(b.text("sendSpeed"), QStringLiteral("S速度:5B/s"));

        // A tick without traffic resets the rate but leaves the totals alone.
        b.bar.slotUpdateSpeed();
        QCOMPARE(b.text("sendSpeed"), QStringLiteral("S速度:0B/s"));
        QCOMPARE(b.text("receive"), QStringLiteral("R:10"));
        QCOMPARE(b.text("send"), QStringLiteral("S:8"));
    }

    void clearingDuringTraffic()
    {
        Bar b;
        b.traffic(100, SerialData::Received);
        b.bar.slotUpdateSpeed();
        b.traffic(50, SerialData::Received);
        b.traffic(7, SerialData::Sent);
        // Besides the labels, clearing must drop the 50 and 7 bytes gathered since the last tick.
        // If they stayed, the next tick would show 52B/s and 7B/s instead of 2 and 0.
        b.bar.slotClear();
        QCOMPARE(b.text("receive"), QStringLiteral("R:0"));
        QCOMPARE(b.text("send"), QStringLiteral("S:0"));
        QCOMPARE(b.text("receiveSpeed"), QStringLiteral("R速度:0B/s"));
        QCOMPARE(b.text("sendSpeed"), QStringLiteral("S速度:0B/s"));

        b.traffic(2, SerialData::Received);
        b.bar.slotUpdateSpeed();
        QCOMPARE(b.text("receiveSpeed"), QStringLiteral("R速度:2B/s"));
        QCOMPARE(b.text("sendSpeed"), QStringLiteral("S速度:0B/s"));
        QCOMPARE(b.text("receive"), QStringLiteral("R:2"));
    }

    void portName()
    {
        Bar b;
        b.bar.slotPortNameChanged(QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(b.text("portName"), QStringLiteral("/dev/ttyUSB0"));
        b.bar.slotPortNameChanged(QString());
        QCOMPARE(b.text("portName"), QString());
    }

    void theTimerTicksTheRates()
    {
        StatusBar bar;
        bar.slotSerialRawData(SerialData(QByteArray(12, 'a'), SerialData::Received, QTime::currentTime()));
        auto *rate = bar.findChild<QLabel *>(QStringLiteral("receiveSpeed"));
        // The 12 bytes are in before the first tick, so they all fall into one interval. The rate
        // stays on the label only until the next tick, but the macro looks far more often than
        // once a second.
        QTRY_COMPARE_WITH_TIMEOUT(rate->text(), QStringLiteral("R速度:12B/s"), 3000);
    }

    // A quiet line leaves the rates at 0 without waking the window every second; the first
    // traffic after it is shown at the next tick.
    void quietLineStopsTheTicks()
    {
        StatusBar bar;
        QTimer *timer = bar.findChild<QTimer *>();
        auto *rate = bar.findChild<QLabel *>(QStringLiteral("receiveSpeed"));
        auto *sendRate = bar.findChild<QLabel *>(QStringLiteral("sendSpeed"));
        bar.slotSerialRawData(SerialData(QByteArray(7, 'a'), SerialData::Sent, QTime::currentTime()));
        QTRY_COMPARE_WITH_TIMEOUT(sendRate->text(), QStringLiteral("S速度:7B/s"), TestEnv::WaitMs);
        QVERIFY(timer->isActive());
        // The order matters: a quiet tick has to write 0 before the timer stops, or the label
        // would keep showing 7B/s for as long as the line is quiet.
        QTRY_COMPARE_WITH_TIMEOUT(sendRate->text(), QStringLiteral("S速度:0B/s"), TestEnv::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), TestEnv::WaitMs);
        QCOMPARE(rate->text(), QStringLiteral("R速度:0B/s"));

        bar.slotSerialRawData(SerialData(QByteArray(5, 'a'), SerialData::Received, QTime::currentTime()));
        // Checked without a wait, since the slot itself has to start the timer again. The interval
        // must still be a full second for the 5 bytes to read as 5B/s.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(rate->text(), QStringLiteral("R速度:5B/s"), TestEnv::WaitMs);
        QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("receive"))->text(), QStringLiteral("R:5"));
    }
};

QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
