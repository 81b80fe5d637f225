/*
 * Checks the small custom widgets, the hex formatter and the application style, including the
 * pictures in the resources. Table-driven tests take their rows from the function of the same name
 * ending in _data. Widgets are shown before visibility, wheel handling or popup size is examined,
 * since these depend on a real window. The picture tests create an MStyle first, because the ":/"
 * paths resolve only after that has registered the resources. MStyle::install acts on the shared
 * qApp, so its effect lasts into the tests that run afterwards.
 */
#include "ExComboBox.h"
#include "HexLineEdit.h"
#include "MStyle.h"
#include "ProgressBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    // The label shows value / maximum as a percentage: 3 of 4 gives 75%. A maximum of 0 is Qt's
    // busy state, which has no percentage, so the label is hidden and empty.
    void progressLabel_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("labelShown");
        QTest::addColumn<QString>("text");

        QTest::newRow("busy indicator") << 0 << 0 << false << QString();
        QTest::newRow("45 of 100") << 100 << 45 << true << QStringLiteral("45%");
        QTest::newRow("3 of 4 chunks") << 4 << 3 << true << QStringLiteral("75%");
        QTest::newRow("done") << 7 << 7 << true << QStringLiteral("100%");
    }

    void progressLabel()
    {
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(bool, labelShown);
        QFETCH(QString, text);

        ProgressBar bar;
        // A child's isVisible() is true only while its parent is shown, so the bar has to be on
        // screen before the label is checked.
        bar.show();
        bar.setMaximum(maximum);
        bar.setValue(value);
        auto *label = bar.findChild<QLabel *>();
        QCOMPARE(label->isVisible(), labelShown);
        QCOMPARE(label->text(), text);
        QCOMPARE(bar.value(), value);
        QCOMPARE(bar.maximum(), maximum);
        // The inner bar's own text stays off, otherwise the percentage would appear twice.
        QVERIFY(!bar.findChild<QProgressBar *>()->isTextVisible());

        // A reset returns to 0 but keeps the maximum, so the label reads "0%" in the normal case
        // and stays empty in the busy one.
        bar.reset();
        QCOMPARE(bar.value(), 0);
        QCOMPARE(label->text(), maximum ? QStringLiteral("0%") : QString());
    }

    void wheelNeverChangesTheSelection()
    {
        ExComboBox combo;
        for (int i = 0; i < 8; ++i)
            combo.addItem(QString::number(i));
        // Index 3 of 0 to 7 leaves room in both directions, so a wheel step that got through would
        // have somewhere to go.
        combo.setCurrentIndex(3);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        // The spy catches moves that cancel out, such as 3 to 2 and back to 3, which the final
        // index alone would miss. QOverload picks the int signal where Qt also offers a QString
        // one.
        QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));

        // One notch of a usual mouse wheel is 120; the values stand for one notch up, one down and
        // three down at once.
        for (int delta : {120, -120, -360}) {
            const QPoint centre = combo.rect().center();
            QWheelEvent wheel(centre, combo.mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&combo, &wheel);
        }
        QCOMPARE(combo.currentIndex(), 3);
        QCOMPARE(changed.count(), 0);

        // The same wheel on a plain combo box does change it: the event above was a real one.
        QComboBox plain;
        plain.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // The middle of three items can move either way, so a single notch is enough to change it.
        plain.setCurrentIndex(1);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        const QPoint centre = plain.rect().center();
        QWheelEvent wheel(centre, plain.mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&plain, &wheel);
        QVERIFY(plain.currentIndex() != 1);
    }

    void popupShowsFiveRows()
    {
        // The row height below is measured with the application style in place, so it is installed
        // before the combo box is created.
        MStyle::install(qApp);
        ExComboBox combo;
        QVERIFY(qobject_cast<QListView *>(combo.view()));
        for (int i = 0; i < 9; ++i)
            combo.addItem(QStringLiteral("item %1").arg(i));
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        combo.showPopup();
        QAbstractItemView *view = combo.view();
        // The popup may take a moment to appear, so this polls instead of checking once.
        QTRY_VERIFY(view->isVisible());
        const int row = view->visualRect(combo.model()->index(0, 0)).height();
        QCOMPARE(row, 25);
        // Five rows of 25 pixels are 125, and 2 pixels of tolerance allow 123 to 127. The viewport
        // is measured because it leaves out the frame around the list.
        QVERIFY2(view->viewport()->height() <= 5 * row + 2, qPrintable(QString::number(view->viewport()->height())));
        QVERIFY(view->viewport()->height() >= 5 * row - 2);
        // Nine items in five visible rows must leave something to scroll.
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        combo.hidePopup();
    }

    // Anything but hex digits is dropped and the rest is grouped in pairs. The expected cursor
    // moves by the change in length and stops at 0: "7x e-0" shrinks from 6 to 4 characters, so 6
    // becomes 4, while "zzzz1" shrinks by 4, so 1 would become -3 and is held at 0.
    void hexLineEdit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<int>("newCursor");

        QTest::newRow("typing at the end") << QStringLiteral("7e0a1") << 5 << QStringLiteral("7e 0a 1") << 7;
        QTest::newRow("short stays") << QStringLiteral("7e") << 2 << QStringLiteral("7e") << 2;
        QTest::newRow("junk removed") << QStringLiteral("7x e-0") << 6 << QStringLiteral("7e 0") << 4;
        QTest::newRow("cursor never before the start") << QStringLiteral("zzzz1") << 1 << QStringLiteral("1") << 0;
        QTest::newRow("case kept") << QStringLiteral("AbCd") << 4 << QStringLiteral("Ab Cd") << 5;
    }

    void hexLineEdit()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, formatted);
        QFETCH(int, newCursor);

        QLineEdit edit;
        edit.setText(text);
        edit.setCursorPosition(cursor);
        // Attached after setText(), so the initial text isn't counted. The formatter must rewrite
        // the text without emitting textChanged, yet leave signals enabled when it returns.
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        formatHexLineEdit(&edit, text);
        QCOMPARE(edit.text(), formatted);
        QCOMPARE(edit.cursorPosition(), newCursor);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!edit.signalsBlocked());
    }

    void hexLineEditWhileTyping()
    {
        QLineEdit edit;
        // textEdited is emitted for user input but not for setText(), so the formatter's own
        // rewrite doesn't call this slot again.
        connect(&edit, &QLineEdit::textEdited, &edit, [&edit](const QString &text) { formatHexLineEdit(&edit, text); });
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("7e0a01"));
        QCOMPARE(edit.text(), QStringLiteral("7e 0a 01"));
        // Typing in the middle shifts the later pairs: "f" after "7e" gives the digits 7ef0a01,
        // regrouped as "7e f0 a0 1" with a single digit left at the end.
        edit.setCursorPosition(2);
        QTest::keyClicks(&edit, QStringLiteral("f"));
        QCOMPARE(edit.text(), QStringLiteral("7e f0 a0 1"));
    }

    // Polishes a local palette, so the result doesn't depend on whether the style is installed.
    // The colours must be the same in the three groups, so disabled and inactive widgets look no
    // different here.
    void stylePalette()
    {
        MStyle style;
        QPalette palette;
        style.polish(palette);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
            QCOMPARE(palette.color(group, QPalette::Window), QColor(0xf0, 0xf0, 0xf0));
            QCOMPARE(palette.color(group, QPalette::Highlight), QColor(0x33, 0x99, 0xff));
            QCOMPARE(palette.color(group, QPalette::ToolTipBase), QColor(0xff, 0xff, 0xdc));
            QCOMPARE(palette.color(group, QPalette::Text), QColor(Qt::black));
            QCOMPARE(palette.color(group, QPalette::NoRole), QColor(Qt::black));
        }
    }

    // Unlike the palette test above, this reads the sheet and palette back from the application,
    // where install() must have put them.
    void installSetsSheetAndPalette()
    {
        MStyle::install(qApp);
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#709918")));
        QCOMPARE(qApp->palette().color(QPalette::Active, QPalette::Mid), QColor(0xa0, 0xa0, 0xa0));
        QCOMPARE(qApp->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
    }

    // Every picture the style sheet names is in the resources, and every tool button it styles
    // by name has its normal, disabled and pressed image.
    void sheetPicturesExist()
    {
        MStyle style;  // makes sure the resources are registered
        QFile file(QStringLiteral(":/style.qss"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(file.readAll());

        // Captures the resource path between the brackets, so url(:/a/b.argb) would give
        // ":/a/b.argb".
        QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
        int urls = 0;
        for (auto it = url.globalMatch(sheet); it.hasNext(); ++urls) {
            const QString path = it.next().captured(1);
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
        // Without a lower limit, a pattern that matched nothing would skip the loop and pass.
        QVERIFY(urls > 60);

        // Matches only the plain rule of a button, as the name must be followed directly by " {".
        // A rule with a state, such as "#reset:disabled {", is not counted, and neither is one
        // spaced differently.
        QRegularExpression named(QStringLiteral("QToolButton#(\\w+) \\{ image: url\\(:/toolButton/"));
        QStringList names;
        for (auto it = named.globalMatch(sheet); it.hasNext();)
            names << it.next().captured(1);
        const QStringList required = {
            QStringLiteral("test"), QStringLiteral("frameEditor"), QStringLiteral("frameAnalyzer"),
            QStringLiteral("networkAnalysis"), QStringLiteral("info"), QStringLiteral("connectSerial"),
            QStringLiteral("deviceListAdd"), QStringLiteral("deviceListDelete"), QStringLiteral("deviceListSetting"),
            QStringLiteral("expand"), QStringLiteral("collapse"), QStringLiteral("reset"),
            QStringLiteral("restoreFactory"), QStringLiteral("upgrade"), QStringLiteral("saveSettings"),
            QStringLiteral("network"), QStringLiteral("whiteList"), QStringLiteral("blackList"),
            QStringLiteral("password"), QStringLiteral("secretKeySetting")};
        for (const QString &name : required) {
            QVERIFY2(names.contains(name), qPrintable(name));
            // The empty suffix is the normal picture, so "reset" needs reset.argb,
            // reset_disabled.argb and reset_pressed.argb.
            for (const char *state : {"", "_disabled", "_pressed"})
                QVERIFY(QFile::exists(QStringLiteral(":/toolButton/%1%2.argb").arg(name, QLatin1String(state))));
        }
        // The disconnect look is set by the device list itself, from the same folder.
        for (const char *state : {"", "_disabled", "_pressed"})
            QVERIFY(QFile::exists(QStringLiteral(":/toolButton/disconnectSerial%1.argb").arg(QLatin1String(state))));
    }

    // The count is the number of pictures per model, numbered from 0: HR17 has 0 to 3. It has to
    // be raised when a picture is added, because devicePictures also checks that the next number
    // is absent.
    void devicePictures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("count");
        QTest::newRow("HR17") << QStringLiteral("HR17") << 4;
        QTest::newRow("TQV30S") << QStringLiteral("TQV30S") << 3;
        QTest::newRow("TQV700") << QStringLiteral("TQV700") << 3;
        QTest::newRow("TQV701") << QStringLiteral("TQV701") << 3;
    }

    void devicePictures()
    {
        QFETCH(QString, model);
        QFETCH(int, count);
        MStyle style;
        for (int i = 0; i < count; ++i) {
            const QImage picture(QStringLiteral(":/%1/%2.argb").arg(model).arg(i));
            // QImage is null when the file is missing or can't be decoded, so this covers more
            // than existence.
            QVERIFY(!picture.isNull());
            QCOMPARE(picture.size(), QSize(80, 80));
        }
        // With a count of 4, picture 4 must not exist; this catches an extra picture that the
        // table doesn't know about.
        QVERIFY(!QFile::exists(QStringLiteral(":/%1/%2.argb").arg(model).arg(count)));
        QCOMPARE(QImage(QStringLiteral(":/logo_256.argb")).size(), QSize(256, 256));
    }
};

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
