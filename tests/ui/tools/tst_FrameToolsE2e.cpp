// The frame tools against the module simulator: a frame composed in the editor reaches the
// module, its reply shows in the console, and clicking that reply decodes it in the parser.
#include "Application.h"
#include "ByteHelpers.h"
#include "DeviceListWidget.h"
#include "DialogAnswerer.h"
#include "DlgFrameEdit.h"
#include "DlgFrameParse.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "SerialSettings.h"
#include "SimProcess.h"
#include "TestEnv.h"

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

namespace {
// Upper limit for one exchange with the simulator, in milliseconds. The waits that use it poll and
// go on as soon as their condition holds, so a large value costs time only when a test fails.
constexpr int ExchangeWaitMs = 5000;
}

// One test follows a single request through the whole chain. Each stage waits for the visible
// effect of the one before it: port open, local device listed, editor focused, reply signalled,
// reply printed, parser shown. The reply caught from the port's signal is the reference for what
// the console and the parser must show later, so no reply bytes are fixed in the test.
class TestFrameToolsE2e : public QObject
{
    Q_OBJECT
private:
    MSerial *serial() const { return Application::instance()->serialPort(); }

    // Looks up a value by its label: column 0 holds the names, column 1 the values. Only top-level
    // rows are searched, and the first match wins. A name that is not there gives an empty string,
    // so a comparison with real text fails instead of crashing.
    static QString treeValue(DlgFrameParse *parser, const QString &name)
    {
        QAbstractItemModel *model = parser->findChild<QTreeView *>()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name)
                return model->index(row, 1).data().toString();
        }
        return QString();
    }

private slots:
    void composedFrameIsAnswered()
    {
        SimProcess sim;
        QVERIFY2(sim.start({QStringLiteral("--model"), QStringLiteral("HR17")}), qPrintable(sim.errorText()));
        DialogAnswerer answerer;
        MainWidget w(serial());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Opening the port reads the local module, whose model (HR17) then names the commands.
        SerialSettings settings;
        settings.portName = sim.portPath();
        serial()->open(settings);
        QTRY_VERIFY_WITH_TIMEOUT(w.findChild<DeviceListWidget *>()->hasLocalDevice(), ExchangeWaitMs);

        QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("ToolBar"))
                              ->findChild<QToolButton *>(QStringLiteral("frameEditor")),
                          Qt::LeftButton);
        auto *editor = w.findChild<DlgFrameEdit *>();
        QVERIFY(editor);
        // The keys below go to whichever widget has the focus, so the editor must be the focused
        // window before any are typed.
        QTRY_COMPARE(QGuiApplication::focusWindow(), editor->windowHandle());
        auto *cmd = editor->findChild<QSpinBox *>(QStringLiteral("cmd"));
        QTest::mouseClick(cmd->findChild<QLineEdit *>(), Qt::LeftButton);
        // Selects the old value so that the typed digits replace it instead of being added to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0f"));
        // The last byte is the low byte of the sum of all bytes before it, the leading 7e
        // included: 7e + 03 + 0f = 90.
        const QString request = QStringLiteral("7e 00 00 00 03 00 00 0f 00 90");
        QCOMPARE(editor->findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText(), request);

        // Set up before the click, so that a fast reply cannot be missed.
        QSignalSpy frames(serial(), &MSerial::serialFrame);
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("send")), Qt::LeftButton);
        FrameProtocol reply;
        // The search is repeated until it succeeds. It copies each report into the outer variable
        // and stops at the first match, so afterwards that variable holds the matching reply and
        // not some later frame.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(frames.cbegin(), frames.cend(), [&reply](const QList<QVariant> &report) {
            reply = report.at(0).value<FrameProtocol>();
            return reply.cmd == 0x0F && reply.kind() == FrameProtocol::KindNormalResponse;
        }), ExchangeWaitMs);
        const QString replyHex = bytesToHexText(reply.toByteArray());

        // Both views of the console carry the request and the module's answer.
        auto *tabs = w.findChild<QTabWidget *>();
        auto *rawView = qobject_cast<QTextBrowser *>(tabs->widget(0));
        auto *frameView = qobject_cast<QTextBrowser *>(tabs->widget(1));
        QTRY_VERIFY(rawView->toPlainText().contains(QStringLiteral("[发送]：") + request));
        QTRY_VERIFY(frameView->toPlainText().contains(QStringLiteral("[接收]：") + replyHex));
        // Asks only for a received entry that begins with 7e, not for the whole reply within one
        // entry.
        QVERIFY(rawView->toPlainText().contains(QStringLiteral("[接收]：7e")));

        // Clicking the answer in the frame view decodes it, named by the model's table.
        tabs->setCurrentIndex(1);
        QTRY_VERIFY(frameView->isVisible());
        // Searches backwards from the end, since other paragraphs may follow the reply. Stepping
        // past the first paragraph gives an invalid block, which ends the loop and fails the check
        // below.
        QTextBlock block = frameView->document()->lastBlock();
        while (block.isValid() && !block.text().endsWith(replyHex))
            block = block.previous();
        QVERIFY(block.isValid());
        QTextCursor cursor(block);
        // Cursor positions count from the start of the document, so the block's own position is
        // added. The extra 2 puts the cursor behind the first hex pair, inside the frame's text.
        cursor.setPosition(block.position() + block.text().indexOf(replyHex) + 2);
        frameView->setTextCursor(cursor);
        frameView->ensureCursorVisible();
        QTest::mouseClick(frameView->viewport(), Qt::LeftButton, Qt::NoModifier, frameView->cursorRect(cursor).center());

        DlgFrameParse *parser = nullptr;
        QTRY_VERIFY(parser = w.findChild<DlgFrameParse *>());
        QTRY_VERIFY(parser->isVisible());
        QCOMPARE(treeValue(parser, QStringLiteral("帧类型")), QStringLiteral("01（正常应答）"));
        QCOMPARE(treeValue(parser, QStringLiteral("命令码")), QStringLiteral("0f（读取基本属性）"));
        QCOMPARE(treeValue(parser, QStringLiteral("数据")), bytesToHexText(reply.data));
        // The checksum is the final byte, hence the last two hex digits of the reply.
        QCOMPARE(treeValue(parser, QStringLiteral("校验")), replyHex.right(2));

        // The port is closed before the simulator stops, so the line does not vanish under an open
        // port.
        serial()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!serial()->isOpen(), ExchangeWaitMs);
        sim.stop();
    }
};

int main(int argc, char *argv[])
{
    // The configuration copy must be in place before the application is built. Being declared
    // first, the directory also outlives it.
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestFrameToolsE2e test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_FrameToolsE2e.moc"
