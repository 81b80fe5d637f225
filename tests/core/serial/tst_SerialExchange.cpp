// Exchanges, reading and raw writing of the serial worker, over a real pseudo-terminal pair.
#include "ByteHelpers.h"
#include "PtyPort.h"
#include "SerialFixture.h"
#include "ThreadSerial.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(QList<FrameProtocol>)

namespace {
const QByteArray ShortAddress = QByteArray::fromHex("1234");
const QByteArray OtherAddress = QByteArray::fromHex("5678");

QByteArray encoded(const QList<FrameProtocol> &frames)
{
    QByteArray bytes;
    for (const FrameProtocol &fp : frames)
        bytes += fp.toByteArray();
    return bytes;
}
}

class tst_SerialExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replyMatching_data();
    void replyMatching();
    void timeoutReportedOnce_data();
    void timeoutReportedOnce();
    void twoFramesInOneBurst();
    void frameSplitByGap_data();
    void frameSplitByGap();
    void rawWriteReportsItsFrames();
    void queuedRawWritesMerged();
    void continuousStreamDoesNotStarve_data();
    void continuousStreamDoesNotStarve();
    void garbageBeforeFrame_data();
    void garbageBeforeFrame();

private:
    // Queues a short request behind the current exchange and waits until it reaches the peer,
    // which proves the current exchange has ended.
    bool nextRequestGoesOut();

    std::unique_ptr<SerialFixture> f;
};

void tst_SerialExchange::initTestCase()
{
    SerialFixture::registerTypes();
}

void tst_SerialExchange::init()
{
    f.reset(new SerialFixture);
    QVERIFY(f->openLine());
}

void tst_SerialExchange::cleanup()
{
    f.reset();
}

bool tst_SerialExchange::nextRequestGoesOut()
{
    const QByteArray probe = FrameProtocol::readRequest(0x2A).toByteArray();
    const int before = f->pair.received().size();
    f->serial->write(FrameProtocol::readRequest(0x2A), 100);
    return f->pair.waitReceived(before + probe.size()) && f->pair.received().endsWith(probe);
}

void tst_SerialExchange::replyMatching_data()
{
    QTest::addColumn<QByteArray>("requestAddress");
    QTest::addColumn<QList<FrameProtocol>>("replies");
    QTest::addColumn<bool>("ends");

    QTest::newRow("local reply") << QByteArray()
        << QList<FrameProtocol>{moduleFrame(0x0F, QByteArray())} << true;
    QTest::newRow("remote reply") << ShortAddress
        << QList<FrameProtocol>{moduleFrame(0x0F, ShortAddress)} << true;
    QTest::newRow("abnormal reply still matches") << ShortAddress
        << QList<FrameProtocol>{moduleFrame(0x0F, ShortAddress, FrameProtocol::KindAbnormalResponse,
                                            QByteArray::fromHex("05"))} << true;
    FrameProtocol relayed = moduleFrame(0x0F, ShortAddress);
    relayed.addresses << OtherAddress;
    QTest::newRow("further addresses ignored") << ShortAddress << QList<FrameProtocol>{relayed} << true;
    QTest::newRow("reply behind an active report") << ShortAddress
        << QList<FrameProtocol>{moduleFrame(0x06, OtherAddress, FrameProtocol::KindActiveReport),
                                moduleFrame(0x0F, ShortAddress)} << true;
    // The exchange ends at its reply; the report behind it is still reported after it.
    QTest::newRow("active report behind the reply") << ShortAddress
        << QList<FrameProtocol>{moduleFrame(0x0F, ShortAddress),
                                moduleFrame(0x06, OtherAddress, FrameProtocol::KindActiveReport)} << true;
    QTest::newRow("other address") << ShortAddress
        << QList<FrameProtocol>{moduleFrame(0x0F, OtherAddress)} << false;
    QTest::newRow("local reply to a remote request") << ShortAddress
        << QList<FrameProtocol>{moduleFrame(0x0F, QByteArray())} << false;
    QTest::newRow("remote reply to a local request") << QByteArray()
        << QList<FrameProtocol>{moduleFrame(0x0F, ShortAddress)} << false;
    QTest::newRow("other command") << QByteArray()
        << QList<FrameProtocol>{moduleFrame(0x10, QByteArray())} << false;
}

