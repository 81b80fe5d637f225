// The firmware transfer against a module played by the test on a socat pair: the wire layout,
// the module-driven chunk order, retries, stop and resume, the close handshake and the texts.

#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "FirmwareUpgrade.h"
#include "MSerial.h"
#include "SerialData.h"
#include "SerialSettings.h"
#include "UpgradePeer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <unistd.h>

// Runs firmware transfers from the start command to the final state and compares what the peer
// received with what the upgrade object reported. The checks of layout, parsing and file reading
// call static functions and need no line. The transfer tests call openLine(), may replace the
// peer's answer function to make the module misbehave, then build an upgrade with makeUpgrade(),
// attach spies and call start(). From there the module's replies choose the next chunk, and the
// test waits in the event loop for a signal or a state. The serial port and the peer are shared by
// the helpers and are new for each test.
Q_DECLARE_METATYPE(FirmwareUpgrade::State)

namespace {

// Long enough that a reply on a loaded machine is not taken for a lost one.
constexpr int ReplyTimeoutMs = 1500;
// Has to stay well above the longest silent case: three unanswered sends of one chunk take 3 x
// 1500 = 4500 ms before the run gives up.
constexpr int RunTimeoutMs = 20000;

// Takes int values so that bytes above 0x7F can be listed without narrowing errors; each is cut to
// its low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

// Gives the same bytes for the same size, so expected data can be rebuilt instead of stored. Byte
// 0 is 3, byte 1 is 10, byte 36 is 255 and byte 37 wraps round to 6.
QByteArray pattern(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 7 + 3) & 0xFF);
    return image;
}

}

class TestFirmwareUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checksum();
    void startFrameLayout();
    void lastChunkPadded();
    void chunkCount_data();
    void chunkCount();
    void saveAddress_data();
    void saveAddress();
    void firmwareFileErrors();

    void wholeTransfer_data();
    void wholeTransfer();
    void startReplyDone_data();
    void startReplyDone();
    void sameChunkAgain();
    void chunkRetries_data();
    void chunkRetries();
    void failures_data();
    void failures();
    void tooManyChunks();
    void endRefused();
    void stopThenResume();
    void closeDuringTransfer_data();
    void closeDuringTransfer();
    void lateChunkReplyAfterResume();
    void portClosed();
    void lineLostEndsRun();

private:
    void openLine();
    bool waitIdle(FirmwareUpgrade &upgrade);
    std::unique_ptr<FirmwareUpgrade> makeUpgrade(const QByteArray &address = QByteArray());

    // Owned here, while the upgrade objects hold a plain pointer to it. They are locals of the
    // test functions and so are gone before cleanup() destroys the port.
    std::unique_ptr<MSerial> serial;
    std::unique_ptr<UpgradePeer> peer;
};

void TestFirmwareUpgrade::initTestCase()
{
    // Registration lets these types travel as arguments of queued signals.
    qRegisterMetaType<FrameProtocol>("FrameProtocol");
    qRegisterMetaType<SerialData>("SerialData");
    qRegisterMetaType<FirmwareUpgrade::State>();
}

// Qt Test calls this before each test function and each data row, so no record of earlier requests
// and no replaced answer function carries over. The port is created but not opened; portClosed()
// depends on that.
void TestFirmwareUpgrade::init()
{
    serial = std::make_unique<MSerial>();
    peer = std::make_unique<UpgradePeer>();
}

void TestFirmwareUpgrade::cleanup()
{
    if (serial->isOpen()) {
        serial->close();
        // Closing may finish after close() has returned, so events are processed until the port
        // reports that it is shut.
        QVERIFY(QTest::qWaitFor([this] { return !serial->isOpen(); }, 5000));
    }
    // The port goes first, so that the peer's end of the line outlives its user.
    serial.reset();
    peer.reset();
}

void TestFirmwareUpgrade::openLine()
{
    // The peer has to be running before programSide() is read for the port name.
    QVERIFY(peer->start());
    SerialSettings settings;
    settings.portName = peer->programSide();
    settings.timeout = ReplyTimeoutMs;
    QSignalSpy opened(serial.get(), &MSerial::serialOpen);
    serial->open(settings);
    // wait() counts signals that arrive while it runs, so this relies on serialOpen being
    // delivered after open() has returned.
    QVERIFY(opened.wait(5000));
}

