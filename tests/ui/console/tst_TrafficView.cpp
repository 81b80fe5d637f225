/*
 * Checks how TrafficView turns serial records into text: first the prefix built from a record's
 * time and direction, then whole records read back from the view's document. The prefix cases run
 * row by row from a table and need no view. The paragraph test appends three records to a view and
 * flushes them before it reads the document.
 */
#include "TrafficView.h"

#include <QApplication>
#include <QTest>
#include <QTextDocument>

class TestTrafficView : public QObject
{
    Q_OBJECT

private slots:
    void linePrefix_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("received") << QTime(1, 2, 3, 4) << int(SerialData::Received) << QStringLiteral("01:02:03.004[接收]：");
        QTest::newRow("sent") << QTime(12, 0, 0, 0) << int(SerialData::Sent) << QStringLiteral("12:00:00.000[发送]：");
        QTest::newRow("midnight") << QTime(0, 0) << int(SerialData::Received) << QStringLiteral("00:00:00.000[接收]：");
        QTest::newRow("last millisecond") << QTime(23, 59, 59, 999) << int(SerialData::Sent) << QStringLiteral("23:59:59.999[发送]：");
        QTest::newRow("tens of ms") << QTime(9, 8, 7, 60) << int(SerialData::Received) << QStringLiteral("09:08:07.060[接收]：");
        // A direction of -1 is neither Received nor Sent, so the tag and its colon both drop out
        // and the time stands alone.
        QTest::newRow("no direction") << QTime(10, 20, 30, 400) << -1 << QStringLiteral("10:20:30.400");
        QTest::newRow("no time") << QTime() << int(SerialData::Received) << QStringLiteral("[接收]：");
    }

    // The time and tag that begin every record, as QTime would write "hh:mm:ss.zzz".
    void linePrefix()
    {
        QFETCH(QTime, time);
        QFETCH(int, direction);
        QFETCH(QString, prefix);
        const SerialData record(QByteArray("x"), direction, time);
        QCOMPARE(TrafficView::linePrefix(record), prefix);
        // For the row with a null time, toString gives an empty string, which any prefix starts
        // with.
        QVERIFY(prefix.startsWith(time.toString(QStringLiteral("hh:mm:ss.zzz"))));
    }

    // Records in plain text and hex read back as written, one paragraph each.
    void plainParagraphs()
    {
        TrafficView view;
        const QTime at(8, 30, 0, 5);
        view.appendRecord(SerialData(QByteArray("abc"), SerialData::Received, at), TrafficView::Text);
        view.appendRecord(SerialData(QByteArray("line\r\nnext"), SerialData::Sent, at), TrafficView::Text);
        view.appendRecord(SerialData(QByteArray::fromHex("7e0001"), SerialData::Received, at), TrafficView::Hex);
        view.flushPending();
        // The \r\n inside the second record must not open a fourth paragraph: it reads back as one
        // \n while the block count stays 3.
        QCOMPARE(view.document()->blockCount(), 3);
        QCOMPARE(view.toPlainText(), QStringLiteral("08:30:00.005[接收]：abc\n08:30:00.005[发送]：line\nnext\n"
                                                    "08:30:00.005[接收]：7e 00 01"));
    }
};

QTEST_MAIN(TestTrafficView)
#include "tst_TrafficView.moc"
