// The simulator as a client sees it: a process answering frames on its pseudo-terminal.
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "FrameProtocolParser.h"
#include "SimClient.h"
#include "SimProcess.h"
#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

namespace {

FrameProtocol readFrame(quint8 cmd, const QByteArray &address = QByteArray())
{
    return FrameProtocol::readRequest(cmd, address);
}

FrameProtocol writeFrame(quint8 cmd, const QByteArray &data, const QByteArray &address = QByteArray())
{
    FrameProtocol frame = FrameProtocol::writeRequest(cmd, address);
    frame.data = data;
    return frame;
}

bool isNormal(const FrameProtocol &f)
{
    return f.kind() == FrameProtocol::KindNormalResponse;
}

// The error code of an abnormal response, -1 for anything else.
int abnormalCode(const FrameProtocol &f)
{
    if (f.kind() != FrameProtocol::KindAbnormalResponse || f.data.isEmpty())
        return -1;
    // Going through quint8 keeps a code of 0x80 or more positive, so it cannot be mistaken for -1.
    return quint8(f.data.at(0));
}

// Reads the model's description from the simdata directory next to the test binaries, so expected
// values come from the data and not from constants here. A file that cannot be opened or parsed
// gives an empty object, and lookups in it then give empty values.
QJsonObject modelFile(const QString &model)
{
    QFile file(TestEnv::binDir() + QStringLiteral("/simdata/") + model + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The default bytes of a property; cmd is the key as the model file spells it, two hex digits such
// as "04". A missing key gives an empty array.
QByteArray defaultValue(const QString &model, const char *cmd)
{
    return hexTextToBytes(modelFile(model).value(QLatin1String("properties")).toObject()
                              .value(QLatin1String(cmd)).toString());
}

// A search request to the address FF FF that lasts durationMs, sent as four big-endian bytes: 200
// ms becomes 00 00 00 C8.
FrameProtocol searchFrame(int durationMs)
{
    FrameProtocol frame = writeFrame(Command::Search, toBigEndian32(durationMs),
                                     QByteArray("\xFF\xFF", 2));
    frame.commType = 2;
    return frame;
}

// A writable setting of the model (not identity): its command and default value.
QPair<quint8, QByteArray> settingOf(const QString &model)
{
    const QJsonObject file = modelFile(model);
    const QJsonObject properties = file.value(QLatin1String("properties")).toObject();
    const QJsonArray writeOnly = file.value(QLatin1String("writeOnly")).toArray();
    static const QStringList identity = {QStringLiteral("01"), QStringLiteral("04"), QStringLiteral("06"),
                                         QStringLiteral("0b"), QStringLiteral("0d"), QStringLiteral("0e")};
    // The object is walked in key order, so the same model file gives the same setting each time.
    // Key 29 is left out because propertyWriteReadRestore() writes the join permit time on its own
    // and checks it separately.
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString key = it.key().toLower();
        if (!identity.contains(key) && !writeOnly.contains(key) && key != QLatin1String("29")
            && !hexTextToBytes(it.value().toString()).isEmpty())
            return qMakePair(quint8(key.toUInt(nullptr, 16)), hexTextToBytes(it.value().toString()));
    }
    // Command 0 tells the caller that the model has no usable setting.
    return qMakePair(quint8(0), QByteArray());
}

// A value of the same size that differs from value in every byte.
QByteArray otherValue(const QByteArray &value, char mix = char(0xFF))
{
    // Any mix other than 0 changes every byte. Two different mixes also give values that differ
    // from each other: 0x32 becomes 0xCD with 0xFF and 0x3D with 0x0F.
    QByteArray other = value;
    for (char &c : other)
        c = char(c ^ mix);
    return other;
}

// The kind tells the reports apart from the normal response, which carries the same command.
bool isSearchReport(const FrameProtocol &f)
{
    return f.cmd == Command::Search && f.kind() == FrameProtocol::KindActiveReport;
}

}

// Tests start their own simulator processes, so a password, setting or firmware state left by one
// test cannot reach another. Where a test holds both, the client is declared after the process and
// is therefore destroyed first, closing the line before the simulator goes.
class TestSimLine : public QObject
{
    Q_OBJECT

private:
    // Starts a simulator and opens its line; the addresses of its remotes come from a search.
    bool startAndOpen(SimProcess &sim, SimClient &client, const QStringList &args = {})
    {
        // The same seed goes to each simulator started here, ahead of the test's own arguments.
        // The error text is printed because the caller's QVERIFY would only show that the call
        // returned false.
        if (!sim.start(QStringList{QStringLiteral("--seed"), QStringLiteral("7")} + args)) {
            qWarning("simulator did not start: %s", qPrintable(sim.errorText()));
            return false;
        }
        return client.open(sim.portPath());
    }

    // Searches for durationMs and returns the short addresses in the order the reports came in, or
    // nothing when the search was not accepted. The extra 300 ms lets late reports arrive. A
    // report that overtakes the response is not lost: it waits in the client's list until
    // collect() takes it.
    QList<QByteArray> remoteShortAddresses(SimClient &client, int durationMs = 200)
    {
        QList<QByteArray> shorts;
        if (!isNormal(client.request(searchFrame(durationMs))))
            return shorts;
        for (const SimClient::Received &r : client.collect(isSearchReport, durationMs + 300))
            shorts.append(r.frame.firstAddress());
        return shorts;
    }

private slots:
    void basicProperties_data()
    {
        QTest::addColumn<QString>("model");
        for (const char *model : {"HR17", "TQV30S", "TQV300", "TQV301", "TQV700", "TQV701"})
            QTest::newRow(model) << QString::fromLatin1(model);
    }

