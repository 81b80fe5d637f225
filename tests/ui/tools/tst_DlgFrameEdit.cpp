// The frame editor as the operator uses it: fields chosen and typed, the encoded frame shown
// as they change, the address checked, the frame sent.
#include "DlgFrameEdit.h"
#include "ExComboBox.h"
#include "HexTextEdit.h"
#include "ModalAnswer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {
// The frame a fresh dialog shows: 7e, two zero bytes for 单播 and no address, the length 00 03, one
// byte each for sequence, type and command, a zero, and the checksum. The checksum is the low byte
// of the sum of everything in front of it, here 7e + 03 = 81.
const QString InitialFrame = QStringLiteral("7e 00 00 00 03 00 00 00 00 81");
// Compared as a whole string with the address field's style sheet, so the dialog has to set
// exactly this text.
const QString RedBorder = QStringLiteral("QLineEdit{border:1px solid red;}");
}

// Each test works on its own dialog from init() through mouse and key events. The helpers send
// keys to whichever widget has the focus, so the window must be active and a field clicked before
// anything is typed. A failed check inside a helper leaves only that helper: the test function
// runs on, though it already counts as failed.
class TestDlgFrameEdit : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<DlgFrameEdit> dlg;

    // Finds a widget by type and object name. A miss ends the whole program through qFatal,
    // because the callers use the result at once and could not go on with a null pointer.
    template <class T>
    T *child(const char *name) const
    {
        T *widget = dlg->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s in the frame editor", name);
        return widget;
    }
    QString frameView() const { return child<QTextBrowser>("textBrowser")->toPlainText(); }
    QString label(const char *name) const { return child<QLabel>(name)->text(); }
    QLineEdit *addr() const { return child<QLineEdit>("addr"); }

    static void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void selectAll() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier); }

    // Picks an entry as a person does: open the list with a click, arrow to it, Return.
    void choose(const char *name, int index)
    {
        auto *box = child<ExComboBox>(name);
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->view()->isVisible());
        // The arrow keys start from the entry that is current now: going from 0 to 2 sends Down
        // twice, from 2 to 0 sends Up twice, and an index that is already current sends Return
        // alone.
        const int from = box->currentIndex();
        for (int i = from; i < index; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        for (int i = from; i > index; --i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(box->currentIndex(), index);
        // The offscreen platform does not hand activation back when a popup closes.
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    }
    // Clicks into a text field (a spin box's too) and replaces what it holds.
    void retype(QWidget *field, const QString &text)
    {
        // The click has to land on the inner widget: the line edit of a spin box, the viewport of
        // a plain text edit. The focus is still checked on the outer field, which is the one that
        // holds it.
        QWidget *target = field;
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
            target = spin->findChild<QLineEdit *>();
        else if (auto *edit = qobject_cast<QPlainTextEdit *>(field))
            target = edit->viewport();
        QTest::mouseClick(target, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        selectAll();
        // Typing an empty text sends no key at all and would leave the selected contents in place,
        // so emptying a field takes the Delete key.
        if (text.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        else
            type(text);
    }

    // As an operator pastes: a click into the field, everything selected, Ctrl+V.
    void pasteInto(QWidget *field, const QString &text)
    {
        auto *edit = qobject_cast<QPlainTextEdit *>(field);
        QTest::mouseClick(edit ? edit->viewport() : field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        selectAll();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // text or colours left by another. Without an active window QApplication::focusWidget() would
    // be null and the helpers would have nowhere to send keys.
    void init()
    {
        dlg.reset(new DlgFrameEdit);
        dlg->show();
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    }
    void cleanup() { dlg.reset(); }

    void initialFrame()
    {
        QCOMPARE(dlg->title(), QStringLiteral("帧编辑器"));
        QCOMPARE(dlg->size(), QSize(500, 600));
        QVERIFY(!dlg->isModal());
        QCOMPARE(child<ExComboBox>("comtype")->currentText(), QStringLiteral("单播"));
        QCOMPARE(child<ExComboBox>("frameType")->count(), 4);
        QCOMPARE(addr()->placeholderText(), QStringLiteral("ff ff"));
        // The command field shows and takes hex, which is why composed() can type 20 and expect
        // the byte 20. The sequence field is decimal: 18 there becomes the byte 12.
        QCOMPARE(child<QSpinBox>("cmd")->text(), QStringLiteral("0x0"));
        QCOMPARE(frameView(), InitialFrame);
        QCOMPARE(label("frameCount"), QStringLiteral("10bytes"));
        QCOMPARE(label("dataCount"), QStringLiteral("0bytes"));
        QVERIFY(child<QPushButton>("send")->isEnabled());
    }

    // An empty address, seq, cmd or data means that the field is left untouched. An address adds
    // 01, its byte count and its bytes to the frame. The length field covers sequence, type,
    // command and data, but not the address.
    void composed_data()
    {
        QTest::addColumn<int>("comtype");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("seq");
        QTest::addColumn<int>("frameType");
        QTest::addColumn<int>("readwrite");
        QTest::addColumn<int>("saveEnable");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("dataCount");

        QTest::newRow("short address ff ff") << 0 << "ffff" << "" << 0 << 0 << 0 << "" << ""
                                             << "7e 00 01 02 ff ff 00 03 00 00 00 00 82" << "0bytes";
        // The type byte packs three choices: entry 2 of the frame type, shifted left by two, gives
        // 08, and write and save add 03, together 0b. The checksum is 7e + 03 + 0b = 8c.
        QTest::newRow("exception reply, save, write: type 0b")
            << 0 << "" << "" << 2 << 1 << 1 << "" << "" << "7e 00 00 00 03 00 0b 00 00 8c" << "0bytes";
        // Three data bytes raise the length from 3 to 6. They stand between the command and the
        // zero in front of the checksum.
        QTest::newRow("data 01 02 03") << 0 << "" << "" << 0 << 0 << 0 << "" << "010203"
                                       << "7e 00 00 00 06 00 00 00 01 02 03 00 8a" << "3bytes";
        // The sum of this frame is 299 in hex, and only the low byte 99 is kept.
        QTest::newRow("multicast to a long address, seq 18, cmd 20")
            << 1 << "0011223344556677" << "18" << 0 << 0 << 0 << "20" << ""
            << "7e 01 01 08 00 11 22 33 44 55 66 77 00 03 12 00 20 00 99" << "0bytes";
        // Frame type 3 gives 3 << 2 = 0c, one data byte gives the length 4, and sequence 255 fills
        // its byte as ff. The sum 338 is cut to 38.
        QTest::newRow("broadcast active report, seq 255, cmd ff")
            << 2 << "" << "255" << 3 << 0 << 0 << "ff" << "aa"
            << "7e 02 00 00 04 ff 0c ff aa 00 38" << "1bytes";
    }
    void composed()
    {
        QFETCH(int, comtype);
        QFETCH(QString, address);
        QFETCH(QString, seq);
        QFETCH(int, frameType);
        QFETCH(int, readwrite);
        QFETCH(int, saveEnable);
        QFETCH(QString, cmd);
        QFETCH(QString, data);
        QFETCH(QString, frame);
        QFETCH(QString, dataCount);

        choose("comtype", comtype);
        if (!address.isEmpty())
            retype(addr(), address);
        if (!seq.isEmpty())
            retype(child<QSpinBox>("frameNumber"), seq);
        choose("frameType", frameType);
        choose("readwrite", readwrite);
        choose("saveEnable", saveEnable);
        if (!cmd.isEmpty())
            retype(child<QSpinBox>("cmd"), cmd);
        if (!data.isEmpty())
            retype(child<HexTextEdit>("textBrowserHexData"), data);

        QCOMPARE(frameView(), frame);
        // The expected byte count comes from the expected text: "7e 00 01 02 ff ff 00 03 00 00 00
        // 00 82" splits into 13 groups, so the label must read 13bytes.
        QCOMPARE(label("frameCount"), QStringLiteral("%1bytes").arg(frame.split(' ').size()));
        QCOMPARE(label("dataCount"), dataCount);
        QVERIFY(addr()->styleSheet().isEmpty());

        // The spy is set up after the last edit, so its count belongs to the click alone. There is
        // no wait: the signal has to be out when the click returns. fromHex() skips the spaces of
        // the shown frame.
        QSignalSpy sent(dlg.get(), &DlgFrameEdit::sendSerialData);
        QTest::mouseClick(child<QPushButton>("send"), Qt::LeftButton);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().at(0).toByteArray(), QByteArray::fromHex(frame.toLatin1()));
    }

    void typedAddressIsSpaced()
    {
        retype(addr(), QStringLiteral("ffff"));
        QCOMPARE(addr()->text(), QStringLiteral("ff ff"));
        // Position 5 is the end of "ff ff", so the cursor has to move past the inserted space as
        // well as the four digits.
        QCOMPARE(addr()->cursorPosition(), 5);
        QVERIFY(addr()->styleSheet().isEmpty());
        // Anything but hex digits is refused, and no more than eight bytes fit.
        retype(addr(), QStringLiteral("00-11:22 33 44 55 66 77 88 99 aa"));
        QCOMPARE(addr()->text(), QStringLiteral("00 11 22 33 44 55 66 77"));
        QVERIFY(addr()->styleSheet().isEmpty());
        QVERIFY(frameView().startsWith(QStringLiteral("7e 00 01 08 00 11 22 33 44 55 66 77 00 03")));
        // An emptied address takes its count and bytes out of the frame again and sets the address
        // byte back to 00.
        retype(addr(), QString());
        QCOMPARE(frameView(), InitialFrame);
    }

    // Three bytes are neither a short nor a long address: the field turns red and nothing can
    // be sent until another field asks for a new frame.
    // A pasted address keeps its bytes; the check judges the text the field holds afterwards.
    void pastedAddress_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("red");
        QTest::addColumn<QString>("message"); // a refused paste leaves the field empty
        QTest::addColumn<QString>("frame");
        const QString shortFrame = QStringLiteral("7e 00 01 02 ff ff 00 03 00 00 00 00 82");
        QTest::newRow("ffff") << "ffff" << "ff ff" << false << "" << shortFrame;
        QTest::newRow("0x pairs") << "0xFF,0xff" << "ff ff" << false << "" << shortFrame;
        QTest::newRow("long address with colons")
            << "00:11:22:33:44:55:66:77" << "00 11 22 33 44 55 66 77" << false << ""
            << "7e 00 01 08 00 11 22 33 44 55 66 77 00 03 00 00 00 00 66";
        // Digits standing alone count as one byte each, so this is twelve bytes where eight fit.
        // Typing would stop at the eighth; a paste is refused whole and the empty field keeps its
        // initial frame.
        QTest::newRow("twelve one-digit bytes") << "0 1 2 3 4 5 6 7 8 9 a b" << "" << false
                                                << "无法粘贴：此处不接受12个字节" << InitialFrame;
        // Each lone f is padded to 0f. The paste itself is accepted without a message, and only
        // the resulting length of three bytes turns the field red and empties the frame.
        QTest::newRow("three bytes") << "f f f" << "0f 0f 0f" << true << "" << "";
        QTest::newRow("words") << "addr ff ff" << "" << false << "无法粘贴：“addr”不是十六进制字节" << InitialFrame;
    }
    void pastedAddress()
    {
        QFETCH(QString, clip);
        QFETCH(QString, shown);
        QFETCH(bool, red);
        QFETCH(QString, message);
        QFETCH(QString, frame);
        QStringList messages;
        // The answer must be armed before the paste: a modal box holds the test up inside the key
        // press until something closes it.
        if (!message.isEmpty())
            ModalAnswer::confirmMessageBox(&messages);
        pasteInto(addr(), clip);
        QTRY_COMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(addr()->text(), shown);
        QCOMPARE(addr()->styleSheet(), red ? RedBorder : QString());
        QCOMPARE(frameView(), frame);
        QCOMPARE(child<QPushButton>("send")->isEnabled(), !frame.isEmpty());
    }

    // The length field has 16 bits for sequence, type, command and data: 65532 data bytes at
    // most. More is refused with a message and no frame, rather than a wrapped length.
    void dataOverTheLengthField_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("built");
        // Sequence, type and command take 3 of the counted bytes: 65532 + 3 = 65535, which is ff
        // ff. One data byte more makes 65536, which two bytes cannot hold.
        QTest::newRow("65532 bytes") << 65532 << true;
        QTest::newRow("65533 bytes") << 65533 << false;
    }
    void dataOverTheLengthField()
    {
        QFETCH(int, size);
        QFETCH(bool, built);
        QStringList messages;
        if (!built)
            ModalAnswer::confirmMessageBox(&messages);
        pasteInto(child<HexTextEdit>("textBrowserHexData"), QString::fromLatin1(QByteArray(size, '\x5a').toHex(' ')));
        // The data count follows the editor in both rows, since it is the frame that is refused
        // and not the pasted bytes. Neither check retries, so label and message have to be settled
        // when the paste returns.
        QCOMPARE(label("dataCount"), QStringLiteral("%1bytes").arg(size));
        QCOMPARE(messages.size(), built ? 0 : 1);
        QCOMPARE(child<QPushButton>("send")->isEnabled(), built);
        if (built) {
            QVERIFY(frameView().startsWith(QStringLiteral("7e 00 00 ff ff 00 00 00 5a")));
            // The ten added bytes are the size of a frame with neither address nor data, as in
            // InitialFrame.
            QCOMPARE(label("frameCount"), QStringLiteral("%1bytes").arg(size + 10));
        } else {
            QCOMPARE(messages.first(), QStringLiteral("数据最多65532字节，帧未生成！"));
            QVERIFY(frameView().isEmpty());
            // Changing another field builds nothing either.
            QTRY_VERIFY(!QApplication::activeModalWidget());
            dlg->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
            retype(child<QSpinBox>("cmd"), QStringLiteral("1"));
            QVERIFY(frameView().isEmpty());
            QVERIFY(!child<QPushButton>("send")->isEnabled());
        }
    }

    void threeByteAddressRejected()
    {
        retype(addr(), QStringLiteral("ffffff"));
        QCOMPARE(addr()->text(), QStringLiteral("ff ff ff"));
        QCOMPARE(addr()->styleSheet(), RedBorder);
        QVERIFY(frameView().isEmpty());
        QVERIFY(!child<QPushButton>("send")->isEnabled());
        QCOMPARE(label("frameCount"), QStringLiteral("0bytes"));

        // A change of the command builds a frame around the address as it stands, with the count
        // 03 and all three bytes. The sum 383 leaves the checksum 83.
        retype(child<QSpinBox>("cmd"), QStringLiteral("1"));
        QCOMPARE(frameView(), QStringLiteral("7e 00 01 03 ff ff ff 00 03 00 00 01 00 83"));
        QVERIFY(child<QPushButton>("send")->isEnabled());

        // Back at two bytes the red border goes and the frame is built at once. The command 01
        // from the step before is still in it, which makes the checksum 83 and not 82.
        retype(addr(), QStringLiteral("ffff"));
        QVERIFY(addr()->styleSheet().isEmpty());
        QCOMPARE(frameView(), QStringLiteral("7e 00 01 02 ff ff 00 03 00 00 01 00 83"));
    }
};

QTEST_MAIN(TestDlgFrameEdit)
#include "tst_DlgFrameEdit.moc"