void tst_SerialExchange::replyMatching()
{
    QFETCH(QByteArray, requestAddress);
    QFETCH(QList<FrameProtocol>, replies);
    QFETCH(bool, ends);

    const FrameProtocol request = FrameProtocol::readRequest(0x0F, requestAddress);
    const QByteArray requestBytes = request.toByteArray();
    f->serial->write(request, 1200);
    QVERIFY(f->pair.waitReceived(requestBytes.size()));
    QCOMPARE(f->pair.received(), requestBytes);

    // The request is reported as sent traffic and as a sent frame, not through serialFrame.
    QTRY_COMPARE(SerialFixture::joined(SerialFixture::chunks(*f->rawSpy, SerialData::Sent)), requestBytes);
    QCOMPARE(SerialFixture::chunks(*f->frameDataSpy, SerialData::Sent).size(), 1);
    QCOMPARE(SerialFixture::chunks(*f->frameDataSpy, SerialData::Sent).first().data, requestBytes);

    f->pair.send(encoded(replies));
    QTRY_COMPARE(f->frameSpy->count(), replies.size());
    QCOMPARE(f->frames(), replies);
    const QList<SerialData> received = SerialFixture::chunks(*f->frameDataSpy, SerialData::Received);
    QCOMPARE(received.size(), replies.size());
    for (int i = 0; i < replies.size(); ++i)
        QCOMPARE(received.at(i).data, replies.at(i).toByteArray());

    if (ends) {
        QVERIFY(nextRequestGoesOut());
        QVERIFY(!f->timeouts().contains(0x0F));
    } else {
        // Every frame is reported, yet the exchange keeps waiting until its time-out.
        QTRY_COMPARE_WITH_TIMEOUT(f->timeouts(), QList<int>{0x0F}, 5000);
        QCOMPARE(f->frameSpy->count(), replies.size());
    }
    QCOMPARE(f->errorSpy->count(), 0);
}

void tst_SerialExchange::timeoutReportedOnce_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("portTimeout");
    QTest::addColumn<int>("atLeast");

    QTest::newRow("given time-out") << 500 << 4000 << 500;
    QTest::newRow("-1 takes the port's") << -1 << 400 << 400;
}

