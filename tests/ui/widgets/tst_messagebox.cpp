/*
 * Runs the message box through its static helpers and as an object, and checks the return code and
 * what the user sees. The box blocks in its own event loop, so a test first queues an answer with
 * ModalAnswer::next and then opens the box; the answer runs from a timer inside that loop. What
 * the dialog showed is copied into locals while it is open and compared after the call returns.
 * The layout and plain text tests need no answer, because they build the box without running it
 * modally.
 */
#include "DlgMessageBox.h"
#include "ModalAnswer.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestMessageBox : public QObject
{
    Q_OBJECT

private:
    using Helper = int (*)(QWidget *, const QString &);

private slots:
    void results_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");

        // Three helpers times three answers give nine rows, such as "error escape" expecting 0.
        // Only confirming yields 1; Escape and the close button both count as a refusal.
        for (const char *helper : {"error", "information", "warning"}) {
            QTest::addRow("%s confirm", helper) << QString::fromLatin1(helper) << QStringLiteral("confirm") << 1;
            QTest::addRow("%s escape", helper) << QString::fromLatin1(helper) << QStringLiteral("escape") << 0;
            QTest::addRow("%s close button", helper) << QString::fromLatin1(helper) << QStringLiteral("close") << 0;
        }
        // The question of the disconnect and close confirmations has "取消" besides "确定".
        QTest::newRow("question confirm") << QStringLiteral("question") << QStringLiteral("confirm") << 1;
        QTest::newRow("question cancel") << QStringLiteral("question") << QStringLiteral("cancel") << 0;
        QTest::newRow("question escape") << QStringLiteral("question") << QStringLiteral("escape") << 0;
    }

    void results()
    {
        QFETCH(QString, helper);
        QFETCH(QString, answer);
        QFETCH(int, result);

        // The map is const, so looking up a missing name yields a default value with a null
        // function pointer. A helper named in results_data therefore needs an entry here. Warning
        // and question share one title.
        const QMap<QString, QPair<Helper, QString>> helpers = {
            {QStringLiteral("error"), {&DlgMessageBox::error, QStringLiteral("错误")}},
            {QStringLiteral("information"), {&DlgMessageBox::information, QStringLiteral("提示")}},
            {QStringLiteral("warning"), {&DlgMessageBox::warning, QStringLiteral("警告")}},
            {QStringLiteral("question"), {&DlgMessageBox::question, QStringLiteral("警告")}},
        };

        QString title;
        QString text;
        // Both flags start at values that fail for error, information and warning, so an answer
        // that never ran can't pass as a correct dialog.
        bool cancelShown = true;
        bool confirmShown = false;
        QString cancelText;
        // This has to come before the helper call, which doesn't return until the dialog closes.
        // The locals captured by reference are still alive when the action runs, since this
        // function is then waiting in that call.
        ModalAnswer::next([&](QWidget *dialog) {
            // Everything is read before the click, because isVisible() turns false for the buttons
            // once the dialog is hidden.
            title = dialog->findChild<QLabel *>(QStringLiteral("labelTitle"))->text();
            text = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
            cancelShown = dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->isVisible();
            confirmShown = dialog->findChild<QPushButton *>(QStringLiteral("confirm"))->isVisible();
            cancelText = dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->text();
            if (answer == QLatin1String("confirm"))
                ModalAnswer::clickButton(dialog, "confirm");
            else if (answer == QLatin1String("cancel"))
                ModalAnswer::clickButton(dialog, "cancel");
            else if (answer == QLatin1String("escape"))
                ModalAnswer::pressEscape(dialog);
            else
                ModalAnswer::clickButton(dialog, "close");
        });
        QCOMPARE(helpers[helper].first(nullptr, QStringLiteral("确定关闭?")), result);
        QCOMPARE(title, helpers[helper].second);
        QCOMPARE(text, QStringLiteral("确定关闭?"));
        QCOMPARE(cancelShown, helper == QLatin1String("question"));
        // The text is compared for the other helpers too, where the button exists but is hidden.
        QCOMPARE(cancelText, QStringLiteral("取消"));
        QVERIFY(confirmShown);
    }

    void enterConfirms()
    {
        // The key goes to the dialog itself and not to a button, so Return has to confirm without
        // a click.
        ModalAnswer::next([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        QCOMPARE(DlgMessageBox::warning(nullptr, QStringLiteral("确定断开串口？")), 1);
    }

    // Text from a module or a file may look like markup; it is shown as it is.
    void textIsPlain()
    {
        const QString text = QStringLiteral("<b>串口错误:</b> <img src=x>&amp;");
        DlgMessageBox box(QStringLiteral("错误"), text, nullptr);
        auto *label = box.findChild<QLabel *>(QStringLiteral("label"));
        // QLabel::text() returns the raw string even when it is rendered as rich text, so the
        // format check below is what proves the markup isn't interpreted.
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void longTextWrapsAndGrows()
    {
        DlgMessageBox shortBox(QStringLiteral("提示"), QStringLiteral("属性没有改变！"), nullptr);
        // Nine characters repeated twelve times make 108, too many for one line in a box under
        // 1000 pixels wide.
        const QString longText = QStringLiteral("解析配置文件失败：").repeated(12);
        DlgMessageBox longBox(QStringLiteral("提示"), longText, nullptr);
        shortBox.show();
        longBox.show();
        auto *label = longBox.findChild<QLabel *>(QStringLiteral("label"));
        QVERIFY(label->wordWrap());
        QVERIFY(longBox.height() > shortBox.height());
        // heightForWidth() is the height the wrapped text needs at the label's real width; a
        // smaller label would cut off lines.
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(longBox.width() < 1000);
    }

    void cancelRejectsWhenShown()
    {
        // Built directly instead of through a helper, so exec() returns the dialog code itself.
        DlgMessageBox box(QStringLiteral("警告"), QStringLiteral("确定恢复出厂设置？"), nullptr);
        ModalAnswer::next([](QWidget *dialog) { ModalAnswer::clickButton(dialog, "cancel"); });
        QCOMPARE(box.exec(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
