/*
 * Drives the two command dialogs, DlgSingleCmd for one request and DlgMultiCmds for a list, and
 * checks their replies, texts, progress and traffic. A typical test opens a SimSession with
 * arguments for the simulated module, gives the dialog its frames and blocks in exec(), while a
 * RunnerWatch made just before polls it from a timer and presses confirm or closes it at a
 * deadline. Signal spies on the port tell what went over the line and in which order. The tests
 * share one MSerial, so a session has to be closed before the next test starts.
 */
#include "Application.h"
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DlgMultiCmds.h"
#include "DlgSingleCmd.h"
#include "MSerial.h"
#include "ProgressBar.h"
#include "SerialData.h"
#include "SimSession.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// This helper and the two below find their widget by object name and use it unchecked, so a
// renamed widget in the dialog has to be renamed here too.
QString textOf(DlgProgress *dialog)
{
    return dialog->findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText();
}

QPushButton *confirmOf(DlgProgress *dialog)
{
    return dialog->findChild<QPushButton *>(QStringLiteral("confirm"));
}

ProgressBar *progressOf(DlgProgress *dialog)
{
    return dialog->findChild<ProgressBar *>(QStringLiteral("progressBar"));
}

// Answers the runner's modal dialog as the operator would: once `ready` holds for it, presses
// "确定". Without `ready` it only waits for the dialog to close itself. A dialog still up at
// the deadline is closed, so that a fault fails the test instead of hanging it.
class RunnerWatch : public QObject
{
public:
    using Check = std::function<bool(DlgProgress *)>;

    // Polling starts at once and the deadline counts from here, so a watch is made just before
    // exec(). Its timer fires inside the dialog's own event loop, which is how it can act while
    // the test is blocked.
    explicit RunnerWatch(Check ready = Check()) : readyCheck(std::move(ready))
    {
        connect(&timer, &QTimer::timeout, this, &RunnerWatch::poll);
        timer.start(10);
        clock.start();
    }

    // With both flags still false after exec(), the dialog has closed itself.
    bool clicked = false;
    bool forced = false;

private:
    void poll()
    {
        // The cast gives null when no modal dialog is up or it is of another type; the poll then
        // does nothing and the deadline is not looked at.
        auto *dialog = qobject_cast<DlgProgress *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Text can appear while a list is still running, and a click on a disabled button does
        // nothing. So the button has to be enabled as well before the click counts.
        if (readyCheck && readyCheck(dialog) && confirmOf(dialog)->isEnabled()) {
            clicked = true;
            // Stopped before the click, so that no later poll can press a second time or count as
            // forced.
            timer.stop();
            confirmOf(dialog)->click();
        } else if (clock.elapsed() > 15000) {
            forced = true;
            timer.stop();
            dialog->close();
        }
    }

    Check readyCheck;
    QTimer timer;
    QElapsedTimer clock;
};

bool textEndsWith(DlgProgress *dialog, const QString &tail)
{
    return textOf(dialog).endsWith(tail);
}

// Without an address the request goes to the local module; with one it goes to that remote.
FrameProtocol readOf(int cmd, const QByteArray &address = QByteArray())
{
    return FrameProtocol::readRequest(quint8(cmd), address);
}

QList<quint8> kindsOf(const QList<FrameProtocol> &frames)
{
    QList<quint8> kinds;
    for (const FrameProtocol &frame : frames)
        kinds << frame.kind();
    return kinds;
}

// The spy must be on serialFrameData, whose first argument is the SerialData read here. The
// comparison adds 1 for a sent frame and 0 for a received one.
int sentFrames(const QSignalSpy &spy)
{
    int count = 0;
    for (const QList<QVariant> &args : spy)
        count += args.first().value<SerialData>().direction == SerialData::Sent;
    return count;
}

// The whole text after a run without trouble. After an earlier message it stands on a line of its
// own at the end, so some tests compare the full text and others only the tail.
const QString Done = QStringLiteral("完成！");

}

// The runners over the real serial stack against the simulator, answered from a timer.
class TestRunners : public QObject
{
    Q_OBJECT

private:
    // Must stay above session, which is built from it; members are initialised in the order they
    // are declared.
    MSerial *serial = Application::instance()->serialPort();
    SimSession session{serial};

