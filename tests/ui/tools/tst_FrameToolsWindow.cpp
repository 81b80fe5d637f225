// The frame tools inside the main window: opened from the tool bar and the menu, kept between
// showings, fed by the console's frame links, sending over a real line.
#include "Application.h"
#include "ByteHelpers.h"
#include "DlgFrameEdit.h"
#include "DlgFrameParse.h"
#include "HexTextEdit.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "PtyPair.h"
#include "SerialSettings.h"
#include "TestEnv.h"

#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

// Every test gets a fresh main window, while the serial port belongs to the application and is
// shared by all of them. Tests that need traffic call openPort, which joins the port to one end of
// a pseudo-terminal pair; the test then plays the module at the other end by sending and
// collecting raw bytes. The cleanup closes the port again, so no test inherits an open line. The
// helpers find widgets by object name or visible text and work them with mouse clicks.
class TestFrameToolsWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWidget> w;
    // Outlives the port: a line that hangs up under an open port is an error of its own.
    std::unique_ptr<PtyPair> line;

    MSerial *serial() const { return Application::instance()->serialPort(); }
    QToolButton *toolButton(const char *name) const
    {
        return w->findChild<QWidget *>(QStringLiteral("ToolBar"))->findChild<QToolButton *>(QLatin1String(name));
    }
    // Only menus that are direct children of the window are searched, and the text must match
    // exactly. The result is null when there is no such entry.
    QAction *toolsEntry(const QString &text) const
    {
        for (QMenu *menu : w->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
            for (QAction *action : menu->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    }
    // Clicks the dialog's own close button and waits until it is hidden. The dialog object must
    // survive this, because callers go on using the same pointer.
    static void closeByTitleBar(QWidget *dialog)
    {
        QTest::mouseClick(dialog->findChild<QToolButton *>(QStringLiteral("close")), Qt::LeftButton);
        QTRY_VERIFY(!dialog->isVisible());
    }
    static QString treeValue(DlgFrameParse *parser, const QString &name)
    {
        QAbstractItemModel *model = parser->findChild<QTreeView *>()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name)
                return model->index(row, 1).data().toString();
        }
        return QString();
    }
    // Tab 1 of the console holds the frame view; the cast gives null if another kind of widget
    // stands there.
    QTextBrowser *frameView() const
    {
        return qobject_cast<QTextBrowser *>(w->findChild<QTabWidget *>()->widget(1));
    }
    // Clicks the link of the frame view's last paragraph, as the operator does.
    void clickLastFrame()
    {
        // The view must be the visible tab before it is clicked, as the click is aimed at a place
        // on the screen.
        w->findChild<QTabWidget *>()->setCurrentIndex(1);
        QTextBrowser *view = frameView();
        QTRY_VERIFY(view->isVisible());
        const QTextBlock block = view->document()->lastBlock();
        QTextCursor cursor(block);
        // The full-width colon stands before the hex text. In "：7e 00", one step passes the colon
        // and two more pass "7e", so the cursor ends right behind the first byte.
        cursor.setPosition(block.position() + block.text().indexOf(QStringLiteral("：")) + 3);
        // The format of a cursor is that of the character before it, here the second hex digit.
        // This proves that the click will land on a link.
        QVERIFY(cursor.charFormat().isAnchor());
        view->ensureCursorVisible();
        // The viewport receives the mouse events of a text browser, and cursorRect gives its
        // result in viewport coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->cursorRect(cursor).center());
    }
    // Opens the facade on the line; the device list's read of the local module gets no answer
    // there, so its dialog is closed as an operator would.
    void openPort()
    {
        // A new pair for each opening. A skip or a failed check in here leaves only this helper,
        // not the test that called it, which is why callers look at the outcome before going on.
        line.reset(new PtyPair);
        if (!line->start())
            QSKIP("socat could not make a pseudo-terminal pair");
        QVERIFY(line->openPeer());
        // The spy must exist before the port is opened, or the signal could be over before the
        // wait begins.
        QSignalSpy opened(serial(), &MSerial::serialOpen);
        SerialSettings settings;
        settings.portName = line->portA();
        // Registered ahead of the opening, so that the answer is ready whenever the dialog comes
        // up.
        ModalAnswer::next([](QWidget *dialog) { dialog->close(); });
        serial()->open(settings);
        QVERIFY(opened.wait(5000));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Waits for the 10 bytes of the window's own read request and drops them, so that later
        // checks see only what the test itself caused.
        QVERIFY(line->waitReceived(10));
        line->clearReceived();
    }
    void closePort()
    {
        serial()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), 5000);
    }