void tst_SerialExchange::timeoutReportedOnce()
{
    QFETCH(int, timeout);
    QFETCH(int, portTimeout);
    QFETCH(int, atLeast);

    // Reopen with the port time-out of this row.
    f->serial->close();
    QTRY_VERIFY(!f->serial->isOpen());
    f->serial->open(f->settings(portTimeout));
    QVERIFY(f->openSpy->wait(5000));

    QElapsedTimer clock;
    clock.start();
    f->serial->write(FrameProtocol::readRequest(0x0F, ShortAddress), timeout);
    QTRY_COMPARE_WITH_TIMEOUT(f->timeoutSpy->count(), 1, 10000);
    QVERIFY2(clock.elapsed() >= atLeast, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(f->timeouts(), QList<int>{0x0F});
    QVERIFY(!f->timeoutSpy->wait(800));
    QCOMPARE(f->timeoutSpy->count(), 1);
    QCOMPARE(f->errorSpy->count(), 0);
}

void tst_SerialExchange::twoFramesInOneBurst()
{
    const QList<FrameProtocol> sent{moduleFrame(0x06, ShortAddress, FrameProtocol::KindActiveReport,
                                                QByteArray::fromHex("01")),
                                    moduleFrame(0x83, QByteArray(), FrameProtocol::KindActiveReport,
                                                QByteArray::fromHex("0b1234c8ff"))};
    // Garbage around the frames is dropped without a report.
    f->pair.send(QByteArray::fromHex("0011") + encoded(sent) + QByteArray::fromHex("22"));
    QTRY_COMPARE(f->frameSpy->count(), 2);
    QCOMPARE(f->frames(), sent);
    const QList<SerialData> frameData = SerialFixture::chunks(*f->frameDataSpy, SerialData::Received);
    QCOMPARE(frameData.size(), 2);
    QCOMPARE(frameData.at(0).data, sent.at(0).toByteArray());
    QCOMPARE(frameData.at(1).data, sent.at(1).toByteArray());
    QVERIFY(frameData.at(0).time.isValid());
    QCOMPARE(SerialFixture::joined(SerialFixture::chunks(*f->rawSpy, SerialData::Received)),
             QByteArray::fromHex("0011") + encoded(sent) + QByteArray::fromHex("22"));
}

void tst_SerialExchange::frameSplitByGap_data()
{
    QTest::addColumn<bool>("inExchange");
    QTest::addColumn<bool>("longSilence");
    QTest::newRow("outside an exchange, short pause: completed") << false << false;
    QTest::newRow("inside an exchange, short pause: completed") << true << false;
    QTest::newRow("outside an exchange, long silence: given up") << false << true;
    QTest::newRow("inside an exchange, long silence: given up") << true << true;
}

void tst_SerialExchange::frameSplitByGap()
{
    QFETCH(bool, inExchange);
    QFETCH(bool, longSilence);

    const FrameProtocol reply = moduleFrame(0x0F, QByteArray(), FrameProtocol::KindNormalResponse,
                                            QByteArray::fromHex("0d000241421122334455"));
    const QByteArray bytes = reply.toByteArray();
    const QByteArray firstHalf = bytes.left(bytes.size() / 2);
    const QByteArray secondHalf = bytes.mid(bytes.size() / 2);
    QVERIFY(!secondHalf.contains('\x7e'));

    if (inExchange) {
        f->serial->write(FrameProtocol::readRequest(0x0F), longSilence ? 4 * ThreadSerial::unfinishedWait : 5000);
        QVERIFY(f->pair.waitReceived(1));
    }
    f->pair.send(firstHalf);
    // Received bytes are reported as they are read, before the frame is whole.
    QTRY_COMPARE(SerialFixture::joined(SerialFixture::chunks(*f->rawSpy, SerialData::Received)), firstHalf);
    if (longSilence)
        QTest::qWait(2 * ThreadSerial::unfinishedWait);
    f->pair.send(secondHalf);
    QTRY_COMPARE(SerialFixture::joined(SerialFixture::chunks(*f->rawSpy, SerialData::Received)), bytes);

    if (!longSilence) {
        QTRY_COMPARE(f->frameSpy->count(), 1);
        QCOMPARE(f->frames().first(), reply);
        if (inExchange) {
            QVERIFY(nextRequestGoesOut());
            QCOMPARE(f->timeoutSpy->count(), 0);
        }
        return;
    }
    // The first half was given up in the silence; the next whole frame is read normally.
    if (inExchange)
        QTRY_COMPARE_WITH_TIMEOUT(f->timeouts(), QList<int>{0x0F}, 10000);
    const FrameProtocol report = moduleFrame(0x06, ShortAddress, FrameProtocol::KindActiveReport);
    f->pair.send(report.toByteArray());
    QTRY_COMPARE(f->frameSpy->count(), 1);
    QCOMPARE(f->frames().first(), report);
}

void tst_SerialExchange::rawWriteReportsItsFrames()
{
    const FrameProtocol first = FrameProtocol::readRequest(0x0F);
    FrameProtocol second = FrameProtocol::writeRequest(0x11, ShortAddress);
    second.data = QByteArray::fromHex("01");
    // Bytes around and between the frames are ignored.
    const QByteArray bytes = QByteArray::fromHex("aabb") + first.toByteArray() + QByteArray::fromHex("cc")
        + second.toByteArray();
    f->serial->write(bytes);
    QVERIFY(f->pair.waitReceived(bytes.size()));
    QCOMPARE(f->pair.received(), bytes);

    QTRY_COMPARE(f->frameSpy->count(), 2);
    QCOMPARE(f->frames(), (QList<FrameProtocol>{first, second}));
    const QList<SerialData> sentFrames = SerialFixture::chunks(*f->frameDataSpy, SerialData::Sent);
    QCOMPARE(sentFrames.size(), 2);
    QCOMPARE(sentFrames.at(0).data, first.toByteArray());
    QCOMPARE(sentFrames.at(1).data, second.toByteArray());
    const QList<SerialData> sentRaw = SerialFixture::chunks(*f->rawSpy, SerialData::Sent);
    QCOMPARE(sentRaw.size(), 1);
    QCOMPARE(sentRaw.at(0).data, bytes);
    QCOMPARE(f->asyncSpy->count(), 0);
}

void tst_SerialExchange::queuedRawWritesMerged()
{
    // Raw writes go out while an exchange waits for its reply: queued faster than the worker
    // writes them, they are merged into writes of at most 200 bytes, in order.
    const QByteArray request = FrameProtocol::readRequest(0x0F).toByteArray();
    f->serial->write(FrameProtocol::readRequest(0x0F), 5000);
    QVERIFY(f->pair.waitReceived(request.size()));

    QByteArray all;
    for (int i = 0; i < 60; ++i) {
        QByteArray entry(10, char(i + 1));
        entry[0] = char(0x80 + i);
        all += entry;
        f->serial->write(entry);
    }
    QVERIFY(f->pair.waitReceived(request.size() + all.size()));
    QCOMPARE(f->pair.received(), request + all);
    // The exchange is still waiting: the raw bytes did not wait for it.
    QCOMPARE(f->timeoutSpy->count(), 0);
    f->pair.send(moduleFrame(0x0F, QByteArray()).toByteArray());
    QVERIFY(nextRequestGoesOut());

    QList<SerialData> raw;
    QTRY_COMPARE(SerialFixture::joined(raw = SerialFixture::chunks(*f->rawSpy, SerialData::Sent)).size(),
                 request.size() + all.size() + int(FrameProtocol::readRequest(0x2A).toByteArray().size()));
    raw.removeFirst(); // the request
    raw.removeLast();  // the probe
    for (const SerialData &d : raw)
        QVERIFY2(d.data.size() <= 200 && d.data.size() % 10 == 0, qPrintable(QString::number(d.data.size())));
    QCOMPARE(SerialFixture::joined(raw), all);
}

void tst_SerialExchange::continuousStreamDoesNotStarve_data()
{
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("extraFrames");
    QTest::addColumn<QByteArray>("stray");
    // Pieces that do not line up with the frames, so bursts are cut inside them; fast enough
    // to fill a burst by size, or slow enough that bursts end by time.
    QTest::newRow("fast stream") << 97 << 1 << 6000 << QByteArray();
    QTest::newRow("slow stream") << 7 << 1 << 500 << QByteArray();
    // A stray header claiming a frame of 64 KB, between two reports: nothing behind it is lost.
    QTest::newRow("fast stream, stray fragment") << 97 << 1 << 6000 << QByteArray::fromHex("7e0000ffff");
    QTest::newRow("slow stream, stray fragment") << 7 << 1 << 500 << QByteArray::fromHex("7e0000ffff");
}

void tst_SerialExchange::continuousStreamDoesNotStarve()
{
    QFETCH(int, pieceSize);
    QFETCH(int, pauseMs);
    QFETCH(int, extraFrames);
    QFETCH(QByteArray, stray);

    // A thread writes numbered reports, piece by piece, straight into a pseudo-terminal of its
    // own (no relay in between), so the only pauses in the stream are the writer's own. A pause
    // as long as the gap that ends a burst may end it inside a frame, which is then lost as it
    // should be; on a busy machine that happens, so the writer counts its long pauses.
    f->serial->close();
    QVERIFY(QTest::qWaitFor([&] { return !f->serial->isOpen(); }, TestEnv::WaitMs));
    QTemporaryDir ptyDir;
    PtyPort module(ptyDir.filePath(QStringLiteral("module")));
    QVERIFY(module.isValid());
    SerialSettings direct = f->settings();
    direct.portName = module.link();
    f->serial->open(direct);
    QVERIFY(QTest::qWaitFor([&] { return f->serial->isOpen(); }, TestEnv::WaitMs));
    const int fd = module.masterFd();

    std::atomic<bool> stop{false};
    std::atomic<quint32> written{0};
    std::atomic<int> stalls{0};
    auto writeAll = [fd](const char *bytes, int size) {
        for (int done = 0; done < size;) {
            const ssize_t w = ::write(fd, bytes + done, size_t(size - done));
            if (w <= 0)
                return false;
            done += int(w);
        }
        return true;
    };
    std::thread streamer([&] {
        QElapsedTimer limit;
        limit.start();
        QElapsedTimer sinceWrite;
        sinceWrite.start();
        quint32 n = 0;
        QByteArray pending;
        while (!stop && limit.elapsed() < 3 * TestEnv::WaitMs) {
            // Half the reader's gap of 20 ms: a pause that might have ended a burst.
            if (sinceWrite.restart() > 10)
                ++stalls;
            while (pending.size() < pieceSize) {
                const QByteArray counter = toBigEndian32(int(n++));
                pending += moduleFrame(0x06, QByteArray(), FrameProtocol::KindActiveReport, counter).toByteArray();
                if (n == 300)
                    pending += stray;
            }
            if (!writeAll(pending.constData(), pieceSize))
                return;
            sinceWrite.restart();
            pending.remove(0, pieceSize);
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        // End on a whole frame, so the last report written is complete.
        if (writeAll(pending.constData(), pending.size()))
            written = n;
    });
    auto finish = [&] {
        stop = true;
        streamer.join();
    };

    // Frames reach the windows while the stream goes on...
    const bool framesArrive = QTest::qWaitFor([&] { return f->frameSpy->count() >= 20; }, TestEnv::WaitMs);
    // ...a queued raw write goes out...
    const QByteArray raw = QByteArray::fromHex("0102030405");
    f->serial->write(raw);
    const bool rawWritten = QTest::qWaitFor([&] {
        return SerialFixture::joined(SerialFixture::chunks(*f->rawSpy, SerialData::Sent)) == raw;
    }, TestEnv::WaitMs);
    // ...and an exchange runs to its time-out.
    f->serial->write(FrameProtocol::readRequest(0x0F), 300);
    const bool timedOut = QTest::qWaitFor([&] { return f->timeoutSpy->count() == 1; }, TestEnv::WaitMs);
    // Let it stream a while longer, so that many bursts are cut short.
    const int sofar = f->frameSpy->count();
    const bool streamedOn = QTest::qWaitFor([&] { return f->frameSpy->count() >= sofar + extraFrames; }, TestEnv::WaitMs);
    finish();
    QVERIFY(framesArrive);
    QVERIFY(rawWritten);
    QVERIFY(timedOut);
    QVERIFY(streamedOn);

    // Every report arrives whole and in order, none lost where a burst was cut short.
    const quint32 total = written;
    QVERIFY(QTest::qWaitFor([&] {
        const QList<FrameProtocol> list = f->frames();
        return !list.isEmpty() && fromBigEndian32(list.last().data) == int(total - 1);
    }, TestEnv::WaitMs));
    const QList<FrameProtocol> list = f->frames();
    int missing = 0;
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list.at(i).cmd, quint8(0x06));
        const int value = fromBigEndian32(list.at(i).data);
        if (i > 0) {
            const int previous = fromBigEndian32(list.at(i - 1).data);
            QVERIFY2(value > previous, qPrintable(QStringLiteral("%1 after %2").arg(value).arg(previous)));
            missing += value - previous - 1;
        } else {
            missing += value;
        }
    }
    // Each long pause of the writer may cost the frame it fell into; cut bursts lose nothing.
    QVERIFY2(missing <= stalls, qPrintable(QStringLiteral("%1 of %2 reports lost after %3 long pauses")
                                               .arg(missing).arg(total).arg(int(stalls))));
}