    // What the device list takes from a module when the port opens, for every model.
    void basicProperties()
    {
        QFETCH(QString, model);
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--model"), model}));

        const FrameProtocol reply = client.request(readFrame(Command::BasicProperties));
        QVERIFY(isNormal(reply));
        QVERIFY(reply.addresses.isEmpty());
        const QMap<int, QByteArray> tags = basicPropertyMap(reply);
        // Checked first so that a failure names the missing tag; value() on an absent tag would
        // just give an empty array and a puzzling size mismatch below.
        for (const int tag : {BasicTag::UniqueCode, BasicTag::DeviceName, BasicTag::AddressBlock,
                              BasicTag::DeviceType, BasicTag::ModelName, BasicTag::NetworkNumber})
            QVERIFY2(tags.contains(tag), qPrintable(QStringLiteral("tag %1 missing").arg(tag)));
        QCOMPARE(QString::fromLatin1(tags.value(BasicTag::ModelName)), model);
        QCOMPARE(tags.value(BasicTag::UniqueCode).size(), 8);
        QCOMPARE(tags.value(BasicTag::DeviceName), defaultValue(model, "04"));
        // The local module reports the first device type in its model file; the remotes may use
        // any of them, as search() checks.
        const int firstType = modelFile(model).value(QLatin1String("deviceTypes")).toArray().at(0).toInt();
        QCOMPARE(tags.value(BasicTag::DeviceType), QByteArray(1, char(firstType)));

        // Two addresses, each after its length: a 2, two bytes of short address, an 8, then eight
        // more bytes, which makes 1 + 2 + 1 + 8 = 12.
        const QByteArray block = tags.value(BasicTag::AddressBlock);
        QCOMPARE(block.size(), 12);
        QCOMPARE(int(block.at(0)), 2);
        QCOMPARE(int(block.at(3)), 8);

        // 0x06 names the same addresses.
        const FrameProtocol address = client.request(readFrame(Command::LocalAddress));
        QVERIFY(isNormal(address));
        QCOMPARE(address.data, block);
    }

    void search_data()
    {
        QTest::addColumn<QString>("model");
        // The number of addresses each report carries: the short one alone, or the short one
        // followed by the eight-byte one.
        QTest::addColumn<int>("entries");
        QTest::newRow("HR17: short and long address") << QStringLiteral("HR17") << 2;
        QTest::newRow("TQV700: short address") << QStringLiteral("TQV700") << 1;
    }