bool TestFirmwareUpgrade::waitIdle(FirmwareUpgrade &upgrade)
{
    return QTest::qWaitFor([&] { return upgrade.state() == FirmwareUpgrade::Idle; }, RunTimeoutMs);
}

// Gives defaults that let a transfer run through: an id of exactly 16 characters, which fills its
// field with no padding, save address 1, apply at once and five retries. Tests change single
// settings afterwards, before start().
std::unique_ptr<FirmwareUpgrade> TestFirmwareUpgrade::makeUpgrade(const QByteArray &address)
{
    auto upgrade = std::make_unique<FirmwareUpgrade>(serial.get(), address);
    upgrade->setUpgradeId(QStringLiteral("1.00.00.00000000"));
    upgrade->setSaveAddress(1);
    upgrade->setOption(FirmwareUpgrade::ApplyNow);
    upgrade->setRetryLimit(5);
    return upgrade;
}

void TestFirmwareUpgrade::checksum()
{
    // The XMODEM check value.
    QCOMPARE(FirmwareUpgrade::crc16Xmodem("123456789"), quint16(0x31C3));
    // With no input the result is the start value of the checksum, 0.
    QCOMPARE(FirmwareUpgrade::crc16Xmodem(QByteArray()), quint16(0));
}

void TestFirmwareUpgrade::startFrameLayout()
{
    const QByteArray image = pattern(1000);
    const quint16 crc = FirmwareUpgrade::crc16Xmodem(image);
    const QByteArray data = FirmwareUpgrade::startData(QStringLiteral("1.00.00.00000000"), crc, 1, 1000);
    QByteArray expected("1.00.00.00000000");
    // The fields are the 16-byte id, a 2-byte checksum, a 4-byte save address and a 4-byte image
    // size, 26 bytes in all. The numbers are big-endian: 1000 is 0x03E8 and goes out as 00 00 03
    // E8.
    expected += toBigEndian16(crc) + bytes({0, 0, 0, 1}) + bytes({0, 0, 0x03, 0xE8});
    QCOMPARE(data, expected);
    QCOMPARE(data.size(), 26);

    // A shorter id is padded with 0x00.
    const QByteArray shortId = FirmwareUpgrade::startData(QStringLiteral("V2"), 0xABCD, 0x08001000, 5);
    QCOMPARE(shortId.left(16), QByteArray("V2") + QByteArray(14, '\0'));
    QCOMPARE(shortId.mid(16), bytes({0xAB, 0xCD, 0x08, 0x00, 0x10, 0x00, 0, 0, 0, 5}));
}

void TestFirmwareUpgrade::lastChunkPadded()
{
    const QByteArray image = pattern(1000);
    // 1000 bytes fill three chunks of 256 (768 bytes) and leave 232 for a fourth. That one is
    // filled up with 24 bytes of 0xFF, so each chunk on the wire has the same length behind its
    // 2-byte index.
    QCOMPARE(FirmwareUpgrade::chunkCountOf(image.size(), 256), 4);
    const QByteArray last = FirmwareUpgrade::chunkData(image, 3, 256);
    QCOMPARE(last.size(), 2 + 256);
    QCOMPARE(last.left(2), bytes({0, 3}));
    QCOMPARE(last.mid(2, 232), image.mid(768));
    QCOMPARE(last.mid(2 + 232), QByteArray(24, char(0xFF)));
    // A chunk from the middle starts at index x size, here byte 256, and carries no padding.
    QCOMPARE(FirmwareUpgrade::chunkData(image, 1, 256).mid(2), image.mid(256, 256));
}

void TestFirmwareUpgrade::chunkCount_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<int>("count");
    QTest::newRow("exact") << qint64(1024) << 256 << 4;
    // The count is rounded up: 1025 bytes are four full chunks and one byte more, which needs a
    // fifth.
    QTest::newRow("one over") << qint64(1025) << 256 << 5;
    QTest::newRow("smaller than a chunk") << qint64(1) << 128 << 1;
    QTest::newRow("empty") << qint64(0) << 128 << 0;
    // The chunk size comes from the module's start reply, so 0 can really arrive. It must give a
    // count of 0 rather than a division by zero.
    QTest::newRow("chunk size 0") << qint64(1000) << 0 << 0;
}

