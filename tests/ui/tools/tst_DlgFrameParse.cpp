// The frame parser as the operator uses it: hex typed or pasted, decoded into the tree or
// reported in red, values opened for copying.
#include "Application.h"
#include "ByteHelpers.h"
#include "DlgFrameParse.h"
#include "HexTextEdit.h"
#include "ModalAnswer.h"
#include "TestEnv.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
// A frame without data: length 00 03, command 0f, and the checksum 7e + 03 + 0f = 90. The reply
// below has the length 00 05 for its two data bytes, and its sum of 120 in hex leaves 20 as
// checksum.
const QString ReadBasic = QStringLiteral("7e 00 00 00 03 00 00 0f 00 90");
// Normal response to 0x0f carrying data 41 42, sequence number 7.
const QString ReplyWithData = QStringLiteral("7e 00 00 00 05 07 04 0f 41 42 00 20");
}

// Input goes in through the editor by click and keys, or through setHexText(). The results are
// read back from the byte count, the error label and the tree's model. Keys go to the focused
// widget, so clickEditor() or paste() has to come before type() and key().
class TestDlgFrameParse : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<DlgFrameParse> dlg;

    HexTextEdit *editor() const { return dlg->findChild<HexTextEdit *>(QStringLiteral("hexTextEdit")); }
    QTreeView *tree() const { return dlg->findChild<QTreeView *>(QStringLiteral("treeView")); }
    QString errorText() const { return dlg->findChild<QLabel *>(QStringLiteral("labelErrorcode"))->text(); }
    QString byteCount() const { return dlg->findChild<QLabel *>(QStringLiteral("byteCount"))->text(); }
    int rowCount() const { return tree()->model()->rowCount(); }

    // The value cell of the row named name (invalid when there is none).
    QModelIndex valueCell(const QString &name) const
    {
        // Column 0 of the model holds the names and column 1 the values. The name has to match in
        // full.
        QAbstractItemModel *model = tree()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name)
                return model->index(row, 1);
        }
        return QModelIndex();
    }
    // An invalid index yields an empty string, so a missing row fails a comparison with the
    // expected text and does not crash.
    QString value(const QString &name) const { return valueCell(name).data().toString(); }

    // What the mouse sends for a double click: press, release, double click, release.
    void doubleClick(const QModelIndex &cell)
    {
        // visualRect() is in viewport coordinates, so the events go to the viewport and not to the
        // tree view itself.
        const QPoint at = tree()->visualRect(cell).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Counts digits in either case and skips everything else, so a text can be compared with its
    // regrouped form, in which only the spaces differ.
    static int hexDigits(const QString &text)
    {
        return int(std::count_if(text.cbegin(), text.cend(), [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        }));
    }
    void clickEditor()
    {
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton);
        // The click may take a moment to move the focus. Keys sent before that would reach another
        // widget.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor()));
    }
    void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
    }
    // As an operator pastes: the clipboard holds the text, Ctrl+V puts it in.
    void paste(const QString &text)
    {
        // Everything is selected before Ctrl+V, so the paste replaces the old text. When the paste
        // is refused, that old text must stay.
        clickEditor();
        key(Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(text);
        key(Qt::Key_V, Qt::ControlModifier);
    }

private slots:
    void init()
    {
        // The core outlives the dialogs, so a model set by a test that failed halfway would still
        // be there and would add a name to the command value. It is cleared before the new dialog
        // is built.
        Application::instance()->core()->setMessageModel(QVariant());
        dlg.reset(new DlgFrameParse);
        dlg->show();
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    }
    void cleanup() { dlg.reset(); }

    void initialState()
    {
        QCOMPARE(dlg->title(), QStringLiteral("帧解析器"));
        QCOMPARE(dlg->size(), QSize(500, 600));
        QVERIFY(!dlg->isModal());
        QCOMPARE(byteCount(), QStringLiteral("0bytes"));
        QVERIFY(errorText().isEmpty());
        QCOMPARE(rowCount(), 0);
        QVERIFY(tree()->isHeaderHidden());
    }

    void typedHexIsSpaced()
    {
        clickEditor();
        // The dash is dropped and the upper case is kept. Three bytes begin like a frame but do
        // not complete one, hence the error text.
        type(QStringLiteral("7E-00 01"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("7E 00 01"));
        QCOMPARE(byteCount(), QStringLiteral("3bytes"));
        QCOMPARE(errorText(), QStringLiteral("帧不完整"));
    }

    // Typing inside the text keeps the cursor after what was typed, across the regrouping.
    void cursorStaysWithTyping()
    {
        clickEditor();
        type(QStringLiteral("aabb"));
        // Home and two steps right put the cursor behind "aa", in front of the space. After "cd"
        // has gone in there, position 5 is right behind the d: two digits, one space, two digits.
        key(Qt::Key_Home);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        type(QStringLiteral("cd"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("aa cd bb"));
        QCOMPARE(editor()->textCursor().position(), 5);
    }

    void undoKeyDoesNothing()
    {
        clickEditor();
        type(QStringLiteral("1234"));
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("12 34"));
    }

    void pasted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("refused"); // a message says why, the editor keeps its text

        // Line breaks and tabs act as separators and the text ends up on one line. A frame without
        // data fills 11 rows of the tree; one with data has 12.
        QTest::newRow("frame over several lines")
            << "7e 00 00\n00 03 00\r\n00 0f\t00 90\n" << ReadBasic << "10bytes" << "" << 11 << false;
        QTest::newRow("0x prefixes and commas")
            << "0x7E,0x00,0x00,0x00,0x03,0x00,0x00,0x0F,0x00,0x90" << "7e 00 00 00 03 00 00 0f 00 90" << "10bytes"
            << "" << 11 << false;
        QTest::newRow("one-digit bytes") << "7e 0 0 0 3 0 0 f 0 90" << "7e 00 00 00 03 00 00 0f 00 90" << "10bytes"
                                         << "" << 11 << false;
        // A console line's time is no hex: nothing of it is taken.
        QTest::newRow("console line with its time")
            << "12:01:02.003[接收]：" + ReplyWithData << "" << "0bytes" << "" << 0 << true;
        QTest::newRow("words among the bytes") << "hello zz 7e 00 01 ff" << "" << "0bytes" << "" << 0 << true;
        // The right checksum would be 90. With 91 the bytes stay in the editor and are counted,
        // but no row is shown.
        QTest::newRow("bad checksum") << "7e0000000300000f0091" << "7e 00 00 00 03 00 00 0f 00 91" << "10bytes"
                                      << "校验错误" << 0 << false;
        QTest::newRow("no header") << "01 02 03" << "01 02 03" << "3bytes" << "帧头错误" << 0 << false;
        // Only the checksum byte is left off, so this is the longest piece of the frame that still
        // counts as incomplete.
        QTest::newRow("cut short") << "7e 00 00 00 03 00 00 0f 00" << "7e 00 00 00 03 00 00 0f 00" << "9bytes"
                                   << "帧不完整" << 0 << false;
        // Separators alone hold no byte, yet they are not refused: the editor stays empty and
        // neither an error nor a message appears.
        QTest::newRow("only separators") << " -,:\n\t\r\n  " << "" << "0bytes" << "" << 0 << false;
        // The first frame is decoded and shown. The error label then reports the 20 - 10 = 10
        // bytes behind it, so an error text and a filled tree can occur together.
        QTest::newRow("two frames") << ReadBasic + QLatin1Char(' ') + ReadBasic << ReadBasic + QLatin1Char(' ') + ReadBasic
                                    << "20bytes" << "第一帧后还有10字节" << 11 << false;
        QTest::newRow("a frame and a stray byte") << ReadBasic + QStringLiteral(" 7e") << ReadBasic + QStringLiteral(" 7e")
                                                  << "11bytes" << "第一帧后还有1字节" << 11 << false;
    }
    void pasted()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, count);
        QFETCH(QString, error);
        QFETCH(int, rows);
        QFETCH(bool, refused);
        QStringList messages;
        // Armed only for the refused rows and before the paste, as the message box would otherwise
        // wait for an answer inside the key press.
        if (refused)
            ModalAnswer::confirmMessageBox(&messages);
        paste(text);
        QTRY_COMPARE(messages.size(), refused ? 1 : 0);
        if (refused)
            QVERIFY(messages.first().startsWith(QStringLiteral("无法粘贴")));
        QCOMPARE(editor()->toPlainText(), shown);
        QCOMPARE(byteCount(), count);
        QCOMPARE(errorText(), error);
        QCOMPARE(rowCount(), rows);
        // One block means that no line break of the pasted text got into the document.
        QCOMPARE(editor()->document()->blockCount(), 1);
    }

    // Clearing the input keeps the last decoded frame on view.
    void clearingKeepsLastFrame()
    {
        paste(ReplyWithData);
        QCOMPARE(rowCount(), 12);
        // Input that is present but incomplete empties the tree. This sets it apart from the
        // cleared editor further down, which leaves the 11 rows of the last frame.
        paste(QStringLiteral("7e 01"));
        QCOMPARE(errorText(), QStringLiteral("帧不完整"));
        QCOMPARE(rowCount(), 0);
        paste(ReadBasic);
        QCOMPARE(rowCount(), 11);
        clickEditor();
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        QVERIFY(editor()->toPlainText().isEmpty());
        QCOMPARE(byteCount(), QStringLiteral("0bytes"));
        QVERIFY(errorText().isEmpty());
        QCOMPARE(rowCount(), 11);
        QCOMPARE(value(QStringLiteral("命令码")), QStringLiteral("0f"));
    }

    // Whatever is pasted (binary, huge), the window still answers: hex is taken whole, anything
    // else refused whole.
    void anyPasteIsSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QString binary;
        // The loop starts at the null character and takes in control characters and digits too,
        // 12288 characters in all. The hex digits among them must not get through on their own.
        for (int c = 0; c < 0x3000; ++c)
            binary += QChar(c);
        QString random;
        // The fixed seed gives the same characters on each run, so a failure can be repeated.
        // bounded(1, 0x7F) leaves out its upper end and yields 1 to 0x7E.
        QRandomGenerator generator(11);
        for (int i = 0; i < 100000; ++i)
            random += QChar(ushort(generator.bounded(1, 0x7F)));
        QString hex;
        for (int i = 0; i < 100000; ++i)
            hex += QLatin1Char("0123456789abcdef"[generator.bounded(16)]);
        // The longest frame the length field allows: 65532 data bytes.
        QByteArray largest = QByteArray::fromHex("7e000000ffff000001") + QByteArray(65532, '\x5a') + '\0';
        // The sum is taken before the byte is appended, so the checksum covers everything in front
        // of it and not itself.
        largest += char(byteSum(largest) & 0xFF);
        QTest::newRow("every character up to 0x3000") << binary << true;
        QTest::newRow("largest frame") << bytesToHexText(largest) << false;
        QTest::newRow("100000 random characters") << random << true;
        QTest::newRow("100000 hex digits") << hex << false;
    }
    void anyPasteIsSafe()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QStringList messages;
        if (refused)
            ModalAnswer::confirmMessageBox(&messages);
        paste(text);
        QTRY_COMPARE(messages.size(), refused ? 1 : 0);
        if (refused) {
            // The offscreen platform does not hand activation back when the box closes.
            QTRY_VERIFY(!QApplication::activeModalWidget());
            dlg->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
            clickEditor();
        }
        const QString shown = editor()->toPlainText();
        // A refused text must leave nothing, however many hex digits it holds. An accepted one
        // must keep each of its digits.
        const int digits = refused ? 0 : hexDigits(text);
        QCOMPARE(hexDigits(shown), digits);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-fA-F ]*$")).match(shown).hasMatch());
        // Rounds up, so that a last lone digit counts as a byte: 100000 digits give 50000, 3 would
        // give 2, and a refused paste gives 0.
        QCOMPARE(byteCount(), QStringLiteral("%1bytes").arg((digits + 1) / 2));
        // Drawing a cell of the longest data must not stall either.
        dlg->grab();
        // The editor keeps taking keys afterwards.
        key(Qt::Key_End, Qt::ControlModifier);
        type(QStringLiteral("7"));
        QVERIFY(editor()->toPlainText().endsWith(QLatin1Char('7')));
    }

    void setHexTextDecodes()
    {
        // Filling the editor from code needs no focus and decodes at once, so the values can be
        // read without a wait.
        dlg->setHexText(ReplyWithData);
        QCOMPARE(editor()->toPlainText(), ReplyWithData);
        QCOMPARE(byteCount(), QStringLiteral("12bytes"));
        QCOMPARE(value(QStringLiteral("帧序号")), QStringLiteral("07（7）"));
        QCOMPARE(value(QStringLiteral("数据")), QStringLiteral("41 42"));
        QCOMPARE(value(QStringLiteral("校验")), QStringLiteral("20"));
    }

    // The command is named from the message model's table; showing again re-decodes, so a
    // model read in the meantime names it.
    void commandNamedByCurrentModel()
    {
        dlg->setHexText(ReadBasic);
        QCOMPARE(value(QStringLiteral("命令码")), QStringLiteral("0f"));
        // Closing only hides the dialog: the same object is shown again below. The text is not set
        // again, so the new name can only come from decoding on show.
        dlg->close();
        Application::instance()->core()->setMessageModel(Application::productFromName("HR17"));
        dlg->show();
        QCOMPARE(value(QStringLiteral("命令码")), QStringLiteral("0f（读取基本属性）"));
        // Puts back the state without a model. init() does the same, which covers a run that fails
        // before it gets here.
        Application::instance()->core()->setMessageModel(QVariant());
    }

    // A value opens read-only for copying; nothing typed reaches the tree.
    void valuesOpenReadOnly()
    {
        dlg->setHexText(ReplyWithData);
        const QModelIndex seq = valueCell(QStringLiteral("帧序号"));
        doubleClick(seq);
        QLineEdit *field = nullptr;
        // The single = is meant: each retry assigns the focused widget, and the cast stays null
        // until the opened line edit has the focus.
        QTRY_VERIFY(field = qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->text(), QStringLiteral("07（7）"));
        // The field opens inside the cell, moved 3 pixels right and down from its corner.
        QCOMPARE(field->pos(), tree()->visualRect(seq).topLeft() + QPoint(3, 3));
        // These keys go to the opened field, which has the focus. The tree must show the old value
        // after Return.
        type(QStringLiteral("99"));
        key(Qt::Key_Return);
        QCOMPARE(value(QStringLiteral("帧序号")), QStringLiteral("07（7）"));

        const QModelIndex data = valueCell(QStringLiteral("数据"));
        doubleClick(data);
        QTextBrowser *browser = nullptr;
        // Data opens in a text browser instead of a line edit. It is looked for among the
        // viewport's children, as the focus says nothing certain about it.
        QTRY_VERIFY(browser = tree()->viewport()->findChild<QTextBrowser *>());
        QCOMPARE(browser->toPlainText(), QStringLiteral("41 42"));

        const QModelIndex name = valueCell(QStringLiteral("帧序号")).siblingAtColumn(0);
        doubleClick(name);
        // The name column opens nothing; the editors opened before are gone.
        QTRY_COMPARE(tree()->viewport()->findChildren<QLineEdit *>().size(), 0);
        QTRY_COMPARE(tree()->viewport()->findChildren<QTextBrowser *>().size(), 0);
    }
};

// Written out because the dialog needs an Application object, where QTEST_MAIN would create a
// QApplication. The configuration directory is prepared before the Application is constructed.
// Locals are destroyed in reverse order, so the temporary directory outlives the application that
// may use it.
int main(int argc, char *argv[])
{
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    TestDlgFrameParse test;
    // The result is the number of failed tests, so the process ends with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DlgFrameParse.moc"