    // The short address of a remote module, found by a search as the remote list would.
    QByteArray findRemote()
    {
        // Set up before the search goes out, so that a report which comes during the exchange is
        // caught too.
        QSignalSpy frames(serial, &MSerial::serialFrame);
        FrameProtocol search = FrameProtocol::writeRequest(Command::Search, QByteArray::fromHex("ffff"));
        search.commType = 2;
        search.data = toBigEndian32(50);
        session.exchange(search);
        // Scans what the spy has collected so far from the start on each call and returns the
        // first reporting address, or an empty one while none has come.
        const auto report = [&]() -> QByteArray {
            for (const QList<QVariant> &args : frames) {
                const FrameProtocol frame = args.first().value<FrameProtocol>();
                if (frame.kind() == FrameProtocol::KindActiveReport && !frame.firstAddress().isEmpty())
                    return frame.firstAddress();
            }
            return QByteArray();
        };
        // Running out of time only warns and gives an empty address; the caller has to check for
        // that.
        if (!QTest::qWaitFor([&] { return !report().isEmpty(); }, 5000))
            qWarning("no remote answered the search");
        return report();
    }

private slots:
    void initTestCase()
    {
        Application::instance()->core()->setMessageModel(Application::productFromName("HR17"));
        QVERIFY(Application::instance()->core()->messageModel().isValid());
    }

    void cleanup()
    {
        // Runs after failed tests too. emptyListSucceedsAtOnce(), listReportsClosedPort() and the
        // "port closed" row depend on finding the port closed.
        session.close();
    }

    void singleSucceedsAndClosesItself()
    {
        QVERIFY2(session.open({QStringLiteral("--model"), QStringLiteral("HR17")}), qPrintable(session.error()));
        DlgSingleCmd dialog(serial);
        dialog.setTitle(QStringLiteral("添加本地设备"));
        dialog.setFrame(readOf(Command::BasicProperties));
        // Made without a check, so it never presses confirm: the dialog has to close by itself, or
        // the deadline sets forced.
        RunnerWatch watch;
        QElapsedTimer clock;
        clock.start();
        dialog.exec();
        const qint64 elapsed = clock.elapsed();

        QVERIFY(!watch.forced);
        // The time covers the whole of exec(). A dialog that vanished the moment a quick reply
        // came would fall below this bound.
        QVERIFY2(elapsed >= 700, qPrintable(QString::number(elapsed)));
        QCOMPARE(dialog.reply().kind(), quint8(FrameProtocol::KindNormalResponse));
        QCOMPARE(int(dialog.reply().cmd), int(Command::BasicProperties));
        QCOMPARE(basicPropertyMap(dialog.reply()).value(BasicTag::ModelName), QByteArray("HR17"));
        // The dialog is a local object, so its widgets can still be read after it has closed.
        QCOMPARE(textOf(&dialog), Done);
        QVERIFY(confirmOf(&dialog)->isEnabled());
        QCOMPARE(progressOf(&dialog)->value(), 100);
        QCOMPARE(progressOf(&dialog)->maximum(), 100);
    }

    void singleFails_data()
    {
        // Empty simArgs leave the port closed. A replyKind of -1 means that no reply is expected
        // at all.
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<FrameProtocol>("request");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("replyKind");
        const QStringList hr17{QStringLiteral("--model"), QStringLiteral("HR17")};
        QTest::newRow("time-out") << (hr17 + QStringList{QStringLiteral("--drop"), QStringLiteral("1")})
                                  << readOf(Command::BasicProperties)
                                  << QStringLiteral("命令0x0f（读取基本属性）超时！") << -1;
        QTest::newRow("unsupported command") << hr17 << readOf(0x7A)
                                             << QStringLiteral("命令0x7a异常应答：0x02（命令不支持）。")
                                             << int(FrameProtocol::KindAbnormalResponse);
        // The module does answer here, with an abnormal reply on behalf of the address it does not
        // know, so this is not a time-out.
        QTest::newRow("absent device") << hr17 << readOf(0x20, QByteArray::fromHex("beef"))
                                       << QStringLiteral("命令0x20（信道）异常应答：0x05（设备不存在）。")
                                       << int(FrameProtocol::KindAbnormalResponse);
        QTest::newRow("port closed") << QStringList() << readOf(Command::BasicProperties)
                                     << QStringLiteral("串口没打开!") << -1;
    }

    // Every failure finishes the dialog with one message and leaves it open for the operator.
    void singleFails()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(FrameProtocol, request);
        QFETCH(QString, text);
        QFETCH(int, replyKind);
        if (!simArgs.isEmpty())
            QVERIFY2(session.open(simArgs), qPrintable(session.error()));