void TestFirmwareUpgrade::chunkCount()
{
    QFETCH(qint64, size);
    QFETCH(int, chunkSize);
    QFETCH(int, count);
    QCOMPARE(FirmwareUpgrade::chunkCountOf(size, chunkSize), count);
}

void TestFirmwareUpgrade::saveAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<quint32>("value");
    QTest::newRow("1") << "1" << 0 << quint32(1);
    // The text is read as hex without a prefix, in either case of letters.
    QTest::newRow("hex digits") << "8001a0" << 0 << quint32(0x8001A0);
    QTest::newRow("largest") << "FFFFFFFF" << 0 << quint32(0xFFFFFFFF);
    QTest::newRow("empty") << "" << -1 << quint32(0);
    QTest::newRow("not hex") << "12g" << -1 << quint32(0);
    // Nine digits, 0x100000000, is one more than 32 bits can hold; the row "largest" is the last
    // value accepted.
    QTest::newRow("too large") << "100000000" << -1 << quint32(0);
}

void TestFirmwareUpgrade::saveAddress()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(quint32, value);
    quint32 parsed = 0;
    QCOMPARE(FirmwareUpgrade::parseSaveAddress(text, &parsed), result);
    // In the failing rows the value column is just a filler, so the output is compared after a
    // success alone.
    if (result == 0)
        QCOMPARE(parsed, value);
}

void TestFirmwareUpgrade::firmwareFileErrors()
{
    QTemporaryDir dir;
    QByteArray firmware;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    QCOMPARE(FirmwareUpgrade::readFirmware(missing, &firmware, &error), -1);
    QCOMPARE(error, QStringLiteral("\"%1\"不是个文件！选择有效固件。\n").arg(missing));
    // A directory exists but is no file, and it must be refused with the same text as a missing
    // path.
    QCOMPARE(FirmwareUpgrade::readFirmware(dir.path(), &firmware, &error), -1);
    QCOMPARE(error, QStringLiteral("\"%1\"不是个文件！选择有效固件。\n").arg(dir.path()));

    const QString path = dir.filePath(QStringLiteral("fw.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pattern(300));
    file.close();
    QCOMPARE(FirmwareUpgrade::readFirmware(path, &firmware, &error), 0);
    QCOMPARE(firmware, pattern(300));

    if (::geteuid() != 0) { // root reads any file
        // Write permission alone leaves the file present but unreadable, which leads past the "not
        // a file" check to the error of opening it.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        QCOMPARE(FirmwareUpgrade::readFirmware(path, &firmware, &error), -1);
        QVERIFY2(error.startsWith(QStringLiteral("打开%1失败:\n").arg(path)), qPrintable(error));
        // Something has to follow the fixed heading, namely the reason for the failure. Its
        // wording depends on the system and is not compared.
        QVERIFY(error.size() > QStringLiteral("打开%1失败:\n").arg(path).size());
    }
}

// An empty address means the module on the line itself, and its requests carry no address list. A
// remote is named by two bytes, which every request of the run must repeat.
void TestFirmwareUpgrade::wholeTransfer_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("option");
    QTest::newRow("local, apply now") << QByteArray() << int(FirmwareUpgrade::ApplyNow);
    QTest::newRow("remote, apply later") << bytes({0x12, 0x34}) << int(FirmwareUpgrade::ApplyLater);
}

void TestFirmwareUpgrade::wholeTransfer()
{
    QFETCH(QByteArray, address);
    QFETCH(int, option);
    openLine();
    auto upgrade = makeUpgrade(address);
    upgrade->setOption(option);
    QSignalSpy messages(upgrade.get(), &FirmwareUpgrade::message);
    QSignalSpy progress(upgrade.get(), &FirmwareUpgrade::progressChanged);
    QSignalSpy finished(upgrade.get(), &FirmwareUpgrade::finished);

    const QByteArray image = pattern(1000);
    upgrade->start(image);
    // The state changes inside start(), before any reply can have been handled.
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Starting);
    QVERIFY(finished.wait(RunTimeoutMs));

    // One start, four chunks for 1000 bytes at 256 each, one end. A repeated or extra command
    // would lengthen the list.
    QCOMPARE(peer->commands(), (QList<int>{0x1C, 0x1D, 0x1D, 0x1D, 0x1D, 0x1E}));
    QCOMPARE(peer->chunkIndexes(), (QList<int>{0, 1, 2, 3}));
    for (const FrameProtocol &fp : qAsConst(peer->requests)) {
        QCOMPARE(fp.addresses, address.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{address});
        QCOMPARE(fp.frameType, quint8(1));
    }
    QCOMPARE(peer->requests.first().data,
             FirmwareUpgrade::startData(QStringLiteral("1.00.00.00000000"),
                                        FirmwareUpgrade::crc16Xmodem(image), 1, 1000));
    QByteArray received;
    for (const QByteArray &chunk : qAsConst(peer->chunks))
        received += chunk.mid(2);
    QCOMPARE(received, image + QByteArray(24, char(0xFF)));
    // The end command carries a single byte, the option that tells the module what to do with the
    // image.
    QCOMPARE(peer->requests.last().data, QByteArray(1, char(option)));

    QCOMPARE(upgrade->chunkCount(), 4);
    // The signal's second argument is the total and the first the position, so a completed run
    // ends on 4 of 4.
    QCOMPARE(progress.last().at(1).toInt(), 4);
    QCOMPARE(progress.last().at(0).toInt(), 4);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("升级完成"));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Idle);
}