private slots:
    void init()
    {
        w.reset(new MainWidget(serial()));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // The order matters. Pending dialog answers go first so that none fires in the next test, then
    // the window that uses the port, then the port, and the line last.
    void cleanup()
    {
        ModalAnswer::cancelPending();
        w.reset();
        closePort();
        line.reset();
    }

    void toolsAreOffered()
    {
        QVERIFY(toolButton("frameEditor")->isVisible());
        QVERIFY(toolButton("frameAnalyzer")->isVisible());
        QVERIFY(toolsEntry(QStringLiteral("帧编辑器"))->isVisible());
        QVERIFY(toolsEntry(QStringLiteral("帧解析器"))->isVisible());
        // Neither dialog exists until it is first asked for; the next tests rely on this when they
        // count instances.
        QVERIFY(w->findChildren<DlgFrameEdit *>().isEmpty());
        QVERIFY(w->findChildren<DlgFrameParse *>().isEmpty());
    }

    // One editor, made on the first click, not modal, keeping its fields when shown again.
    void editorIsKept()
    {
        QTest::mouseClick(toolButton("frameEditor"), Qt::LeftButton);
        auto *editor = w->findChild<DlgFrameEdit *>();
        QVERIFY(editor);
        // Typing goes to the focus widget, so the editor has to hold the focus first.
        QTRY_COMPARE(QGuiApplication::focusWindow(), editor->windowHandle());
        QVERIFY(!editor->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(editor->parentWidget(), w.get());
        auto *cmd = editor->findChild<QSpinBox *>(QStringLiteral("cmd"));
        QTest::mouseClick(cmd->findChild<QLineEdit *>(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0f"));
        QCOMPARE(cmd->value(), 0x0F);

        // Closes and reopens twice, once through the tool bar and once through the menu, so both
        // ways must lead to the same instance. The old pointer and the count of 1 prove that
        // together.
        closeByTitleBar(editor);
        QTest::mouseClick(toolButton("frameEditor"), Qt::LeftButton);
        QTRY_VERIFY(editor->isVisible());
        closeByTitleBar(editor);
        toolsEntry(QStringLiteral("帧编辑器"))->trigger();
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(w->findChildren<DlgFrameEdit *>().size(), 1);
        QCOMPARE(cmd->value(), 0x0F);
        QCOMPARE(editor->findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText(),
                 QStringLiteral("7e 00 00 00 03 00 00 0f 00 90"));
    }

    void parserIsKept()
    {
        toolsEntry(QStringLiteral("帧解析器"))->trigger();
        auto *parser = w->findChild<DlgFrameParse *>();
        QVERIFY(parser);
        QTRY_VERIFY(parser->isVisible());
        QVERIFY(!parser->isModal());
        // Gives the parser a content that can be recognised after it has been hidden and shown
        // again.
        parser->setHexText(QStringLiteral("7e 00 00 00 03 00 00 0f 00 90"));
        closeByTitleBar(parser);
        QTest::mouseClick(toolButton("frameAnalyzer"), Qt::LeftButton);
        QTRY_VERIFY(parser->isVisible());
        QCOMPARE(w->findChildren<DlgFrameParse *>().size(), 1);
        QCOMPARE(parser->findChild<HexTextEdit *>()->toPlainText(), QStringLiteral("7e 00 00 00 03 00 00 0f 00 90"));
        // The expected value is the bare code, with no command name beside it.
        QCOMPARE(treeValue(parser, QStringLiteral("命令码")), QStringLiteral("0f"));
    }

    // A frame clicked in the console opens the parser with that frame decoded; a later one
    // brings the hidden parser back with the new frame.
    void consoleFrameOpensParser()
    {
        openPort();
        // A failed check in openPort shows up as a failed test, but a skip does not. The closed
        // peer covers that second case.
        if (QTest::currentTestFailed() || !line->peer().isOpen())
            return;

        // A normal response to 0x0f from address 12 34 with RSSI c4.
        const QByteArray head = QByteArray::fromHex("7e0001021234000300040f01c4");
        // Appends the checksum, the low byte of the sum. Here the bytes add up to 1a2, so a2 is
        // sent; without the mask the sum would not fit into one byte.
        const QByteArray reply = head + char(byteSum(head) & 0xFF);
        line->send(reply);
        QTRY_VERIFY(frameView()->toPlainText().endsWith(bytesToHexText(reply)));
        // Receiving a frame alone must not open the parser; only the click does.
        QVERIFY(w->findChildren<DlgFrameParse *>().isEmpty());
        clickLastFrame();

        DlgFrameParse *parser = nullptr;
        QTRY_VERIFY(parser = w->findChild<DlgFrameParse *>());
        QTRY_VERIFY(parser->isVisible());
        QCOMPARE(parser->findChild<HexTextEdit *>()->toPlainText(), bytesToHexText(reply));
        QCOMPARE(treeValue(parser, QStringLiteral("短地址")), QStringLiteral("12 34"));
        QCOMPARE(treeValue(parser, QStringLiteral("帧类型")), QStringLiteral("01（正常应答）"));
        // The byte is read as a signed number: c4 is 196, and 196 - 256 = -60.
        QCOMPARE(treeValue(parser, QStringLiteral("上行信号强度（RSSI）")), QStringLiteral("c4（-60dBm）"));

        closeByTitleBar(parser);
        // An exception reply to 0x0f with error code 05.
        const QByteArray error = QByteArray::fromHex("7e0000000400080f0500");
        // The sum is 9e, which already fits into one byte.
        const QByteArray errorReply = error + char(byteSum(error) & 0xFF);
        line->send(errorReply);
        QTRY_VERIFY(frameView()->toPlainText().endsWith(bytesToHexText(errorReply)));
        clickLastFrame();
        QTRY_VERIFY(parser->isVisible());
        QCOMPARE(w->findChildren<DlgFrameParse *>().size(), 1);
        QCOMPARE(parser->findChild<HexTextEdit *>()->toPlainText(), bytesToHexText(errorReply));
        QCOMPARE(treeValue(parser, QStringLiteral("帧类型")), QStringLiteral("02（异常应答）"));
        // Only the code and the opening bracket are compared, which leaves the wording of the
        // error text free.
        QVERIFY(treeValue(parser, QStringLiteral("数据")).startsWith(QStringLiteral("05（")));
    }

    // The editor's frame goes out unchanged as raw bytes; with the port closed nothing goes
    // out and the operator is told.
    void editorSendsRawBytes()
    {
        openPort();
        if (QTest::currentTestFailed() || !line->peer().isOpen())
            return;

        QTest::mouseClick(toolButton("frameEditor"), Qt::LeftButton);
        auto *editor = w->findChild<DlgFrameEdit *>();
        QTRY_VERIFY(editor->isVisible());
        auto *send = editor->findChild<QPushButton *>(QStringLiteral("send"));
        QTest::mouseClick(send, Qt::LeftButton);
        // The frame of an untouched editor, with command 00. Its checksum is 7e + 03 = 81.
        const QByteArray frame = QByteArray::fromHex("7e000000030000000081");
        QVERIFY(line->waitReceived(frame.size()));
        QCOMPARE(line->received(), frame);

        closePort();
        line->clearReceived();
        ModalAnswer::MessageBoxSeen seen;
        // Armed before the click, because a modal message box may hold up the click until it is
        // answered.
        ModalAnswer::answerMessageBox(&seen);
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("串口错误:串口没打开!"));
        // That nothing was sent cannot be polled for, so the test gives stray bytes a fixed time
        // to arrive before it looks.
        QTest::qWait(200);
        QVERIFY(line->received().isEmpty());
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestFrameToolsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_FrameToolsWindow.moc"