void tst_SerialExchange::garbageBeforeFrame_data()
{
    QTest::addColumn<QByteArray>("garbage");
    QTest::addColumn<bool>("inExchange");
    QTest::addColumn<bool>("ownBurst");

    QByteArray damaged = moduleFrame(0x06, OtherAddress, FrameProtocol::KindActiveReport,
                                     QByteArray::fromHex("01")).toByteArray();
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x5a);
    const QList<QPair<const char *, QByteArray>> garbage{
        {"stray header", QByteArray::fromHex("7e")},
        {"header with a long length", QByteArray::fromHex("7e0000ffff")},
        {"header whose length takes the next header", QByteArray::fromHex("7e0000ff")},
        {"frame with a bad checksum", damaged},
    };
    for (const auto &g : garbage) {
        QTest::newRow(qPrintable(QStringLiteral("%1, idle").arg(QLatin1String(g.first)))) << g.second << false << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, in an exchange").arg(QLatin1String(g.first))))
            << g.second << true << false;
        // Inside an exchange an unfinished frame waits for more bytes, until a complete frame
        // behind it shows it to be false.
        QTest::newRow(qPrintable(QStringLiteral("%1, in an exchange, a burst before the reply").arg(QLatin1String(g.first))))
            << g.second << true << true;
    }
}