void TestFirmwareUpgrade::startReplyDone_data()
{
    // How the module answers the end command that follows "nothing to transfer".
    QTest::addColumn<int>("endKind");   // -1: no answer
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("endCommands");
    QTest::addColumn<QString>("text");
    QTest::newRow("end confirmed") << int(FrameProtocol::KindNormalResponse) << int(FirmwareUpgrade::Completed)
                                   << 1 << "升级完成";
    QTest::newRow("end refused") << int(FrameProtocol::KindAbnormalResponse) << int(FirmwareUpgrade::Failed)
                                 << 1 << "命令0x1e异常应答：0x14（升级固件校验值错误）。";
    // Asked again once (retry limit 1), then not confirmed.
    QTest::newRow("end reply lost") << -1 << int(FirmwareUpgrade::Unconfirmed) << 2
                                    << "固件已发送，但模块未确认升级结束（命令0x1e超时）";
}

void TestFirmwareUpgrade::startReplyDone()
{
    QFETCH(int, endKind);
    QFETCH(int, outcome);
    QFETCH(int, endCommands);
    QFETCH(QString, text);
    openLine();
    // The function stands in for the peer's normal behaviour and returns the frames to send back;
    // an empty list plays a module that stays silent. The start reply holds the chunk size first
    // (01 00 = 256) and the next wanted index last, where FF FF means that no chunk is wanted.
    peer->answer = [endKind](const FrameProtocol &request) {
        if (request.cmd == Command::UpgradeStart)
            return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindNormalResponse,
                                                           bytes({1, 0, 0, 4, 0xFF, 0xFF}))};
        if (endKind < 0)
            return QList<FrameProtocol>();
        return QList<FrameProtocol>{UpgradePeer::reply(request, quint8(endKind),
                                                       endKind == FrameProtocol::KindNormalResponse
                                                           ? QByteArray() : bytes({0x14}))};
    };
    auto upgrade = makeUpgrade();
    // Differs from the default set by makeUpgrade(), so the check of the last request shows that
    // the chosen option is the one sent.
    upgrade->setOption(FirmwareUpgrade::ApplyLater);
    upgrade->setRetryLimit(1);
    QSignalSpy messages(upgrade.get(), &FirmwareUpgrade::message);
    QSignalSpy finished(upgrade.get(), &FirmwareUpgrade::finished);
    upgrade->start(pattern(1000));
    QVERIFY(finished.wait(RunTimeoutMs));
    QCOMPARE(int(upgrade->outcome()), outcome);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), text);
    // No chunk: the end follows the start at once, with the option chosen.
    QList<int> expected{0x1C};
    for (int i = 0; i < endCommands; ++i)
        expected << 0x1E;
    QCOMPARE(peer->commands(), expected);
    QCOMPARE(peer->requests.last().data, bytes({FirmwareUpgrade::ApplyLater}));
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Idle);
}

