// The traffic log: line format, truncation, flushing and closing, unwritable paths.
#include "SerialSaveLog.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

class TestSerialSaveLog : public QObject
{
    Q_OBJECT
private:
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void lineFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("line");
        QTest::newRow("sent") << QByteArray::fromHex("7e0001") << 1 << QTime(9, 15, 2, 347)
                              << QStringLiteral("09:15:02.347[发送]:7e 00 01");
        QTest::newRow("received") << QByteArray::fromHex("ff0a") << 0 << QTime(23, 0, 0, 5)
                                  << QStringLiteral("23:00:00.005[接收]:ff 0a");
        QTest::newRow("other direction reads as received")
            << QByteArray("A") << 7 << QTime(0, 0, 0, 0) << QStringLiteral("00:00:00.000[接收]:41");
        QTest::newRow("text is still hex") << QByteArray("<b>") << 0 << QTime(1, 2, 3, 4)
                                           << QStringLiteral("01:02:03.004[接收]:3c 62 3e");
    }
    void lineFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, direction);
        QFETCH(QTime, time);
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        {
            SerialSaveLog log(path);
            QCOMPARE(log.open(), 0);
            log.write(SerialData(bytes, direction, time));
        }
        QCOMPARE(QString::fromUtf8(contents(path)), line + QLatin1Char('\n'));
    }

    // The file holds UTF-8 without a byte-order mark, and an existing file is replaced.
    void replacesExistingFileAsUtf8()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(5000, 'x'));
        }
        {
            SerialSaveLog log(path);
            QCOMPARE(log.open(), 0);
            log.write(SerialData(QByteArray::fromHex("01"), 1, QTime(10, 0, 0, 0)));
        }
        const QByteArray expected = QStringLiteral("10:00:00.000[发送]:01\n").toUtf8();
        QCOMPARE(contents(path), expected);
    }

    // Lines wait in the stream until the flush timer, and none is lost when the log closes.
    void flushesOnTimerAndOnClose()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        auto *log = new SerialSaveLog(path);
        QCOMPARE(log->open(), 0);
        log->write(SerialData(QByteArray::fromHex("7e"), 0, QTime(8, 0, 0, 1)));
        QCOMPARE(QFileInfo(path).size(), 0); // still buffered
        QTRY_COMPARE_WITH_TIMEOUT(contents(path), QByteArray("08:00:00.001[接收]:7e\n"), 6000);

        log->write(SerialData(QByteArray::fromHex("7f"), 1, QTime(8, 0, 1, 0)));
        QTest::qWait(1000);
        delete log; // switched off a second after the last record
        QCOMPARE(contents(path),
                 QByteArray("08:00:00.001[接收]:7e\n08:00:01.000[发送]:7f\n"));
    }

    // Paths that are no log file, or that no one can open for writing, root included.
    void unwritablePath_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing directory") << QStringLiteral("no/such/dir/log.txt");
        QTest::newRow("path is a directory") << QStringLiteral("adir");
        QTest::newRow("parent is a file") << QStringLiteral("afile/log.txt");
        // A FIFO without a reader would hold the window at the open; a device is no log file.
        QTest::newRow("path is a FIFO") << QStringLiteral("afifo");
        QTest::newRow("path is a device") << QStringLiteral("/dev/full");
    }
    void unwritablePath()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("adir")));
        QFile plain(dir.filePath(QStringLiteral("afile")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("afifo"))).constData(), 0600) == 0);
        const QString path = relative.startsWith(QLatin1Char('/')) ? relative : dir.filePath(relative);

        SerialSaveLog log(path);
        QCOMPARE(log.open(), -1);
        const QString prefix = QStringLiteral("打开\"%1\"错误：").arg(path);
        QVERIFY2(log.errorString().startsWith(prefix), qPrintable(log.errorString()));
        QVERIFY(log.errorString().size() > prefix.size()); // the system's reason follows
        log.write(SerialData(QByteArray("x"), 0, QTime::currentTime()));
        log.flush();
        QVERIFY(!QFileInfo(path).isFile());
    }

    // A disk that fills up in the middle of a write: the file keeps only whole lines, the
    // failure is reported once with the system's reason, and the log stops.
    void fullDiskKeepsWholeLines_data()
    {
        QTest::addColumn<qint64>("limit"); // bytes the file may grow to
        QTest::newRow("no room at all") << qint64(0);
        QTest::newRow("room for part of the lines") << qint64(1000);
    }
    void fullDiskKeepsWholeLines()
    {
        QFETCH(qint64, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.txt"));
        // A file-size limit makes the system refuse writes past it as a full disk would.
        rlimit old{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        std::signal(SIGXFSZ, SIG_IGN);
        {
            rlimit small = old;
            small.rlim_cur = rlim_t(limit);
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        }

        SerialSaveLog log(path);
        QSignalSpy failed(&log, &SerialSaveLog::writeFailed);
        QCOMPARE(log.open(), 0);
        for (int i = 0; i < 100; ++i)
            log.write(SerialData(QByteArray(7, char(i)), i % 2, QTime(12, 0, 0, i)));
        log.flush();
        setrlimit(RLIMIT_FSIZE, &old);

        QCOMPARE(failed.count(), 1);
        const QString prefix = QStringLiteral("写入\"%1\"错误：").arg(path);
        const QString error = failed.first().at(0).toString();
        QVERIFY2(error.startsWith(prefix) && error.size() > prefix.size(), qPrintable(error));
        QCOMPARE(log.errorString(), error);

        // Later records are ignored without another report.
        log.write(SerialData(QByteArray("x"), 0, QTime(13, 0)));
        log.flush();
        QCOMPARE(failed.count(), 1);

        if (limit == 0)
            QCOMPARE(contents(path), QByteArray());
        if (limit > 0) {
            const QByteArray text = contents(path);
            QVERIFY(text.size() > 0 && text.size() <= limit);
            QVERIFY(text.endsWith('\n'));
            const QRegularExpression line(QStringLiteral(
                "^12:00:00\\.\\d\\d\\d\\[(发送|接收)\\]:([0-9a-f]{2} ){6}[0-9a-f]{2}$"));
            const QStringList lines = QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
            for (const QString &each : lines)
                QVERIFY2(line.match(each).hasMatch(), qPrintable(each));
        }
    }
};

QTEST_GUILESS_MAIN(TestSerialSaveLog)
#include "tst_SerialSaveLog.moc"