void tst_SerialExchange::garbageBeforeFrame()
{
    QFETCH(QByteArray, garbage);
    QFETCH(bool, inExchange);
    QFETCH(bool, ownBurst);

    const FrameProtocol frame = inExchange
        ? moduleFrame(0x0F, ShortAddress, FrameProtocol::KindNormalResponse, QByteArray::fromHex("0d00024142"))
        : moduleFrame(0x06, ShortAddress, FrameProtocol::KindActiveReport, QByteArray::fromHex("02"));
    if (inExchange) {
        // Far longer than the waits below, so only the reply can end it.
        const FrameProtocol request = FrameProtocol::readRequest(0x0F, ShortAddress);
        f->serial->write(request, 30000);
        QVERIFY(f->pair.waitReceived(request.toByteArray().size()));
    }
    if (ownBurst) {
        f->pair.send(garbage);
        QTRY_COMPARE(SerialFixture::joined(SerialFixture::chunks(*f->rawSpy, SerialData::Received)), garbage);
        f->pair.send(frame.toByteArray());
    } else {
        f->pair.send(garbage + frame.toByteArray());
    }

    QTRY_COMPARE(f->frameSpy->count(), 1);
    QCOMPARE(f->frames().first(), frame);
    const QList<SerialData> frameData = SerialFixture::chunks(*f->frameDataSpy, SerialData::Received);
    QCOMPARE(frameData.size(), 1);
    QCOMPARE(frameData.first().data, frame.toByteArray());
    if (inExchange)
        QVERIFY(nextRequestGoesOut());
    QCOMPARE(f->timeoutSpy->count(), 0);
    QCOMPARE(f->errorSpy->count(), 0);
}

QTEST_GUILESS_MAIN(tst_SerialExchange)
#include "tst_SerialExchange.moc"