// The sender follows the index in each reply instead of counting by itself, so a module can have a
// chunk repeated just by naming it again. Such a repeat is a normal answer, not a timeout.
void TestFirmwareUpgrade::sameChunkAgain()
{
    openLine();
    bool askedAgain = false;
    UpgradePeer *module = peer.get();
    peer->answer = [module, &askedAgain](const FrameProtocol &request) {
        QList<FrameProtocol> replies = module->moduleReply(request);
        // Chunk 1 arrived damaged once: the module asks for it again.
        if (request.cmd == Command::UpgradeChunk && fromBigEndian16(request.data.left(2)) == 1
            && !askedAgain) {
            // Set before the reply goes out, so the second copy of chunk 1 gets the peer's normal
            // answer. Without it chunk 1 would be asked for without end.
            askedAgain = true;
            replies.first().data = toBigEndian16(1);
        }
        return replies;
    };
    auto upgrade = makeUpgrade();
    QSignalSpy finished(upgrade.get(), &FirmwareUpgrade::finished);
    upgrade->start(pattern(1000));
    QVERIFY(finished.wait(RunTimeoutMs));
    // Index 1 appears twice and the run then goes on with 2.
    QCOMPARE(peer->chunkIndexes(), (QList<int>{0, 1, 1, 2, 3}));
    QCOMPARE(peer->commands().last(), int(Command::UpgradeEnd));
}

void TestFirmwareUpgrade::chunkRetries_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("silentReplies");
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QString>("text");
    // The limit counts repeats, not sends: limit 2 allows three sends of chunk 1. With two replies
    // lost the third send is answered and the run completes; with three lost it stops there, and
    // the text names the limit.
    QTest::newRow("two lost replies, limit 2") << 2 << 2 << QList<int>{0, 1, 1, 1, 2, 3} << "升级完成";
    QTest::newRow("three lost replies, limit 2") << 2 << 3 << QList<int>{0, 1, 1, 1} << "传输固件超时2次";
    QTest::newRow("limit 0") << 0 << 1 << QList<int>{0, 1} << "传输固件超时0次";
}

void TestFirmwareUpgrade::chunkRetries()
{
    QFETCH(int, limit);
    QFETCH(int, silentReplies);
    QFETCH(QList<int>, indexes);
    QFETCH(QString, text);
    openLine();
    int silent = silentReplies;
    UpgradePeer *module = peer.get();
    // The counter is captured by reference and falls with each reply held back. Once it reaches 0,
    // chunk 1 is answered like the others.
    peer->answer = [module, &silent](const FrameProtocol &request) {
        const QList<FrameProtocol> replies = module->moduleReply(request);
        if (request.cmd == Command::UpgradeChunk && fromBigEndian16(request.data.left(2)) == 1
            && silent > 0) {
            --silent;
            return QList<FrameProtocol>();
        }
        return replies;
    };
    auto upgrade = makeUpgrade();
    upgrade->setRetryLimit(limit);
    QSignalSpy messages(upgrade.get(), &FirmwareUpgrade::message);
    QSignalSpy finished(upgrade.get(), &FirmwareUpgrade::finished);
    upgrade->start(pattern(1000));
    QVERIFY(finished.wait(RunTimeoutMs));
    QCOMPARE(peer->chunkIndexes(), indexes);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), text);
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Idle);
}

