// The simulator's end of a pseudo-terminal, in this process: a client that opens the line
// again after a hang-up is heard at once, not at the line's next look.
#include "SimLine.h"
#include "TestEnv.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

class TestSimLineReopen : public QObject
{
    Q_OBJECT

private:
    static int openClient(const QString &path)
    {
        return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }

private slots:
    void clientHeardAfterHangUp()
    {
        SimLine line;
        QString error;
        QVERIFY2(line.openPty(&error), qPrintable(error));
        // The look after a hang-up is put out of reach: only the open itself can wake the line.
        line.setRetryInterval(24 * 3600 * 1000);
        QSignalSpy received(&line, &SimLine::received);

        for (int round = 0; round < 3; ++round) {
            const int client = openClient(line.devicePath());
            QVERIFY(client >= 0);
            const QByteArray bytes = QByteArray("request ") + QByteArray::number(round);
            QCOMPARE(::write(client, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty(), TestEnv::WaitMs);
            QCOMPARE(received.takeFirst().at(0).toByteArray(), bytes);
            QVERIFY(line.hasClient());
            ::close(client);
            QTRY_VERIFY_WITH_TIMEOUT(!line.hasClient(), TestEnv::WaitMs);
        }
    }
};

QTEST_GUILESS_MAIN(TestSimLineReopen)
#include "tst_simlinereopen.moc"