    void search()
    {
        QFETCH(QString, model);
        QFETCH(int, entries);
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--model"), model,
                                           QStringLiteral("--remotes"), QStringLiteral("4")}));
        // Skips the length byte in front of the short address.
        const QByteArray local = client.request(readFrame(Command::LocalAddress)).data.mid(1, 2);
        QCOMPARE(local.size(), 2);

        const int duration = 800;
        SimClient::Received response;
        // Sent by hand and not through request(), which returns only the frame: the arrival time
        // of the response is needed as the zero point for the reports.
        QVERIFY(client.send(searchFrame(duration)));
        QVERIFY(client.waitFor([](const FrameProtocol &f) {
            return f.cmd == Command::Search && isNormal(f);
        }, 2000, &response));
        // The response comes back under the same address the search was sent to.
        QCOMPARE(response.frame.firstAddress(), QByteArray("\xFF\xFF", 2));

        const QList<SimClient::Received> reports = client.collect(isSearchReport, duration + 400);
        // One report for each of the four remotes. The size of the set checked below then shows
        // that none of them reported twice.
        QCOMPARE(reports.size(), 4);
        QSet<QByteArray> seen;
        QList<qint64> times;
        const QList<QVariant> types = modelFile(model).value(QLatin1String("deviceTypes")).toArray().toVariantList();
        for (const SimClient::Received &r : reports) {
            QCOMPARE(r.frame.addresses.size(), entries);
            QCOMPARE(r.frame.firstAddress().size(), 2);
            if (entries == 2)
                QCOMPARE(r.frame.addresses.at(1).size(), 8);
            // The module that searches does not find itself.
            QVERIFY(r.frame.firstAddress() != local);
            seen.insert(r.frame.firstAddress());
            QCOMPARE(r.frame.data.size(), 1);
            QVERIFY(types.contains(QVariant(int(quint8(r.frame.data.at(0))))));
            times.append(r.atMs - response.atMs);
        }
        QCOMPARE(seen.size(), 4);
        // Spread over the duration: some in each half, none long after the end.
        std::sort(times.begin(), times.end());
        // With 800 ms the first report must come before 400 ms, and the last one after 400 ms but
        // before 1100 ms. Reports sent all at once, or all at the end, would fail one of the two
        // halves.
        QVERIFY2(times.first() < duration / 2, qPrintable(QString::number(times.first())));
        QVERIFY2(times.last() > duration / 2, qPrintable(QString::number(times.last())));
        QVERIFY2(times.last() < duration + 300, qPrintable(QString::number(times.last())));
    }

    void propertyWriteReadRestore()
    {
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--remotes"), QStringLiteral("1")}));
        const QList<QByteArray> remotes = remoteShortAddresses(client);
        QCOMPARE(remotes.size(), 1);
        const QByteArray remote = remotes.first();
        const auto [cmd, initial] = settingOf(QStringLiteral("HR17"));
        QVERIFY(cmd != 0);
        // Three different values are in play, the default, mine and theirs, so each read below
        // shows which module answered and whether it was restored.
        const QByteArray mine = otherValue(initial), theirs = otherValue(initial, 0x0F);

        FrameProtocol written = client.request(writeFrame(cmd, mine));
        QVERIFY(isNormal(written));
        // A write is acknowledged without data, and bit 0 of the frame type stays set in the
        // response as in the request.
        QVERIFY(written.data.isEmpty());
        QCOMPARE(written.frameType & 0x01, 0x01);
        QVERIFY(isNormal(client.request(writeFrame(cmd, theirs, remote))));
        QVERIFY(isNormal(client.request(writeFrame(Command::JoinPermitTime, toBigEndian32(10000)))));

        // Read back only after both modules were written: had the remote's write landed in the
        // local module, this read would give theirs.
        QCOMPARE(client.request(readFrame(cmd)).data, mine);
        QCOMPARE(client.request(readFrame(cmd, remote)).data, theirs);
        QCOMPARE(fromBigEndian32(client.request(readFrame(Command::JoinPermitTime)).data), 10000);
        // The written value also shows in the basic properties when the model lists it there.
        const QString key = QStringLiteral("%1").arg(cmd, 2, 16, QLatin1Char('0'));
        // The key is padded to two lowercase hex digits to match the model file, so command 0x0A
        // is looked up as "0a".
        if (modelFile(QStringLiteral("HR17")).value(QLatin1String("base")).toArray().contains(key))
            QCOMPARE(basicPropertyMap(client.request(readFrame(Command::BasicProperties))).value(cmd), mine);

        // Factory restore of the local module leaves the remote alone.
        QVERIFY(isNormal(client.request(writeFrame(Command::FactoryRestore, QByteArray()))));
        // Both local values are back at their defaults, including the permit time, which had been
        // set to 10000.
        QCOMPARE(client.request(readFrame(cmd)).data, initial);
        QCOMPARE(client.request(readFrame(Command::JoinPermitTime)).data,
                 defaultValue(QStringLiteral("HR17"), "29"));
        QCOMPARE(client.request(readFrame(cmd, remote)).data, theirs);
    }

    void remoteAddressing()
    {
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--remotes"), QStringLiteral("2")}));
        const QList<QByteArray> remotes = remoteShortAddresses(client);
        QCOMPARE(remotes.size(), 2);
        // A failed read leaves the name empty. The check below then looks for names that begin
        // with a space, so the failure does not go unnoticed.
        const QByteArray localName = client.request(readFrame(Command::BasicProperties)).data.isEmpty()
            ? QByteArray() : basicPropertyMap(client.request(readFrame(Command::BasicProperties))).value(BasicTag::DeviceName);

        QSet<QByteArray> uniqueCodes;
        for (const QByteArray &remote : remotes) {
            const FrameProtocol reply = client.request(readFrame(Command::BasicProperties, remote));
            QVERIFY(isNormal(reply));
            QCOMPARE(reply.addresses, QList<QByteArray>{remote});
            const QMap<int, QByteArray> tags = basicPropertyMap(reply);
            // The short address inside the remote's own block must be the one it was reached by;
            // the first byte is the length.
            QCOMPARE(tags.value(BasicTag::AddressBlock).mid(1, 2), remote);
            // A remote is named after the local module, with a space and its own ending.
            QVERIFY(tags.value(BasicTag::DeviceName).startsWith(localName + ' '));
            uniqueCodes.insert(tags.value(BasicTag::UniqueCode));
        }
        // A set of two means that the remotes do not share a unique code.
        QCOMPARE(uniqueCodes.size(), 2);

        // An address that belongs to no module is answered with error 5 and not with silence. The
        // response carries the address asked for, which is also how request() recognises it.
        const FrameProtocol unknown = client.request(readFrame(Command::BasicProperties, QByteArray("\x01\x02", 2)));
        QCOMPARE(abnormalCode(unknown), 5);
        QCOMPARE(unknown.addresses, QList<QByteArray>{QByteArray("\x01\x02", 2)});
    }

    void login()
    {
        SimProcess sim;
        SimClient client;
        // The password holds characters outside ASCII, so the test also covers that both sides
        // agree on its UTF-8 bytes.
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--model"), QStringLiteral("TQV30S"),
                                           QStringLiteral("--password"), QStringLiteral("密码1")}));
        // Login data is a byte with the value 1 followed by the password in UTF-8.
        const auto loginData = [](const QString &password) {
            return QByteArray(1, 1) + password.toUtf8();
        };
        const quint8 setting = settingOf(QStringLiteral("TQV30S")).first;
        const QByteArray value = otherValue(settingOf(QStringLiteral("TQV30S")).second);
        QVERIFY(setting != 0);
        // Reading the login command gives the state in one byte: 0 while locked, 1 when access is
        // granted.
        QCOMPARE(client.request(readFrame(Command::Login)).data, QByteArray(1, 0));
        // While locked, settings, factory restore and a change of password are all refused with
        // the same code.
        QCOMPARE(abnormalCode(client.request(writeFrame(setting, value))), 0x17);
        QCOMPARE(abnormalCode(client.request(writeFrame(Command::FactoryRestore, QByteArray()))), 0x17);
        QCOMPARE(abnormalCode(client.request(writeFrame(Command::Password, QByteArray("x")))), 0x17);
        // Reading stays open while locked.
        QVERIFY(isNormal(client.request(readFrame(setting))));

        const FrameProtocol wrong = client.request(writeFrame(Command::Login, loginData(QStringLiteral("nope"))));
        QCOMPARE(abnormalCode(wrong), int(DeviceError::WrongPassword));
        QVERIFY(isNormal(client.request(writeFrame(Command::Login, loginData(QStringLiteral("密码1"))))));
        // The refused attempt before this did not block the right password.
        QCOMPARE(client.request(readFrame(Command::Login)).data, QByteArray(1, 1));
        QVERIFY(isNormal(client.request(writeFrame(setting, value))));

        // A new password; after a reset the old one no longer opens the module.
        QVERIFY(isNormal(client.request(writeFrame(Command::Password, QByteArray("new")))));
        QVERIFY(isNormal(client.request(writeFrame(Command::Reset, QByteArray()))));
        // The reset ends the login, so the state is 0 again and the module asks for the new
        // password.
        QCOMPARE(client.request(readFrame(Command::Login)).data, QByteArray(1, 0));
        QCOMPARE(abnormalCode(client.request(writeFrame(Command::Login, loginData(QStringLiteral("密码1"))))), 0x18);
        QVERIFY(isNormal(client.request(writeFrame(Command::Login, loginData(QStringLiteral("new"))))));
        // The password is never read back.
        QCOMPARE(abnormalCode(client.request(readFrame(Command::Password))), 0x17);
        // An empty password clears it: access is granted without login.
        QVERIFY(isNormal(client.request(writeFrame(Command::Password, QByteArray()))));
        // The module is reset once more because the login from before would otherwise explain the
        // access.
        QVERIFY(isNormal(client.request(writeFrame(Command::Reset, QByteArray()))));
        QCOMPARE(client.request(readFrame(Command::Login)).data, QByteArray(1, 1));
    }

    void loginIsTqv30sOnly()
    {
        SimProcess sim;
        SimClient client;
        // No model is named here, and the simulator then plays an HR17. It starts with a password
        // all the same, but does not know the login command and accepts writes without it.
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--password"), QStringLiteral("x")}));
        QCOMPARE(abnormalCode(client.request(readFrame(Command::Login))), 2);
        const auto [cmd, initial] = settingOf(QStringLiteral("HR17"));
        QVERIFY(isNormal(client.request(writeFrame(cmd, otherValue(initial)))));
    }

    void unsupportedCommands_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<bool>("write");
        // Code 2 is for a command the module does not know at all, code 1 for one it knows but not
        // in this direction.
        QTest::addColumn<int>("code");
        QTest::newRow("unknown read") << 0x7A << false << 2;
        QTest::newRow("unknown write") << 0xE5 << true << 2;
        QTest::newRow("write of the model name") << 0x0D << true << 1;
        QTest::newRow("read of a search") << 0x18 << false << 1;
    }

    void unsupportedCommands()
    {
        QFETCH(int, cmd);
        QFETCH(bool, write);
        QFETCH(int, code);
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client));
        FrameProtocol request = write ? writeFrame(quint8(cmd), QByteArray("\x01", 1)) : readFrame(quint8(cmd));
        // A number unlike a default, so a reply that did not copy it would show. request() does
        // not compare sequence numbers, hence the check below.
        request.seq = 0x5C;
        const FrameProtocol reply = client.request(request);
        QCOMPARE(abnormalCode(reply), code);
        QCOMPARE(reply.seq, quint8(0x5C));
        // Bit 0 of the frame type tells a write from a read, and an abnormal response keeps it
        // too.
        QCOMPARE(reply.frameType & 0x01, write ? 1 : 0);
        // Still answering afterwards.
        QVERIFY(isNormal(client.request(readFrame(Command::LocalAddress))));
    }

    // Noise between frames, frames in pieces and a damaged frame: only whole, valid frames are
    // answered, each once.
    void garbageAndSplitFrames()
    {
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client));
        // Each frame carries its own sequence number, so the replies show exactly which frames
        // were answered and in what order.
        const auto numbered = [](quint8 seq) {
            FrameProtocol f = readFrame(Command::LocalAddress);
            f.seq = seq;
            return f.toByteArray();
        };
        QByteArray damaged = numbered(2);
        // Only the last byte changes and the length stays right, so the frame can be rejected only
        // by checking its content.
        damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x55);
        const QByteArray one = numbered(1);
        // Frame 1 goes out in three pieces, bytes 0 to 3, 4 to 6 and the rest, with noise before
        // and after it. The pauses let the simulator read each piece by itself.
        QVERIFY(client.sendBytes(QByteArray::fromHex("0011aa") + one.left(4)));
        QTest::qWait(60);
        QVERIFY(client.sendBytes(one.mid(4, 3)));
        QTest::qWait(60);
        QVERIFY(client.sendBytes(one.mid(7) + QByteArray::fromHex("ffee")));
        QVERIFY(client.sendBytes(damaged + numbered(3)));
        // A stray header that would announce a long frame, then a good frame.
        QVERIFY(client.sendBytes(QByteArray::fromHex("7e0000ff") + numbered(4)));
        // A frame sent one byte at a time.
        for (const char byte : numbered(5)) {
            QVERIFY(client.sendBytes(QByteArray(1, byte)));
            QTest::qWait(5);
        }

        const QList<SimClient::Received> replies = client.collect([](const FrameProtocol &f) {
            return f.cmd == Command::LocalAddress;
        }, 600);
        QList<int> seqs;
        for (const SimClient::Received &r : replies) {
            QVERIFY(isNormal(r.frame));
            seqs.append(r.frame.seq);
        }
        // Number 2, the damaged frame, is missing, and no number appears twice.
        QCOMPARE(seqs, (QList<int>{1, 3, 4, 5}));
    }

    void echoAndSignalStrength()
    {
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--remotes"), QStringLiteral("2")}));
        const QList<QByteArray> remotes = remoteShortAddresses(client);
        QCOMPARE(remotes.size(), 2);
        const QByteArray remote = remotes.at(1);

        // The payload holds 7E, the byte a frame header starts with, so the content must not be
        // taken for the start of another frame.
        const QByteArray payload = QByteArray::fromHex("7e00ff10") + "payload";
        QVERIFY(isNormal(client.request(writeFrame(Command::Echo, payload, remote))));
        SimClient::Received echo;
        // The echo comes back as a frame of its own, of the command kind, after or even before the
        // normal response. waitFor() finds it in either case because request() leaves it in the
        // list.
        QVERIFY(client.waitFor([](const FrameProtocol &f) {
            return f.cmd == Command::Echo && f.kind() == FrameProtocol::KindCommand;
        }, 2000, &echo));
        QCOMPARE(echo.frame.data, payload);
        QCOMPARE(echo.frame.firstAddress(), remote);
        // The level is a signed byte: 0xC4 means -60. Read as unsigned it would be 196 and outside
        // the range.
        QVERIFY(qint8(echo.frame.rssi()) <= -20 && qint8(echo.frame.rssi()) >= -100);

        QSet<int> levels;
        for (int i = 0; i < 12; ++i) {
            const FrameProtocol reply = client.request(readFrame(Command::SignalStrength, remote));
            QVERIFY(isNormal(reply));
            QCOMPARE(reply.firstAddress(), remote);
            QCOMPARE(reply.infoFlag & 0x01, 0x01);
            QCOMPARE(reply.data.size(), 1);
            // Two separate readings: one travels with the frame itself, the other is the single
            // data byte of the reply.
            const int local = qint8(reply.rssi());
            const int far = qint8(reply.data.at(0));
            QVERIFY2(local <= -20 && local >= -100, qPrintable(QString::number(local)));
            QVERIFY2(far <= -20 && far >= -100, qPrintable(QString::number(far)));
            levels.insert(local);
        }
        // Twelve readings must give at least two different levels; a constant would pass the range
        // checks above.
        QVERIFY2(levels.size() > 1, "the signal never varies");

        // The local module has no radio link to itself.
        QCOMPARE(abnormalCode(client.request(readFrame(Command::SignalStrength))), 4);
    }

    void channelScan()
    {
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client));
        // Kept to recognise the module's own network in the reports, by its first two bytes.
        const QByteArray ownNetwork = basicPropertyMap(client.request(readFrame(Command::BasicProperties)))
                                          .value(BasicTag::NetworkNumber);
        const auto isScanReport = [](const FrameProtocol &f) {
            return f.cmd == Command::ChannelScan && f.kind() == FrameProtocol::KindActiveReport;
        };

        // All channels, 40 ms each.
        QVERIFY(isNormal(client.request(writeFrame(Command::ChannelScan,
                                                   toBigEndian32(0x07FFF800) + toBigEndian32(40)))));
        const QList<SimClient::Received> all = client.collect(isScanReport, 16 * 40 + 400);
        QVERIFY(all.size() >= 2);
        QSet<int> channels;
        bool ownSeen = false;
        for (const SimClient::Received &r : all) {
            // A report holds the network in bytes 0 and 1, the channel in byte 2 and the signal as
            // a signed value in byte 4.
            QCOMPARE(r.frame.data.size(), 5);
            const int channel = quint8(r.frame.data.at(2));
            QVERIFY(channel >= 11 && channel <= 26);
            const int rssi = qint8(r.frame.data.at(4));
            QVERIFY(rssi < 0 && rssi >= -100);
            channels.insert(channel);
            ownSeen = ownSeen || r.frame.data.left(2) == ownNetwork.left(2);
        }
        QVERIFY(channels.size() >= 2);
        QVERIFY(ownSeen);

        // Only the channels asked for: the one channel of the module's own network.
        const int ownChannel = [&] {
            for (const SimClient::Received &r : all) {
                if (r.frame.data.left(2) == ownNetwork.left(2))
                    return int(quint8(r.frame.data.at(2)));
            }
            // Not reached in a passing run, because ownSeen was checked first; the lambda still
            // needs a value to return.
            return 0;
        }();
        // One bit picks one channel: for channel 15 the mask is 0x00008000.
        QVERIFY(isNormal(client.request(writeFrame(Command::ChannelScan,
                                                   toBigEndian32(1 << ownChannel) + toBigEndian32(40)))));
        const QList<SimClient::Received> one = client.collect(isScanReport, 400);
        QVERIFY(!one.isEmpty());
        for (const SimClient::Received &r : one)
            QCOMPARE(int(quint8(r.frame.data.at(2))), ownChannel);

        // Stop: nothing more is reported.
        QVERIFY(isNormal(client.request(writeFrame(Command::ChannelScan,
                                                   toBigEndian32(0x07FFF800) + toBigEndian32(400)))));
        QVERIFY(isNormal(client.request(writeFrame(Command::StopScan, QByteArray()))));
        QVERIFY(client.collect(isScanReport, 700).isEmpty());

        // A mask without any channel is refused, not taken as a scan that ends at once.
        QCOMPARE(abnormalCode(client.request(writeFrame(Command::ChannelScan, toBigEndian32(0) + toBigEndian32(40)))), 0x0E);
    }

    void firmwareUpgrade()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("firmware.bin"));
        SimProcess sim;
        SimClient client;
        // Chunks of 64 bytes cut the 1000-byte image into 16: fifteen full ones make 960 bytes and
        // the last holds the remaining 40.
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--chunk-size"), QStringLiteral("64"),
                                           QStringLiteral("--firmware-out"), out}));
        QByteArray image(1000, 0);
        // A fixed seed gives the same image on each run.
        QRandomGenerator rng(3);
        for (char &b : image)
            b = char(rng.bounded(256));
        // A 16-bit CRC with polynomial 0x1021, starting from 0 and taking the highest bit first.
        // It covers the image alone, without the padding of the last chunk.
        const auto crc = [](const QByteArray &bytes) {
            quint16 c = 0;
            for (const char b : bytes) {
                c ^= quint16(quint8(b)) << 8;
                for (int i = 0; i < 8; ++i)
                    c = (c & 0x8000) ? quint16((c << 1) ^ 0x1021) : quint16(c << 1);
            }
            return c;
        };
        // The start data are a 16-byte identifier, the checksum in two bytes, a four-byte number
        // and the image size in four bytes, 26 bytes in all.
        const auto startData = [&](quint16 checksum) {
            QByteArray id = QByteArray("1.00.00.00000000").leftJustified(16, '\0');
            return id + toBigEndian16(checksum) + toBigEndian32(1) + toBigEndian32(image.size());
        };
        // A chunk is its two-byte index and 64 bytes of image. Chunk 15 has only 40 bytes left and
        // is filled up with 24 bytes of FF.
        const auto chunk = [&](int index) {
            return toBigEndian16(index) + image.mid(index * 64, 64).leftJustified(64, char(0xFF));
        };

        // Chunks are refused until an upgrade has been started.
        QCOMPARE(abnormalCode(client.request(writeFrame(Command::UpgradeChunk, chunk(0)))), 0x16);
        FrameProtocol start = client.request(writeFrame(Command::UpgradeStart, startData(crc(image))));
        QVERIFY(isNormal(start));
        // The answer to a start gives the chunk size in its first two bytes and the next chunk
        // wanted in its last two, 0 for a fresh transfer.
        QCOMPARE(start.data.size(), 6);
        QCOMPARE(fromBigEndian16(start.data.left(2)), quint16(64));
        QCOMPARE(fromBigEndian16(start.data.mid(4, 2)), quint16(0));

        // Five chunks, then an interruption: a new start resumes at chunk 5.
        int next = 0;
        for (int i = 0; i < 5; ++i) {
            const FrameProtocol reply = client.request(writeFrame(Command::UpgradeChunk, chunk(next)));
            QVERIFY(isNormal(reply));
            // The simulator names the next chunk in each reply, and the test follows it instead of
            // counting by itself.
            next = fromBigEndian16(reply.data);
        }
        QCOMPARE(next, 5);
        // Ten bytes in place of 64 are refused and do not count as received: the start that
        // follows still asks for chunk 5.
        QCOMPARE(abnormalCode(client.request(writeFrame(Command::UpgradeChunk, toBigEndian16(5) + QByteArray(10, 'x')))), 0x15);
        start = client.request(writeFrame(Command::UpgradeStart, startData(crc(image))));
        QCOMPARE(fromBigEndian16(start.data.mid(4, 2)), quint16(5));
        next = 5;
        int sent = 0;
        // 0xFFFF means that no chunk is missing. The limit of 40 keeps a simulator that never says
        // so from looping the test forever. It is tested second, so the pass that ends the loop on
        // 0xFFFF does not add to sent.
        while (next != 0xFFFF && sent++ < 40) {
            const FrameProtocol reply = client.request(writeFrame(Command::UpgradeChunk, chunk(next)));
            QVERIFY(isNormal(reply));
            next = fromBigEndian16(reply.data);
        }
        QCOMPARE(next, 0xFFFF);
        QCOMPARE(sent, 11); // chunks 5..15 of 16
        QVERIFY(isNormal(client.request(writeFrame(Command::UpgradeEnd, QByteArray(1, 1)))));
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Equal in length too: the file ends at the announced 1000 bytes, without the 24 bytes of
        // padding.
        QCOMPARE(written.readAll(), image);

        // The same image again: nothing to transfer, and the end confirms the applied image.
        start = client.request(writeFrame(Command::UpgradeStart, startData(crc(image))));
        QCOMPARE(fromBigEndian16(start.data.mid(4, 2)), quint16(0xFFFF));
        QVERIFY(isNormal(client.request(writeFrame(Command::UpgradeEnd, QByteArray(1, 2)))));
    }

    void firmwareChecksumMismatch()
    {
        SimProcess sim;
        SimClient client;
        // With 256-byte chunks the 300-byte image needs two, the second with 44 bytes of image and
        // 212 of padding.
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--chunk-size"), QStringLiteral("256")}));
        const QByteArray image(300, 'a');
        const QByteArray start = QByteArray(16, 'v') + toBigEndian16(0x1234) + toBigEndian32(0)
            + toBigEndian32(image.size());
        QVERIFY(isNormal(client.request(writeFrame(Command::UpgradeStart, start))));
        QVERIFY(isNormal(client.request(writeFrame(Command::UpgradeChunk, toBigEndian16(0) + image.left(256)))));
        // Ending before every chunk came is refused; then the bad checksum shows.
        QCOMPARE(abnormalCode(client.request(writeFrame(Command::UpgradeEnd, QByteArray(1, 2)))), 0x0C);
        // The refused end did not abandon the transfer; the missing chunk is still accepted and
        // completes it.
        const FrameProtocol last = client.request(writeFrame(Command::UpgradeChunk,
            toBigEndian16(1) + image.mid(256).leftJustified(256, char(0xFF))));
        QCOMPARE(fromBigEndian16(last.data), quint16(0xFFFF));
        // The checksum is judged at the end of the upgrade: the last chunk itself got a normal
        // answer.
        QCOMPARE(abnormalCode(client.request(writeFrame(Command::UpgradeEnd, QByteArray(1, 2)))), 0x14);
    }

    void disconnectAfter()
    {
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--disconnect-after"), QStringLiteral("2")}));
        QVERIFY(isNormal(client.request(readFrame(Command::LocalAddress))));
        QVERIFY(isNormal(client.request(readFrame(Command::BasicProperties))));
        // The second answer still arrived whole before the line was dropped; request() returned it
        // above.
        QVERIFY(client.waitHangUp(3000));
        QVERIFY(sim.waitForExit());
        // The simulator leaves by itself with code 0, so a planned disconnect does not count as a
        // crash.
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        // The link is asked about directly, because exists() follows it and would also be false
        // for a link left behind to a closed terminal.
        QVERIFY(!QFileInfo(sim.portPath()).isSymLink());
    }

    // A client may close the line and open it again; SIGTERM ends the simulator cleanly.
    void reopenAndTerminate()
    {
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client));
        QVERIFY(QFileInfo(sim.portPath()).isSymLink());
        // Clients open the link, which leads to the pseudo-terminal the simulator created.
        QCOMPARE(QFileInfo(sim.portPath()).symLinkTarget(), sim.devicePath());
        QVERIFY(isNormal(client.request(readFrame(Command::LocalAddress))));
        client.close();
        // Leaves the line without a client for a while, so the simulator has time to notice the
        // closing and must live through it.
        QTest::qWait(150);
        QVERIFY(client.open(sim.portPath()));
        QVERIFY(isNormal(client.request(readFrame(Command::LocalAddress))));
        client.close();

        const qint64 pid = sim.pid();
        // kill() with 0 or a negative number would signal a whole group of processes, possibly
        // this test as well.
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        QVERIFY(sim.waitForExit());
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        // Both checks are needed: exists() is also false for a link whose target is gone, and only
        // isSymLink() shows that the link itself was removed.
        QVERIFY(!QFileInfo(sim.portPath()).exists() && !QFileInfo(sim.portPath()).isSymLink());
    }

    // --port: the simulator on one end of an existing line (a socat pty pair).
    void attachToDevice()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty())
            QSKIP("socat is not installed");
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
        QProcess pair;
        // Two pseudo-terminals joined to each other, raw and without echo, so frames pass
        // unchanged and do not come back to the sender.
        pair.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
        QVERIFY(pair.waitForStarted());
        // socat creates the links some time after it has started, and neither end can be opened
        // before that.
        QTRY_VERIFY(QFileInfo(a).isSymLink() && QFileInfo(b).isSymLink());

        QProcess sim;
        sim.start(TestEnv::simPath(), {QStringLiteral("--port"), a, QStringLiteral("--model"), QStringLiteral("TQV300")});
        // The simulator prints its port as the first line of output. Waiting for it keeps the
        // client from sending before the simulator is there.
        QVERIFY(sim.waitForReadyRead(5000));
        QCOMPARE(sim.readLine().trimmed(), QFile::encodeName(a));
        SimClient client;
        QVERIFY(client.open(b));
        const FrameProtocol reply = client.request(readFrame(Command::BasicProperties));
        QCOMPARE(basicPropertyMap(reply).value(BasicTag::ModelName), QByteArray("TQV300"));

        ::kill(pid_t(sim.processId()), SIGINT);
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitCode(), 0);
        ::kill(pid_t(pair.processId()), SIGTERM);
        QVERIFY(pair.waitForFinished(5000));
    }

    void faults()
    {
        {
            SimProcess sim;
            SimClient client;
            // A probability of 1 drops the reply each time, so the outcome does not depend on
            // chance.
            QVERIFY(startAndOpen(sim, client, {QStringLiteral("--drop"), QStringLiteral("1")}));
            // Command 0 marks the invalid frame that request() returns when no answer came in
            // time.
            QVERIFY(client.request(readFrame(Command::LocalAddress), 500).cmd == 0);
        }
        {
            SimProcess sim;
            SimClient client;
            QVERIFY(startAndOpen(sim, client, {QStringLiteral("--corrupt"), QStringLiteral("1")}));
            // The raw bytes are read here because the client's own decoding discards damaged
            // frames, which would look the same as no reply.
            QVERIFY(client.sendBytes(readFrame(Command::BasicProperties).toByteArray()));
            const QByteArray raw = client.readRaw(500);
            QVERIFY(!raw.isEmpty());
            QCOMPARE(FrameProtocolParser(raw).error(), FrameProtocolParser::ChecknumError);
        }
        {
            SimProcess sim;
            SimClient client;
            QVERIFY(startAndOpen(sim, client, {QStringLiteral("--latency"), QStringLiteral("300"),
                                               QStringLiteral("--baud"), QStringLiteral("9600")}));
            const qint64 before = client.elapsed();
            QVERIFY(isNormal(client.request(readFrame(Command::LocalAddress))));
            // Latency comes on top of the time the frames need on the line, so 300 ms is a lower
            // bound and no upper one is checked.
            QVERIFY(client.elapsed() - before >= 300);
        }
    }

    // The line is busy while a frame is on it, in each direction: requests sent together come
    // in one after the other, and replies leave one after the other, never sooner than a
    // line of that speed could carry them.
    void lineTimeIsKept()
    {
        constexpr int Baud = 9600;
        constexpr int Requests = 3;
        SimProcess sim;
        SimClient client;
        QVERIFY(startAndOpen(sim, client, {QStringLiteral("--baud"), QString::number(Baud)}));
        const QByteArray request = readFrame(Command::BasicProperties).toByteArray();
        const qint64 sentMs = client.elapsed();
        // All requests go out in one write, so the later ones are already waiting while the first
        // is still being carried.
        QVERIFY(client.sendBytes(request.repeated(Requests)));
        const auto isReply = [](const FrameProtocol &f) { return f.cmd == Command::BasicProperties; };
        QList<SimClient::Received> replies;
        for (int i = 0; i < Requests; ++i) {
            SimClient::Received reply;
            QVERIFY(client.waitFor(isReply, 5000, &reply));
            replies.append(reply);
        }
        // A byte takes ten bits on the line, the eight data bits plus start and stop: at 9600 baud
        // 12 bytes need 12500 us.
        const auto lineUs = [](int bytes) { return qint64(bytes) * 10 * 1000000 / Baud; };
        qint64 outboundFreeUs = 0;
        for (int i = 0; i < Requests; ++i) {
            const qint64 requestEndUs = lineUs(request.size()) * (i + 1);
            // A reply can start only when its request is in and the previous reply has left. With
            // requests of 12 bytes and replies of 48, the first is complete at 12500 + 50000 =
            // 62500 us. The second request was in at 25000 us, but its reply must wait for the
            // first and ends at 112500 us.
            outboundFreeUs = qMax(outboundFreeUs, requestEndUs) + lineUs(replies.at(i).frame.toByteArray().size());
            // Whole milliseconds on the client's clock: one of slack for its rounding.
            QVERIFY2((replies.at(i).atMs - sentMs + 1) * 1000 >= outboundFreeUs,
                     qPrintable(QStringLiteral("reply %1 after %2 ms, the line needs %3 us")
                                    .arg(i).arg(replies.at(i).atMs - sentMs).arg(outboundFreeUs)));
        }
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        // Text that the error output must contain, so the user learns which argument or file was
        // at fault.
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown model") << QStringList{QStringLiteral("--model"), QStringLiteral("XY9")} << QStringLiteral("--model");
        QTest::newRow("probability") << QStringList{QStringLiteral("--drop"), QStringLiteral("1.5")} << QStringLiteral("--drop");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--fast")} << QStringLiteral("--fast");
        // The directory is only noticed when the default model's file is looked for in it, so the
        // message names that file.
        QTest::newRow("missing data") << QStringList{QStringLiteral("--data"), QStringLiteral("/nonexistent")} << QStringLiteral("HR17.json");
    }

    void badArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QProcess process;
        process.start(TestEnv::simPath(), args);
        QVERIFY(process.waitForFinished(5000));
        // Bad arguments end the program with code 2 before it offers a line. Standard output stays
        // empty, so a caller waiting there for the port path is not given an error text in its
        // place.
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(message));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    // A file that is not a link is never replaced by the simulator's link.
    void linkNeverReplacesAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("port"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        QProcess process;
        // The link path is already taken by an ordinary file, and the simulator has to give up
        // instead of removing it.
        process.start(TestEnv::simPath(), {QStringLiteral("--link"), path});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The content is compared as well, since a file emptied or written anew would still exist
        // under the same name.
        QCOMPARE(file.readAll(), QByteArray("keep"));
    }
};

// Runs with an event loop but without a window system, so the test needs no display.
QTEST_GUILESS_MAIN(TestSimLine)
#include "tst_simline.moc"