void TestFirmwareUpgrade::failures_data()
{
    // What the module answers to the start command, and what the log then says.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("startReply");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("text");
    // The start command is not repeated, although makeUpgrade() allows five retries: the test
    // expects a single 0x1C in this row as well.
    QTest::newRow("no reply") << 0 << QByteArray() << false << "命令0x1c超时";
    QTest::newRow("abnormal") << int(FrameProtocol::KindAbnormalResponse) << bytes({0x14}) << true
                              << "命令0x1c异常应答：0x14（升级固件校验值错误）。";
    QTest::newRow("chunk size 0") << int(FrameProtocol::KindNormalResponse) << bytes({0, 0, 0, 4, 0, 0})
                                  << true << "启动应答无效：分包大小为0";
    // A normal reply with no data is handled as chunk size 0 and gives the same text as the row
    // above.
    QTest::newRow("empty start reply") << int(FrameProtocol::KindNormalResponse) << QByteArray() << true
                                       << "启动应答无效：分包大小为0";
    // The last pair asks for index 4, but 1000 bytes at 256 give chunks 0 to 3. This is the first
    // index out of range.
    QTest::newRow("index past the image") << int(FrameProtocol::KindNormalResponse)
                                          << bytes({1, 0, 0, 4, 0, 4}) << true << "索引超过固件大小";
}

void TestFirmwareUpgrade::failures()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, startReply);
    QFETCH(bool, answered);
    QFETCH(QString, text);
    openLine();
    peer->answer = [&](const FrameProtocol &request) {
        if (!answered)
            return QList<FrameProtocol>();
        return QList<FrameProtocol>{UpgradePeer::reply(request, quint8(kind), startReply)};
    };
    auto upgrade = makeUpgrade();
    QSignalSpy messages(upgrade.get(), &FirmwareUpgrade::message);
    QSignalSpy finished(upgrade.get(), &FirmwareUpgrade::finished);
    upgrade->start(pattern(1000));
    QVERIFY(finished.wait(RunTimeoutMs));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), text);
    // After a failed start neither a chunk nor an end command may follow.
    QCOMPARE(peer->commands(), QList<int>{0x1C});
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Idle);
}

void TestFirmwareUpgrade::tooManyChunks()
{
    openLine();
    // With one byte per chunk the chunk count equals the image size, so MaxChunkCount + 1 bytes
    // are exactly one chunk too many.
    peer->chunkSize = 1;
    auto upgrade = makeUpgrade();
    QSignalSpy messages(upgrade.get(), &FirmwareUpgrade::message);
    QSignalSpy finished(upgrade.get(), &FirmwareUpgrade::finished);
    upgrade->start(pattern(FirmwareUpgrade::MaxChunkCount + 1));
    QVERIFY(finished.wait(RunTimeoutMs));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().first().toString().startsWith(QStringLiteral("固件过大")),
             qPrintable(messages.first().first().toString()));
    // The count can be judged only after the start reply has named the chunk size. So the start is
    // sent, and the run ends before the first chunk.
    QCOMPARE(peer->commands(), QList<int>{0x1C});
}

void TestFirmwareUpgrade::endRefused()
{
    // The module checks the whole image when told to apply it.
    openLine();
    UpgradePeer *module = peer.get();
    // All requests but the end get the normal answer, so the transfer is complete when the refusal
    // comes.
    peer->answer = [module](const FrameProtocol &request) {
        if (request.cmd == Command::UpgradeEnd)
            return QList<FrameProtocol>{UpgradePeer::reply(request, FrameProtocol::KindAbnormalResponse,
                                                           bytes({0x14}))};
        return module->moduleReply(request);
    };
    auto upgrade = makeUpgrade();
    QSignalSpy messages(upgrade.get(), &FirmwareUpgrade::message);
    QSignalSpy finished(upgrade.get(), &FirmwareUpgrade::finished);
    upgrade->start(pattern(1000));
    QVERIFY(finished.wait(RunTimeoutMs));
    // The refusal must be the sole message; a success text before or after it would make two.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("命令0x1e异常应答：0x14（升级固件校验值错误）。"));
    QCOMPARE(peer->commands().last(), int(Command::UpgradeEnd));
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Idle);
}