        DlgSingleCmd dialog(serial);
        dialog.setFrame(request);
        // Any text will do as the signal, since a single command writes just one message, and the
        // exact wording is compared after exec().
        RunnerWatch watch([](DlgProgress *d) { return !textOf(d).isEmpty(); });
        dialog.exec();

        QVERIFY(watch.clicked);
        QCOMPARE(textOf(&dialog), text);
        QCOMPARE(progressOf(&dialog)->value(), 100);
        // With no answer, reply() is an empty frame. An abnormal answer is still kept as the reply
        // and must carry the code and address of the request.
        if (replyKind < 0) {
            QCOMPARE(dialog.reply(), FrameProtocol());
        } else {
            QCOMPARE(int(dialog.reply().kind()), replyKind);
            QCOMPARE(dialog.reply().cmd, request.cmd);
            QCOMPARE(dialog.reply().firstAddress(), request.firstAddress());
        }
    }

    // A frame of kind command with the right code and address answers nothing: the wait ends
    // on the request's own time-out. The facade reports raw-written frames, which gives such
    // a frame.
    void singleKeepsWaitingAfterCommandFrame()
    {
        QVERIFY2(session.open({QStringLiteral("--drop"), QStringLiteral("1")}), qPrintable(session.error()));
        DlgSingleCmd dialog(serial);
        dialog.setFrame(readOf(0x20));
        QSignalSpy frames(serial, &MSerial::serialFrame);
        FrameProtocol echo = readOf(0x20);
        // The data sets this frame apart from the request that the dialog sends later; kind, code
        // and address are the same.
        echo.data = QByteArray::fromHex("99");
        serial->write(echo.toByteArray());
        // Makes sure that the frame has been reported while the dialog already knows its request;
        // only then does the empty reply below prove something.
        QVERIFY(frames.wait(5000));
        QCOMPARE(dialog.reply(), FrameProtocol());

        RunnerWatch watch([](DlgProgress *d) { return !textOf(d).isEmpty(); });
        dialog.exec();
        QVERIFY(watch.clicked);
        QCOMPARE(textOf(&dialog), QStringLiteral("命令0x20（信道）超时！"));
        QCOMPARE(dialog.reply(), FrameProtocol());
    }

    void foreignReplyIgnored_data()
    {
        QTest::addColumn<bool>("list");
        QTest::newRow("single command") << false;
        QTest::newRow("command list") << true;
    }

    // A remote's reply with the same command code arrives while the local module is read:
    // only the local reply counts.
    void foreignReplyIgnored()
    {
        QFETCH(bool, list);
        // The delay keeps both requests open at once: the remote is asked first, the local read
        // follows, and the remote's reply arrives while the runner is still waiting for its own.
        QVERIFY2(session.open({QStringLiteral("--remotes"), QStringLiteral("1"), QStringLiteral("--latency"),
                               QStringLiteral("300")}),
                 qPrintable(session.error()));
        const QByteArray remote = findRemote();
        QVERIFY(!remote.isEmpty());

        // Created after findRemote(), so the frames of the search are not in it.
        QSignalSpy frames(serial, &MSerial::serialFrame);
        serial->write(readOf(Command::BasicProperties, remote).toByteArray());
        QVERIFY(frames.wait(5000)); // our own request, written before the runner starts

        QList<FrameProtocol> replies;
        RunnerWatch watch;
        if (list) {
            DlgMultiCmds dialog(serial);
            dialog.setFrames({readOf(Command::BasicProperties)});
            dialog.exec();
            replies = dialog.replies();
            QCOMPARE(textOf(&dialog), Done);
        } else {
            DlgSingleCmd dialog(serial);
            dialog.setFrame(readOf(Command::BasicProperties));
            dialog.exec();
            replies = {dialog.reply()};
            QCOMPARE(textOf(&dialog), Done); // one success, not one per reply seen
        }
        QVERIFY(!watch.forced);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().kind(), quint8(FrameProtocol::KindNormalResponse));
        QVERIFY(replies.first().firstAddress().isEmpty());

        // The remote's reply did come, and came first.
        QList<QByteArray> responders;
        for (const QList<QVariant> &args : frames) {
            const FrameProtocol frame = args.first().value<FrameProtocol>();
            if (frame.kind() == FrameProtocol::KindNormalResponse && frame.cmd == Command::BasicProperties)
                responders << frame.firstAddress();
        }
        // One response from each, in the order they came; the empty address is the local module.
        // The other way round, the runner would have finished before the foreign reply and the
        // test would show nothing.
        QCOMPARE(responders, QList<QByteArray>({remote, QByteArray()}));
    }

    // Two reads of the same code and a write between them: each is sent after the reply to
    // the one before, so the second read sees the write.
    void listSucceedsAndClosesItself()
    {
        QVERIFY2(session.open({}), qPrintable(session.error()));
        FrameProtocol write = FrameProtocol::writeRequest(0x25);
        write.data = QByteArray::fromHex("07");
        DlgMultiCmds dialog(serial);
        dialog.setTitle(QStringLiteral("保存配置"));
        // The data goes from 03 in the first reply to 07 in the third, through the write of 07
        // between them. Had the requests gone out without waiting, the order of reading and
        // writing would not be certain.
        dialog.setFrames({readOf(0x25), write, readOf(0x25)});
        RunnerWatch watch;
        dialog.exec();

        QVERIFY(!watch.forced);
        const QList<FrameProtocol> replies = dialog.replies();
        QCOMPARE(kindsOf(replies), QList<quint8>({FrameProtocol::KindNormalResponse, FrameProtocol::KindNormalResponse,
                                                  FrameProtocol::KindNormalResponse}));
        QCOMPARE(replies.at(0).data, QByteArray::fromHex("03"));
        // The lowest bit of the frame type is expected to be set in the reply to the write.
        QCOMPARE(replies.at(1).frameType & 0x01, 1);
        QCOMPARE(replies.at(2).data, QByteArray::fromHex("07"));
        QCOMPARE(textOf(&dialog), Done);
    }

    void listGoesOnAfterAbnormalReply()
    {
        QVERIFY2(session.open({}), qPrintable(session.error()));
        QSignalSpy traffic(serial, &MSerial::serialFrameData);
        DlgMultiCmds dialog(serial);
        dialog.setFrames({readOf(0x20), readOf(0x7A), readOf(0x21)});
        // Waits for the closing line and not for any text, because the message about 0x7A appears
        // while the third request is still to come. After a failure the dialog stays open, so the
        // watch has to click.
        RunnerWatch watch([](DlgProgress *d) { return textEndsWith(d, Done); });
        dialog.exec();

        QVERIFY(watch.clicked);
        const QList<FrameProtocol> replies = dialog.replies();
        QCOMPARE(kindsOf(replies), QList<quint8>({FrameProtocol::KindNormalResponse, FrameProtocol::KindAbnormalResponse,
                                                  FrameProtocol::KindNormalResponse}));
        QCOMPARE(replies.at(2).cmd, quint8(0x21));
        QCOMPARE(textOf(&dialog), QStringLiteral("命令0x7a异常应答：0x02（命令不支持）。\n") + Done);
        QCOMPARE(progressOf(&dialog)->value(), 100);
        QCOMPARE(progressOf(&dialog)->maximum(), 100);
        // Three requests, three frames sent: the refused one is neither repeated nor does it hold
        // up the next.
        QCOMPARE(sentFrames(traffic), 3);
    }

    void listStopsAtFirstTimeout()
    {
        QVERIFY2(session.open({QStringLiteral("--drop"), QStringLiteral("1")}), qPrintable(session.error()));
        QSignalSpy traffic(serial, &MSerial::serialFrameData);
        DlgMultiCmds dialog(serial);
        dialog.setFrames({readOf(0x20), readOf(0x21), readOf(0x22), readOf(0x24), readOf(0x25)});
        RunnerWatch watch([](DlgProgress *d) { return !textOf(d).isEmpty(); });
        dialog.exec();

        QVERIFY(watch.clicked);
        QVERIFY(dialog.replies().isEmpty());
        QCOMPARE(textOf(&dialog), QStringLiteral("命令0x20（信道）超时！"));
        // A run that was cut short still shows a full bar, though one of five requests was sent.
        QCOMPARE(progressOf(&dialog)->value(), progressOf(&dialog)->maximum());
        QCOMPARE(sentFrames(traffic), 1);
        // wait() gives false when nothing arrives. Two more reply time-outs of silence show that
        // the remaining four requests are dropped and not merely late.
        QVERIFY(!traffic.wait(2 * SimSession::ReplyTimeoutMs));
    }

    // A module slower than the port's time-out: each request times out, its late reply still
    // comes while the dialog is open and resumes the list, which then ends as a whole.
    void listResumesOnLateReply()
    {
        // A session of its own, because the shared one has another time-out. With 300 ms here and
        // a reply delay of 1200 ms, request 0x20 times out about 900 ms before its reply arrives,
        // and 0x21 goes out only after that reply.
        SimSession slow(serial, 300);
        QVERIFY2(slow.open({QStringLiteral("--latency"), QStringLiteral("1200")}), qPrintable(slow.error()));
        QSignalSpy traffic(serial, &MSerial::serialFrameData);
        DlgMultiCmds dialog(serial);
        dialog.setFrames({readOf(0x20), readOf(0x21)});
        bool waitedAgain = false;
        // Between the time-out and the late reply the dialog shows the time-out, finished.
        RunnerWatch watch([&waitedAgain](DlgProgress *d) {
            if (textOf(d) == QStringLiteral("命令0x20（信道）超时！") && confirmOf(d)->isEnabled())
                waitedAgain = true;
            // The check serves only as a probe and never agrees to a click, so the dialog has to
            // close itself after the last reply.
            return false;
        });
        dialog.exec();

        QVERIFY(!watch.forced);
        QVERIFY(waitedAgain);
        const QList<FrameProtocol> replies = dialog.replies();
        QCOMPARE(kindsOf(replies), QList<quint8>({FrameProtocol::KindNormalResponse, FrameProtocol::KindNormalResponse}));
        QCOMPARE(replies.at(0).cmd, quint8(0x20));
        QCOMPARE(replies.at(1).cmd, quint8(0x21));
        // The time-out message is kept as the first line and not wiped when the list resumes.
        QVERIFY(textOf(&dialog).startsWith(QStringLiteral("命令0x20（信道）超时！\n")));
        QVERIFY(textOf(&dialog).endsWith(Done));
        QCOMPARE(progressOf(&dialog)->value(), 100);
        // A late reply makes the list go on with the next request; the one that timed out is not
        // sent again.
        QCOMPARE(sentFrames(traffic), 2);
        // cleanup() closes only the shared session, so this one has to be closed here.
        slow.close();
    }

    void emptyListSucceedsAtOnce()
    {
        QSignalSpy errors(serial, &MSerial::serialError);
        // No frames are set, so the list is empty from the start.
        DlgMultiCmds dialog(serial);
        RunnerWatch watch;
        dialog.exec();
        QVERIFY(!watch.forced);
        QVERIFY(dialog.replies().isEmpty());
        QCOMPARE(textOf(&dialog), Done);
        QVERIFY(errors.isEmpty()); // nothing was sent: the port is closed and would have said so
    }

    void listReportsClosedPort()
    {
        DlgMultiCmds dialog(serial);
        dialog.setFrames({readOf(0x20), readOf(0x21)});
        RunnerWatch watch([](DlgProgress *d) { return !textOf(d).isEmpty(); });
        dialog.exec();
        QVERIFY(watch.clicked);
        QCOMPARE(textOf(&dialog), QStringLiteral("串口没打开!"));
        // One message for two requests, and no replies: the closed port ends the list at the
        // first.
        QVERIFY(dialog.replies().isEmpty());
    }

    void statics_data()
    {
        QTest::addColumn<FrameProtocol>("candidate");
        QTest::addColumn<bool>("reply");
        // This reply differs from the request in sequence number, data and a second address, and
        // still counts, as only the code and the first address have to agree. The rows below
        // change one of those two at a time.
        FrameProtocol normal = readOf(0x20, QByteArray::fromHex("2c21"));
        normal.frameType = 0x04;
        normal.seq = 9;
        normal.data = QByteArray::fromHex("0b");
        normal.addresses << QByteArray::fromHex("00124b0000000001");
        QTest::newRow("normal, same first address") << normal << true;
        FrameProtocol other = normal;
        other.setAddress(QByteArray::fromHex("2c22"));
        QTest::newRow("other first address") << other << false;
        FrameProtocol local = normal;
        local.setAddress(QByteArray());
        QTest::newRow("no address") << local << false;
        FrameProtocol code = normal;
        code.cmd = 0x21;
        QTest::newRow("other code") << code << false;
    }

    void statics()
    {
        QFETCH(FrameProtocol, candidate);
        QFETCH(bool, reply);
        QCOMPARE(DlgSerial::isReplyTo(readOf(0x20, QByteArray::fromHex("2c21")), candidate), reply);
        QCOMPARE(DlgSerial::timeoutText(0x84), QStringLiteral("命令0x84（停止扫描）超时！"));
        // A code without a known name, such as 0x7A, is shown by its number alone, with no empty
        // brackets.
        QCOMPARE(DlgSerial::timeoutText(0x7A), QStringLiteral("命令0x7a超时！"));
    }
};

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    // Has to come after app, because the test's members fetch the port from
    // Application::instance() while it is being constructed.
    TestRunners test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runners.moc"
