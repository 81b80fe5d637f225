// The simulator's parts without a line: its data files, the frame cutting and the modules.
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "SimDevice.h"
#include "SimFrameReader.h"
#include "SimModelData.h"
#include "SimModule.h"
#include "SimOptions.h"
#include "SimUpgrade.h"
#include "TestEnv.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>


namespace {

// Loads each model's JSON description, cuts byte streams into frames and drives a module object by
// direct calls, with no serial line opened. The frame tests tell frames apart by sequence number:
// numbered() builds them and seqsOf() reads the numbers back, so a lost, doubled or reordered
// frame shows up in one list compare. The tests on whole modules load the model data from the
// source tree first and build the module from it; a signal spy catches the answers.
QString dataPath(const QString &model)
{
    return TestEnv::sourceDir() + QStringLiteral("/src/apps/airlink-sim/data/") + model + QStringLiteral(".json");
}

// The same number gives the same bytes each time, and frameReader() relies on that to rebuild a
// frame and learn the size it should have.
QByteArray numbered(quint8 seq)
{
    FrameProtocol f = FrameProtocol::readRequest(Command::BasicProperties);
    f.seq = seq;
    return f.toByteArray();
}

QList<int> seqsOf(const QList<SimFrameReader::Frame> &frames)
{
    QList<int> seqs;
    for (const SimFrameReader::Frame &f : frames)
        seqs.append(f.frame.seq);
    return seqs;
}

}

class TestSimModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The spy in moduleRepliesDirectly() keeps the signal's FrameProtocol argument in a
        // QVariant, which needs the type to be registered first.
        qRegisterMetaType<FrameProtocol>();
    }

    void dataFiles_data()
    {
        QTest::addColumn<QString>("model");
        // A model added to modelNames() gets a row of its own here and so needs a data file of the
        // same name.
        for (const QString &model : SimOptions::modelNames())
            QTest::newRow(qPrintable(model)) << model;
    }

    // The contract every model's data file keeps, whoever extends it.
    void dataFiles()
    {
        QFETCH(QString, model);
        SimModelData data;
        QString error;
        QVERIFY2(data.load(dataPath(model), &error), qPrintable(error));
        QCOMPARE(data.model, model);
        QCOMPARE(data.hasLogin(), model != QLatin1String("HR17"));
        for (const quint8 tag : {0x01, 0x04, 0x06, 0x0b, 0x0d, 0x0e})
            QVERIFY2(data.base.contains(tag), qPrintable(QStringLiteral("base lacks %1").arg(tag)));
        // value() gives an empty result for a key that is not there, so one check covers both a
        // missing name and a blank one.
        QVERIFY(!data.properties.value(BasicTag::DeviceName).isEmpty());
        QVERIFY(!data.properties.value(BasicTag::NetworkNumber).isEmpty());
        if (model == QLatin1String("HR17")) {
            // devicesAreDistinct() builds on these four: the first type goes to device 0, the
            // other three are dealt out in turn.
            QCOMPARE(data.deviceTypes.size(), 4);
            QCOMPARE(data.properties.value(Command::SelfOrganizing).size(), 1);
            QCOMPARE(data.properties.value(Command::JoinPermitTime).size(), 4);
        } else {
            QCOMPARE(data.deviceTypes.size(), 3);
        }
    }

    void badDataFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not an object") << QByteArray("[1]");
        QTest::newRow("unknown family") << QByteArray(R"({"model":"X","family":"Y","deviceTypes":[0]})");
        QTest::newRow("no device types") << QByteArray(R"({"model":"X","family":"HR17","deviceTypes":[]})");
        // "0g" has the right length for one byte; the g is what cannot be read as hex.
        QTest::newRow("bad hex") << QByteArray(R"({"model":"X","family":"HR17","deviceTypes":[0],"properties":{"20":"0g"}})");
        QTest::newRow("bad key") << QByteArray(R"({"model":"X","family":"HR17","deviceTypes":[0],"properties":{"2":"00"}})");
        QTest::newRow("bad base tag") << QByteArray(R"({"model":"X","family":"HR17","deviceTypes":[0],"base":["0x01"]})");
    }

    void badDataFiles()
    {
        QFETCH(QByteArray, json);
        SimModelData data;
        QString error;
        QVERIFY(!data.loadJson(json, &error));
        QVERIFY(!error.isEmpty());
    }

    void frameReader_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<int>>("seqs");
        QTest::addColumn<bool>("pending");
        const QByteArray a = numbered(1), b = numbered(2);
        QByteArray bad = numbered(9);
        // Raising the last byte by one leaves sequence number 9 in place, so a 9 in the result
        // would show that the damaged frame got through.
        bad[bad.size() - 1] = char(bad.at(bad.size() - 1) + 1);
        QTest::newRow("two frames back to back") << QList<QByteArray>{a + b} << QList<int>{1, 2} << false;
        QTest::newRow("noise around frames") << QList<QByteArray>{"\x01\x02" + a + "\x03" + b + "\x04"} << QList<int>{1, 2} << false;
        // Cut after bytes 2 and 7, so no piece holds a whole frame and the reader has to join them
        // across calls.
        QTest::newRow("split in three") << QList<QByteArray>{a.left(2), a.mid(2, 5), a.mid(7)} << QList<int>{1} << false;
        // Six bytes of the second frame may still be completed by later input, so they stay
        // pending. The trailing 0x04 in the noise row starts no frame and must not be kept.
        QTest::newRow("incomplete tail waits") << QList<QByteArray>{a + b.left(6)} << QList<int>{1} << true;
        QTest::newRow("bad checksum skipped") << QList<QByteArray>{bad + a} << QList<int>{1} << false;
        QTest::newRow("stray header before a frame") << QList<QByteArray>{QByteArray::fromHex("7e0001ff") + a} << QList<int>{1} << false;
        QTest::newRow("only noise") << QList<QByteArray>{QByteArray::fromHex("00112233")} << QList<int>{} << false;
    }

    void frameReader()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<int>, seqs);
        QFETCH(bool, pending);
        SimFrameReader reader;
        QList<SimFrameReader::Frame> frames;
        for (const QByteArray &piece : pieces)
            frames += reader.append(piece);
        QCOMPARE(seqsOf(frames), seqs);
        // The reported size covers the frame alone. In the noise row the bytes around it must not
        // be counted.
        for (const SimFrameReader::Frame &f : frames)
            QCOMPARE(f.size, numbered(quint8(f.frame.seq)).size());
        QCOMPARE(reader.hasPending(), pending);
    }

    // A false header that announces a long frame must not block the line for ever.
    void staleHeaderIsDropped()
    {
        SimFrameReader reader;
        QVERIFY(reader.append(QByteArray::fromHex("7e0000ffff")).isEmpty());
        QVERIFY(reader.hasPending());
        // Giving up the false header yields no frame, but it must leave the reader able to take
        // the next good one.
        QVERIFY(reader.dropStale().isEmpty());
        QCOMPARE(seqsOf(reader.append(numbered(4))), QList<int>{4});

        SimFrameReader flooded;
        flooded.append(QByteArray::fromHex("7e0000ffff"));
        // The five header bytes plus MaxPending zeros exceed the limit by five, so append() has to
        // shed bytes by itself, without a call to dropStale().
        flooded.append(QByteArray(SimFrameReader::MaxPending, '\0'));
        QVERIFY(flooded.pendingSize() <= SimFrameReader::MaxPending);
        QCOMPARE(seqsOf(flooded.append(numbered(6))), QList<int>{6});
    }

    void crc16Xmodem()
    {
        QCOMPARE(SimUpgrade::crc16Xmodem("123456789"), quint16(0x31C3));
        QCOMPARE(SimUpgrade::crc16Xmodem(QByteArray()), quint16(0));
    }

    void devicesAreDistinct()
    {
        SimModelData data;
        QString error;
        QVERIFY2(data.load(dataPath(QStringLiteral("HR17")), &error), qPrintable(error));
        SimModule::Config config;
        config.remotes = SimOptions::MaxRemotes;
        SimModule module(data, config);
        // A set swallows duplicates, so its size equals the device count only if no two devices
        // share the value.
        QSet<QByteArray> shorts, longs, codes;
        for (int i = 0; i < module.deviceCount(); ++i) {
            SimDevice &d = module.device(i);
            QVERIFY(d.shortAddress() != QByteArray("\xFF\xFF", 2));
            QVERIFY(d.shortAddress() != QByteArray(2, '\0'));
            shorts.insert(d.shortAddress());
            longs.insert(d.longAddress());
            codes.insert(d.value(BasicTag::UniqueCode));
            // Device 0 has type entry 0; devices 1, 2 and 3 have entries 1, 2 and 3, and device 4
            // starts again at 1.
            QCOMPARE(d.deviceType(), data.deviceTypes.at(i == 0 ? 0 : 1 + (i - 1) % 3));
        }
        QCOMPARE(shorts.size(), module.deviceCount());
        QCOMPARE(longs.size(), module.deviceCount());
        QCOMPARE(codes.size(), module.deviceCount());
    }

    // The modules driven directly: a reply comes out at once, inside receive().
    void moduleRepliesDirectly()
    {
        SimModelData data;
        QString error;
        QVERIFY2(data.load(dataPath(QStringLiteral("TQV301")), &error), qPrintable(error));
        SimModule::Config config;
        config.remotes = 1;
        SimModule module(data, config);
        // The spy has to exist before receive(), because the reply is emitted during that call. No
        // event loop runs here to deliver anything later.
        QSignalSpy spy(&module, &SimModule::frameOut);

        // With one remote configured, index 1 is that remote. The reply must carry the same
        // address list and sequence number as the request.
        FrameProtocol request = FrameProtocol::readRequest(Command::BasicProperties, module.device(1).shortAddress());
        request.seq = 0x21;
        module.receive(request);
        QCOMPARE(spy.count(), 1);
        // takeFirst() also empties the spy, so the count of 0 further down means that nothing new
        // came out.
        const FrameProtocol reply = spy.takeFirst().at(0).value<FrameProtocol>();
        QCOMPARE(reply.kind(), quint8(FrameProtocol::KindNormalResponse));
        QCOMPARE(reply.seq, quint8(0x21));
        QCOMPARE(reply.addresses, request.addresses);
        QCOMPARE(basicPropertyMap(reply).value(BasicTag::ModelName), QByteArray("TQV301"));

        // Responses and reports sent to a module are not answered.
        FrameProtocol notACommand = reply;
        module.receive(notACommand);
        QCOMPARE(spy.count(), 0);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestSimModel)
#include "tst_simmodel.moc"