void TestFirmwareUpgrade::stopThenResume()
{
    openLine();
    auto upgrade = makeUpgrade();
    FirmwareUpgrade *run = upgrade.get();
    // The operator stops as the module asks for chunk 2.
    connect(run, &FirmwareUpgrade::progressChanged, run, [run](int value) {
        // stop() is called from within the progress signal, before chunk 2 is sent. The state test
        // keeps a value of 2 reported in another state from stopping the run.
        if (value == 2 && run->state() == FirmwareUpgrade::Transferring)
            run->stop();
    });
    QSignalSpy finished(run, &FirmwareUpgrade::finished);
    upgrade->start(pattern(1000));
    QTRY_COMPARE_WITH_TIMEOUT(upgrade->state(), FirmwareUpgrade::Paused, RunTimeoutMs);
    // Waits one whole reply timeout to show that a paused run sends nothing more and that no
    // leftover timeout changes its state.
    QTest::qWait(ReplyTimeoutMs);
    QCOMPARE(peer->chunkIndexes(), (QList<int>{0, 1}));
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Paused);

    upgrade->resume();
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Starting);
    QVERIFY(finished.wait(RunTimeoutMs));
    // Resuming sends a new start command, and the module's reply names the place to go on from.
    // Chunks 0 and 1 are therefore not sent again, and the second start is followed by 2 and 3.
    QCOMPARE(peer->commands(), (QList<int>{0x1C, 0x1D, 0x1D, 0x1C, 0x1D, 0x1D, 0x1E}));
    QCOMPARE(peer->chunkIndexes(), (QList<int>{0, 1, 2, 3}));
}

void TestFirmwareUpgrade::closeDuringTransfer_data()
{
    QTest::addColumn<bool>("endAnswered");
    QTest::newRow("end answered") << true;
    QTest::newRow("end times out") << false;
}

// A close request during a transfer is refused at first: the run sends the end command with the
// abort option and reports closeReady when that exchange is over. This must happen whether the
// module answers or stays silent, or the caller could never close.
void TestFirmwareUpgrade::closeDuringTransfer()
{
    QFETCH(bool, endAnswered);
    openLine();
    UpgradePeer *module = peer.get();
    peer->answer = [module, endAnswered](const FrameProtocol &request) {
        if (request.cmd == Command::UpgradeEnd && !endAnswered)
            return QList<FrameProtocol>();
        return module->moduleReply(request);
    };
    auto upgrade = makeUpgrade();
    FirmwareUpgrade *run = upgrade.get();
    // Starts as true, so finding it false later proves that requestClose() was called and refused.
    bool closeAllowed = true;
    connect(run, &FirmwareUpgrade::progressChanged, run, [run, &closeAllowed](int value) {
        if (value == 2 && run->state() == FirmwareUpgrade::Transferring)
            closeAllowed = run->requestClose();
    });
    QSignalSpy closeReady(run, &FirmwareUpgrade::closeReady);
    QSignalSpy messages(run, &FirmwareUpgrade::message);
    QSignalSpy finished(run, &FirmwareUpgrade::finished);
    // States are recorded as they change: a quick module may answer the end command before a
    // poll would see Aborting.
    QList<int> states;
    bool refusedWhileAborting = true;
    connect(run, &FirmwareUpgrade::stateChanged, run, [&](FirmwareUpgrade::State state) {
        states << state;
        // Asks a second time from inside the state change. The request must be refused again and
        // must not send another end command, which the command list below would show.
        if (state == FirmwareUpgrade::Aborting)
            refusedWhileAborting = !run->requestClose(); // still waiting for the module
    });
    upgrade->start(pattern(1000));
    QTRY_VERIFY_WITH_TIMEOUT(states.contains(FirmwareUpgrade::Aborting), RunTimeoutMs);
    QVERIFY(!closeAllowed);
    QVERIFY(refusedWhileAborting);
    QTRY_COMPARE_WITH_TIMEOUT(closeReady.size(), 1, RunTimeoutMs);
    // The abort takes the place of chunk 2, and the end command is sent once even when nobody
    // answers it.
    QCOMPARE(peer->commands(), (QList<int>{0x1C, 0x1D, 0x1D, 0x1E}));
    QCOMPARE(peer->requests.last().data, QByteArray(1, char(FirmwareUpgrade::Abort)));
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Idle);
    // With the run idle again, closing is allowed at once.
    QVERIFY(upgrade->requestClose());
    // An aborted run reports through closeReady alone; finished is kept for runs that reach an
    // outcome.
    QCOMPARE(finished.size(), 0);
    // An answered abort is silent. In the other row a message is neither required nor forbidden.
    if (endAnswered)
        QCOMPARE(messages.size(), 0);
}

