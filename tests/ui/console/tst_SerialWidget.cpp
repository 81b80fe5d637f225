// The serial console over a real pseudo-terminal: what the views show, sending, history,
// timed sending, the traffic log switch and the command help button.
#include "Application.h"
#include "ByteHelpers.h"
#include "DlgCmdHelp.h"
#include "MSerial.h"
#include "ModalAnswer.h"
#include "PtyPair.h"
#include "SerialWidget.h"
#include "TestEnv.h"
#include "TrafficView.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {
// A normal response to 0x0F with no data, checksum included.
const QByteArray ReplyFrame = QByteArray::fromHex("7e0000000300040f0094");
const QString TimeTag = QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d");
}

class TestSerialWidget : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<MSerial> serial;
    std::unique_ptr<SerialWidget> console;

    template<typename T>
    T *child(const char *name) const
    {
        T *widget = console->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }
    QTextBrowser *view(int tab) const
    {
        return qobject_cast<QTextBrowser *>(console->findChild<QTabWidget *>()->widget(tab));
    }
    QLineEdit *sendBox() const { return child<QComboBox>("serialComboxEdit")->lineEdit(); }
    void typeText(const QString &text)
    {
        sendBox()->clear();
        QTest::keyClicks(sendBox(), text);
    }
    QStringList history() const
    {
        QStringList rows;
        QAbstractItemModel *model = child<QComboBox>("serialComboxEdit")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString();
        return rows;
    }
    // Nothing more arrives at the peer for a while.
    static bool hasLink(const QTextDocument *doc)
    {
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    return true;
        return false;
    }
    bool peerStaysQuiet(int ms = 300)
    {
        const QByteArray before = pty->received();
        QTest::qWait(ms);
        return pty->received() == before;
    }

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        pty.reset(new PtyPair);
        QVERIFY(pty->start() && pty->openPeer());
        serial.reset(new MSerial);
        QSignalSpy opened(serial.get(), &MSerial::serialOpen);
        SerialSettings settings;
        settings.portName = pty->portA();
        serial->open(settings);
        QVERIFY(opened.wait(5000));
        console.reset(new SerialWidget(serial.get()));
        console->show();
    }
    void cleanup()
    {
        console.reset();
        serial.reset();
        pty.reset();
        dir.reset();
    }

    void initialState()
    {
        auto *tabs = console->findChild<QTabWidget *>();
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("原始数据"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("帧数据"));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(child<QCheckBox>("serialHexShow")->isChecked());
        QVERIFY(child<QCheckBox>("serialHexSend")->isChecked());
        QVERIFY(!child<QCheckBox>("serialAddChecksum")->isChecked());
        QVERIFY(child<QCheckBox>("serialAddChecksum")->isEnabled());
        QCOMPARE(child<QSpinBox>("serialTimerInterval")->value(), 1000);
        QVERIFY(sendBox()->text().isEmpty());
        QVERIFY(history().isEmpty());
    }

    // Received bytes: time, "[接收]：", hex with nothing between; the frame view makes the
    // frame a link that hands its hex text to the frame parser when clicked.
    void receivedFrameInBothViews()
    {
        QSignalSpy parse(console.get(), &SerialWidget::frameParse);
        pty->send(ReplyFrame);
        const QString hex = bytesToHexText(ReplyFrame);
        const QRegularExpression line(TimeTag + QStringLiteral("\\[接收\\]：") + hex + QLatin1Char('$'));
        QTRY_VERIFY(line.match(view(1)->toPlainText()).hasMatch());
        QVERIFY2(line.match(view(0)->toPlainText()).hasMatch(), qPrintable(view(0)->toPlainText()));

        // The hex text of the frame view is a green, bold, not underlined link to itself.
        QTextBrowser *frames = view(1);
        const QTextBlock block = frames->document()->firstBlock();
        const int linkAt = block.text().indexOf(hex) + 2;
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + linkAt);
        const QTextCharFormat format = cursor.charFormat();
        QVERIFY(format.isAnchor());
        QCOMPARE(format.anchorHref(), hex);
        QCOMPARE(format.foreground().color(), QColor(QStringLiteral("#709918")));
        QVERIFY(format.fontWeight() > QFont::Normal);
        QVERIFY(!format.fontUnderline());
        QVERIFY(hasLink(frames->document()));
        QVERIFY(!hasLink(view(0)->document()));

        console->findChild<QTabWidget *>()->setCurrentIndex(1);
        QTRY_VERIFY(frames->isVisible());
        const QPoint at = frames->cursorRect(cursor).center();
        QTest::mouseClick(frames->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE(parse.count(), 1);
        QCOMPARE(parse.first().at(0).toString(), hex);
    }

    // Text display: what the module sends is shown as characters, never as markup, and the
    // frame view shows no link.
    void textDisplayIsLiteral()
    {
        child<QCheckBox>("serialHexShow")->click();
        const QByteArray markup("<b>bold</b>  <img src=\"x.png\"><a href='y'>&amp;</a>");
        pty->send(markup);
        QTRY_VERIFY(view(0)->toPlainText().endsWith(QString::fromLatin1(markup)));
        QVERIFY(QRegularExpression(TimeTag + QStringLiteral("\\[接收\\]：<b>"))
                    .match(view(0)->toPlainText()).hasMatch());
        const QString html = view(0)->toHtml();
        QVERIFY(!html.contains(QLatin1String("<img")));
        QVERIFY(!html.contains(QLatin1String("font-weight:600")));
        QVERIFY(!hasLink(view(0)->document()));

        pty->send(ReplyFrame);
        QTRY_COMPARE(view(1)->document()->blockCount(), 1);
        QTRY_VERIFY(!view(1)->toPlainText().isEmpty());
        QVERIFY(!hasLink(view(1)->document()));
        QVERIFY(view(1)->toPlainText().contains(QStringLiteral("[接收]：~")));
    }

    void hexInputIsRegroupedAsTyped()
    {
        typeText(QStringLiteral("7e0a1"));
        QCOMPARE(sendBox()->text(), QStringLiteral("7e 0a 1"));
        QCOMPARE(sendBox()->cursorPosition(), 7);
        QTest::keyClicks(sendBox(), QStringLiteral("fz"));
        QCOMPARE(sendBox()->text(), QStringLiteral("7e 0a 1f"));

        child<QCheckBox>("serialHexSend")->click(); // text input is left alone
        typeText(QStringLiteral("hello 1"));
        QCOMPARE(sendBox()->text(), QStringLiteral("hello 1"));
    }

    // A paste into the send box goes out as the bytes it names, or not at all.
    void pastedHexIsSentAsGiven_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("shown");     // the send box after the paste
        QTest::addColumn<QByteArray>("bytes");  // what the peer receives on 发送
        QTest::addColumn<bool>("refused");
        QTest::newRow("0x prefixes and commas") << true << "0x7E,0x00,0x03" << "7e 00 03"
                                                << QByteArray::fromHex("7e0003") << false;
        QTest::newRow("one-digit bytes") << true << "7e 0 0 0 3 0 0 6 0" << "7e 00 00 00 03 00 00 06 00"
                                         << QByteArray::fromHex("7e0000000300000600") << false;
        // Refused: the box keeps what was typed before, and that is what goes out.
        QTest::newRow("words among the bytes") << true << "hello zz 7e 00 01 ff" << "aa"
                                               << QByteArray::fromHex("aa") << true;
        QTest::newRow("text mode takes text") << false << "hello 0x7e" << "aahello 0x7e"
                                              << QByteArray("aahello 0x7e") << false;
    }
    void pastedHexIsSentAsGiven()
    {
        QFETCH(bool, hex);
        QFETCH(QString, clip);
        QFETCH(QString, shown);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        if (!hex)
            child<QCheckBox>("serialHexSend")->click();
        auto *box = child<QComboBox>("serialComboxEdit");
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("aa"));
        if (hex) // a paste replaces what is selected
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QStringList messages;
        if (refused)
            ModalAnswer::confirmMessageBox(&messages);
        QApplication::clipboard()->setText(clip);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(messages.size(), refused ? 1 : 0);
        QCOMPARE(sendBox()->text(), shown);
        child<QPushButton>("serialSend")->click();
        QTRY_COMPARE(pty->received(), bytes);
    }

    void send_data()
    {
        QTest::addColumn<bool>("typeAsHex");
        QTest::addColumn<bool>("sendAsHex");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");   // what the peer receives
        QTest::addColumn<QString>("error");      // or the error box's text
        QTest::newRow("hex") << true << true << false << "7e0" << QByteArray::fromHex("7e00") << "";
        QTest::newRow("hex with checksum")
            << true << true << true << "7e0" << QByteArray::fromHex("7e007e") << "";
        QTest::newRow("checksum wraps at 256")
            << true << true << true << "ff 02" << QByteArray::fromHex("ff0201") << "";
        QTest::newRow("text") << false << false << false << "zz" << QByteArray("zz") << "";
        QTest::newRow("text ignores the checksum box")
            << false << false << true << "A1" << QByteArray("A1") << "";
        QTest::newRow("hex without hex digits")
            << false << true << false << "zz" << QByteArray() << "Hex数据无效！";
        QTest::newRow("empty hex") << true << true << true << "" << QByteArray() << "发送数据为空！";
        QTest::newRow("empty text") << false << false << false << "" << QByteArray() << "发送数据为空！";
    }
    void send()
    {
        QFETCH(bool, typeAsHex);
        QFETCH(bool, sendAsHex);
        QFETCH(bool, checksum);
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);

        auto *hexSend = child<QCheckBox>("serialHexSend");
        auto *addChecksum = child<QCheckBox>("serialAddChecksum");
        if (checksum)
            addChecksum->click();
        if (!typeAsHex)
            hexSend->click();
        typeText(typed);
        if (typeAsHex != sendAsHex)
            hexSend->click();
        QCOMPARE(addChecksum->isEnabled(), sendAsHex);
        QCOMPARE(addChecksum->isChecked(), checksum); // the mark survives while disabled

        QStringList messages;
        if (!error.isEmpty())
            ModalAnswer::confirmMessageBox(&messages);
        child<QPushButton>("serialSend")->click();

        if (error.isEmpty()) {
            QTRY_COMPARE(pty->received(), bytes);
            QCOMPARE(history(), QStringList{sendBox()->text()});
            // Sent bytes come back from the facade into the raw view.
            QTRY_VERIFY(QRegularExpression(TimeTag + QStringLiteral("\\[发送\\]："))
                            .match(view(0)->toPlainText()).hasMatch());
        } else {
            QCOMPARE(messages, QStringList{error});
            QVERIFY(peerStaysQuiet());
            QVERIFY(history().isEmpty());
            QVERIFY(view(0)->toPlainText().isEmpty());
        }
    }

    // The history keeps one entry per text, newest first; the completer offers entries that
    // contain the typed text; the return key sends like the button.
    void historyAndCompleter()
    {
        for (const char *text : {"7e01", "7e 02", "7e01"}) {
            typeText(QString::fromLatin1(text));
            QTest::keyClick(sendBox(), Qt::Key_Return);
        }
        QTRY_COMPARE(pty->received(), QByteArray::fromHex("7e017e027e01"));
        QCOMPARE(history(), (QStringList{"7e 01", "7e 02"}));
        QCOMPARE(sendBox()->text(), QStringLiteral("7e 01"));

        QCompleter *completer = child<QComboBox>("serialComboxEdit")->completer();
        QVERIFY(completer);
        completer->setCompletionPrefix(QStringLiteral("02"));
        QCOMPARE(completer->completionCount(), 1);
        QCOMPARE(completer->currentCompletion(), QStringLiteral("7e 02"));
        completer->setCompletionPrefix(QStringLiteral("e 0"));
        QCOMPARE(completer->completionCount(), 2);
    }

    // Timed sending repeats until the user stops it or a send fails; a failure shows one
    // error box and leaves the box unchecked.
    void timedSending()
    {
        auto *timed = child<QCheckBox>("serialTimerSend");
        child<QSpinBox>("serialTimerInterval")->setValue(100);
        typeText(QStringLiteral("01"));
        timed->click();
        QTRY_VERIFY(pty->received().size() >= 3);
        QCOMPARE(pty->received(), QByteArray(pty->received().size(), '\x01'));

        // The user stops it.
        timed->click();
        QVERIFY(!timed->isChecked());
        QTest::qWait(150); // bytes already handed to the port may still arrive
        QVERIFY(peerStaysQuiet());

        // Restarted, then the send box is emptied: one error box, then silence.
        timed->click();
        QTRY_VERIFY(pty->received().size() >= 5);
        QStringList messages;
        ModalAnswer::confirmMessageBox(&messages);
        sendBox()->clear();
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first(), QStringLiteral("发送数据为空！"));
        QVERIFY(!timed->isChecked());
        QVERIFY(peerStaysQuiet(400));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(messages.size(), 1);

        // Checking it with an empty box fails at once and clears it again.
        ModalAnswer::confirmMessageBox(&messages);
        timed->click();
        QTRY_COMPARE(messages.size(), 2);
        QVERIFY(!timed->isChecked());
    }

    // An operator slow to answer the failure's box (several intervals pass while it is up)
    // still sees one box, and timed sending stops.
    void slowAnswerToFailedTimedSendShowsOneBox()
    {
        auto *timed = child<QCheckBox>("serialTimerSend");
        child<QSpinBox>("serialTimerInterval")->setValue(20);
        typeText(QStringLiteral("03"));
        timed->click();
        QTRY_VERIFY(!pty->received().isEmpty());
        int boxes = 0;
        ModalAnswer::whenModal([&boxes](QWidget *box) {
            auto *confirm = box->findChild<QPushButton *>(QStringLiteral("confirm"));
            if (!confirm)
                return false;
            ++boxes;
            QTest::qWait(300); // fifteen intervals with the box on screen
            confirm->click();
            return true;
        });
        sendBox()->clear();
        QTRY_COMPARE(boxes, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(!timed->isChecked());
        QTest::qWait(200);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(boxes, 1);
    }

    // An asynchronous port error (here: writing after the port was closed) stops timed sending.
    void portErrorStopsTimedSending()
    {
        auto *timed = child<QCheckBox>("serialTimerSend");
        child<QSpinBox>("serialTimerInterval")->setValue(100);
        typeText(QStringLiteral("02"));
        QSignalSpy asyncError(serial.get(), &MSerial::serialAsyncError);
        timed->click();
        QTRY_VERIFY(!pty->received().isEmpty());
        serial->close();
        QTRY_VERIFY(!serial->isOpen());
        QTRY_VERIFY(!timed->isChecked());
        QVERIFY(!asyncError.isEmpty());
        QCOMPARE(asyncError.last().at(0).toInt(), 13);
        const int errors = asyncError.count();
        QTest::qWait(400); // ticks are idle now
        QCOMPARE(asyncError.count(), errors);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Each view keeps the last 1000 paragraphs.
    void thousandParagraphs()
    {
        for (int i = 0; i < 1001; ++i) {
            const SerialData record(toBigEndian16(i), 0, QTime(12, 0, 0, 0));
            emit serial->serialRawData(record);
            emit serial->serialFrameData(record);
        }
        for (int tab : {0, 1}) {
            QTextDocument *doc = view(tab)->document();
            QTRY_COMPARE(doc->blockCount(), 1000); // records are shown in batches
            QCOMPARE(doc->firstBlock().text(), QStringLiteral("12:00:00.000[接收]：00 01"));
            QCOMPARE(doc->lastBlock().text(), QStringLiteral("12:00:00.000[接收]：03 e8"));
        }
    }

    // A person clicks into the send box, types and presses Return or the keypad's Enter: the
    // keys go wherever the focus is, and the bytes are sent once, as by "发送".
    void returnKeySendsOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void returnKeySendsOnce()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QApplication::setActiveWindow(console.get());
        QVERIFY(QTest::qWaitForWindowActive(console.get()));
        auto *box = child<QComboBox>("serialComboxEdit");
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus == box || focus == box->lineEdit());
        QTest::keyClicks(focus, QStringLiteral("7e0a"));
        QCOMPARE(box->currentText(), QStringLiteral("7e 0a"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(pty->received(), QByteArray::fromHex("7e0a"));
        QVERIFY(peerStaysQuiet());
        QCOMPARE(history(), QStringList{QStringLiteral("7e 0a")});
    }

    // Typed text that matches the history pops up the completion list; the first Enter still
    // sends (the list never takes the key). The keys go through the window as a keyboard's do,
    // so they reach the list while it is shown.
    void enterSendsWhileCompletionListShown_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterSendsWhileCompletionListShown()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        typeText(QStringLiteral("7e0102"));
        QTest::keyClick(sendBox(), Qt::Key_Return);
        QTRY_COMPARE(pty->received(), QByteArray::fromHex("7e0102"));
        pty->clearReceived();
        sendBox()->clear();

        QApplication::setActiveWindow(console.get());
        QVERIFY(QTest::qWaitForWindowActive(console.get()));
        auto *box = child<QComboBox>("serialComboxEdit");
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QWindow *window = console->windowHandle();
        for (const char c : QByteArray("7e01"))
            QTest::keyClick(window, c);
        QCOMPARE(box->currentText(), QStringLiteral("7e 01"));
        QTRY_VERIFY(box->completer()->popup()->isVisible());
        QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(pty->received(), QByteArray::fromHex("7e01"));
        QVERIFY(!box->completer()->popup()->isVisible());
        QVERIFY(peerStaysQuiet());
        QCOMPARE(history(), (QStringList{"7e 01", "7e 01 02"}));
    }

    // The text display decodes every byte, zero bytes included.
    void textDisplayShowsAllBytes()
    {
        child<QCheckBox>("serialHexShow")->click();
        pty->send(QByteArray::fromHex("7e00000007000 40d 48523137 0098"));
        QTRY_VERIFY(view(0)->toPlainText().contains(QLatin1String("HR17")));
        QTRY_VERIFY(view(1)->toPlainText().contains(QLatin1String("HR17")));
        QVERIFY(view(0)->toPlainText().contains(QStringLiteral("[接收]：~")));
    }

    // A record is one paragraph however long it is, with its time and direction first, so
    // the cap of 1000 paragraphs keeps the last 1000 records.
    void longRecordsAreOneParagraphEach()
    {
        QByteArray bytes;
        for (int i = 0; i < 4096; ++i)
            bytes += char(i * 7);
        emit serial->serialRawData(SerialData(bytes, 0, QTime(1, 2, 3, 4)));
        QTextDocument *doc = view(0)->document();
        QTRY_COMPARE(doc->firstBlock().text(), QStringLiteral("01:02:03.004[接收]：") + bytesToHexText(bytes));
        QCOMPARE(doc->blockCount(), 1);

        for (int i = 1; i <= TrafficView::MaxParagraphs; ++i)
            emit serial->serialRawData(SerialData(bytes.left(200) + toBigEndian16(i), 0, QTime(1, 2, 3, 4)));
        QTRY_COMPARE(doc->lastBlock().text(),
                     QStringLiteral("01:02:03.004[接收]：") + bytesToHexText(bytes.left(200) + toBigEndian16(1000)));
        QCOMPARE(doc->blockCount(), TrafficView::MaxParagraphs);
        // The first record (4096 bytes) has gone whole; the second is now the oldest.
        QCOMPARE(doc->firstBlock().text(),
                 QStringLiteral("01:02:03.004[接收]：") + bytesToHexText(bytes.left(200) + toBigEndian16(1)));
    }

    // Every frame is a link to its own hex text, yet the frame view's document does not keep
    // a format for every frame it ever showed; links still lead to the right frame.
    void frameLinksKeepMemoryBounded()
    {
        QTextDocument *doc = view(1)->document();
        for (int round = 0; round < 10; ++round) {
            for (int i = 0; i < 1000; ++i)
                emit serial->serialFrameData(
                    SerialData(QByteArray::fromHex("7e") + toBigEndian32(round * 1000 + i), 0,
                               QTime(12, 0, 0, 0)));
            QTest::qWait(TrafficView::BatchIntervalMs * 2);
        }
        QTRY_COMPARE(doc->lastBlock().text(), QStringLiteral("12:00:00.000[接收]：7e 00 00 27 0f"));
        QCOMPARE(doc->blockCount(), 1000);
        QVERIFY2(doc->allFormats().size() < 2 * 1000 + 50,
                 qPrintable(QString::number(doc->allFormats().size())));

        const QTextBlock block = doc->lastBlock().previous();
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + block.text().indexOf(QLatin1String("7e")) + 2);
        QCOMPARE(cursor.charFormat().anchorHref(), QStringLiteral("7e 00 00 27 0e"));
        QSignalSpy parse(console.get(), &SerialWidget::frameParse);
        console->findChild<QTabWidget *>()->setCurrentIndex(1);
        QTRY_VERIFY(view(1)->isVisible());
        view(1)->verticalScrollBar()->setValue(view(1)->verticalScrollBar()->maximum());
        QTest::mouseClick(view(1)->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view(1)->cursorRect(cursor).center());
        QTRY_COMPARE(parse.count(), 1);
        QCOMPARE(parse.first().at(0).toString(), QStringLiteral("7e 00 00 27 0e"));
    }

    // The first failed write of the traffic log is reported once and switches logging off.
    void logWriteFailureSwitchesLoggingOff()
    {
        const QString path = dir->filePath(QStringLiteral("traffic.txt"));
        auto *saveLog = child<QCheckBox>("saveLog");
        ModalAnswer::answerFileDialog(path);
        saveLog->click();
        QTRY_VERIFY(QFile::exists(path));
        QTRY_VERIFY(saveLog->isChecked());
        // From here on the system refuses to let files grow, as on a full disk.
        rlimit old{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = old;
        none.rlim_cur = 0;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &none) == 0);
        QStringList messages;
        ModalAnswer::confirmMessageBox(&messages);
        pty->send(QByteArray::fromHex("aabb"));
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 15000);
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY2(messages.first().startsWith(
                     QStringLiteral("写入文件错误：写入\"%1\"错误：").arg(path)),
                 qPrintable(messages.first()));
        QVERIFY(!saveLog->isChecked());
        pty->send(QByteArray::fromHex("ccdd"));
        QTest::qWait(3500); // past the next flush: no second report
        QCOMPARE(messages.size(), 1);
        ModalAnswer::cancelPending();
    }

    void clearEmptiesBothViews()
    {
        QSignalSpy cleared(console.get(), &SerialWidget::clearButtonClicked);
        pty->send(ReplyFrame);
        QTRY_VERIFY(!view(1)->toPlainText().isEmpty());
        child<QPushButton>("serialClear")->click();
        QVERIFY(view(0)->toPlainText().isEmpty());
        QVERIFY(view(1)->toPlainText().isEmpty());
        QCOMPARE(cleared.count(), 1);
    }

    // The log switch: a file chosen in the save dialog gets one line per chunk of traffic
    // and holds every line once logging is switched off.
    void trafficLog()
    {
        const QString path = dir->filePath(QStringLiteral("traffic.txt"));
        auto *saveLog = child<QCheckBox>("saveLog");
        QString title;
        ModalAnswer::answerFileDialog(path, &title);
        saveLog->click();
        QTRY_COMPARE(title, QStringLiteral("保存文件"));
        QTRY_VERIFY(QFile::exists(path));
        QVERIFY(saveLog->isChecked());

        typeText(QStringLiteral("7e 00 01"));
        child<QPushButton>("serialSend")->click();
        QTRY_COMPARE(pty->received(), QByteArray::fromHex("7e0001"));
        pty->send(QByteArray::fromHex("aabb"));
        QTRY_VERIFY(view(0)->toPlainText().contains(QStringLiteral("[接收]：aa bb")));

        saveLog->click();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QFile file(path);
        QTRY_VERIFY(file.size() > 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(QRegularExpression(TimeTag + QStringLiteral("\\[发送\\]:7e 00 01$")).match(lines.at(0)).hasMatch());
        QVERIFY(QRegularExpression(TimeTag + QStringLiteral("\\[接收\\]:aa bb$")).match(lines.at(1)).hasMatch());

        // After switching off, traffic no longer reaches the file.
        pty->send(QByteArray::fromHex("cc"));
        QTRY_VERIFY(view(0)->toPlainText().contains(QStringLiteral("[接收]：cc")));
        QTest::qWait(100);
        QCOMPARE(QFileInfo(path).size(), file.size());
    }

    void trafficLogRefused_data()
    {
        QTest::addColumn<QString>("relative"); // empty: the dialog is cancelled
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("cancelled") << QString() << false;
        QTest::newRow("missing directory") << QStringLiteral("missing/traffic.txt") << true;
    }
    void trafficLogRefused()
    {
        QFETCH(QString, relative);
        QFETCH(bool, errorBox);
        const QString path = relative.isEmpty() ? QString() : dir->filePath(relative);
        auto *saveLog = child<QCheckBox>("saveLog");
        ModalAnswer::answerFileDialog(path);
        QStringList messages;
        if (errorBox)
            ModalAnswer::confirmMessageBox(&messages);
        saveLog->click();
        QTRY_VERIFY(!saveLog->isChecked());
        if (errorBox) {
            QTRY_COMPARE(messages.size(), 1);
            const QString prefix = QStringLiteral("打开文件错误：打开\"%1\"错误：").arg(path);
            QVERIFY2(messages.first().startsWith(prefix), qPrintable(messages.first()));
            QVERIFY(messages.first().size() > prefix.size());
            QVERIFY(!QFile::exists(path));
        }
        QTest::qWait(100);
        QVERIFY(messages.size() == (errorBox ? 1 : 0));
    }

    // The command help dialog is created once and its rows go straight to the port, without
    // touching the send box or the history.
    void commandHelp()
    {
        QTemporaryDir configure;
        const QString configDir = TestEnv::useEmptyConfigure(configure);
        QFile defaults(configDir + QStringLiteral("/cmdHelp.txt"));
        QVERIFY(defaults.open(QIODevice::WriteOnly));
        defaults.write(QStringLiteral("读取基本属性,7e 00 00 00 03 00 00 0f 00\n").toUtf8());
        defaults.close();

        typeText(QStringLiteral("11"));
        child<QPushButton>("serialCmdHelp")->click();
        auto *dlg = console->findChild<DlgCmdHelp *>();
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->isModal());
        auto *table = dlg->findChild<QTableView *>(QStringLiteral("tableView"));
        QTRY_COMPARE(table->model()->rowCount(), 1);
        table->indexWidget(table->model()->index(0, 2))->findChild<QPushButton *>()->click();
        QTRY_COMPARE(pty->received(), QByteArray::fromHex("7e0000000300000f0090"));
        QCOMPARE(sendBox()->text(), QStringLiteral("11"));
        QVERIFY(history().isEmpty());

        dlg->close();
        child<QPushButton>("serialCmdHelp")->click();
        QCOMPARE(console->findChildren<DlgCmdHelp *>().size(), 1);
        QVERIFY(dlg->isVisible());
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir configure;
    TestEnv::useEmptyConfigure(configure);
    Application app(argc, argv);
    TestSerialWidget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SerialWidget.moc"