void TestFirmwareUpgrade::lateChunkReplyAfterResume()
{
    // Stop and continue while a chunk is in flight: its late reply must not start a second
    // stream of chunks beside the one the new start command begins.
    openLine();
    UpgradePeer *module = peer.get();
    // Filled in once the upgrade exists. The answer function captures the variable by reference
    // and reads it when requests arrive, which is after start().
    FirmwareUpgrade *run = nullptr;
    peer->answer = [module, &run](const FrameProtocol &request) {
        if (request.cmd == Command::UpgradeChunk && fromBigEndian16(request.data.left(2)) == 1
            && run->state() == FirmwareUpgrade::Transferring) {
            // Chunk 1 has reached the module but its reply has not been sent yet. That reply will
            // ask for chunk 2, and so will the reply to the new start; if both were followed,
            // chunk 2 would go out twice.
            run->stop();
            run->resume(); // the start goes out behind the chunk exchange still running
        }
        return module->moduleReply(request);
    };
    auto upgrade = makeUpgrade();
    run = upgrade.get();
    QSignalSpy finished(run, &FirmwareUpgrade::finished);
    QStringList log;
    // Collects the messages so that a wrong outcome is printed with the run's own explanation.
    connect(run, &FirmwareUpgrade::message, this, [&log](const QString &text) { log << text; });
    upgrade->start(pattern(1000));
    QVERIFY(finished.wait(RunTimeoutMs));
    QVERIFY2(run->outcome() == FirmwareUpgrade::Completed, qPrintable(log.join(QLatin1Char('|'))));
    QCOMPARE(peer->chunkIndexes(), (QList<int>{0, 1, 2, 3}));
    // The same sequence as an ordinary stop and resume, with each chunk sent once.
    QCOMPARE(peer->commands(), (QList<int>{0x1C, 0x1D, 0x1D, 0x1C, 0x1D, 0x1D, 0x1E}));
}

// openLine() is left out on purpose, so the request goes to the closed port made by init().
void TestFirmwareUpgrade::portClosed()
{
    auto upgrade = makeUpgrade();
    QSignalSpy messages(upgrade.get(), &FirmwareUpgrade::message);
    QSignalSpy finished(upgrade.get(), &FirmwareUpgrade::finished);
    upgrade->start(pattern(10));
    // The refusal ends the request later, never inside start().
    QVERIFY(finished.wait(RunTimeoutMs));
    // One refusal must give one finished signal and one message, with the run idle afterwards and
    // ready for another start.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("串口没打开!"));
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Idle);
}

void TestFirmwareUpgrade::lineLostEndsRun()
{
    // The line goes away while a chunk waits for its reply: the run must end, not wait forever.
    openLine();
    UpgradePeer *module = peer.get();
    peer->answer = [module](const FrameProtocol &request) {
        if (request.cmd == Command::UpgradeChunk && fromBigEndian16(request.data.left(2)) == 2) {
            // The zero timer puts off stopping the peer until this function has returned, so the
            // peer is not shut down in the middle of its own callback. Chunk 2 gets no reply and
            // is still waiting when the line goes.
            QTimer::singleShot(0, module, [module] { module->stop(); });
            return QList<FrameProtocol>();
        }
        return module->moduleReply(request);
    };
    auto upgrade = makeUpgrade();
    QSignalSpy messages(upgrade.get(), &FirmwareUpgrade::message);
    QSignalSpy finished(upgrade.get(), &FirmwareUpgrade::finished);
    upgrade->start(pattern(1000));
    QVERIFY(finished.wait(RunTimeoutMs));
    // The lost line must end the run once, not once for the line and again for the open request.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!messages.isEmpty());
    // The wording is left open; what counts is that a broken transfer never reports completion.
    QVERIFY(!messages.last().first().toString().contains(QStringLiteral("升级完成")));
    QCOMPARE(upgrade->state(), FirmwareUpgrade::Idle);
}

QTEST_GUILESS_MAIN(TestFirmwareUpgrade)
#include "tst_FirmwareUpgrade.moc"
