/*
 * Tests moving, resizing and maximising of windows that draw their own frame. The region rules are
 * first checked as plain arithmetic on a Frame, with no window involved; then real windows are
 * shown at a known geometry and driven with synthetic mouse events sent to their QWindow, and the
 * resulting geometry, cursor or window state is compared. The last tests do the same for
 * DlgFrameless, finding its title row parts by object name, so renaming those children breaks
 * them. Window state changes may arrive late, so expected changes are polled for, while expected
 * non-changes are checked after a short wait.
 */
#include "DlgFrameless.h"
#include "Frameless.h"
#include "FramelessHitTest.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace FramelessHit;

// A frameless window laid out like the main window: a caption label with a button inside it,
// above a content area.
class CaptionWindow : public Frameless<QFrame>
{
public:
    // The stretch pushes the button to the right end, leaving the rest of the 27 pixel caption
    // empty for dragging. The minimum size of 200 x 150 is what the shrinking rows of
    // draggingABandResizes run into.
    CaptionWindow()
    {
        caption = new QLabel(QStringLiteral("caption"), this);
        caption->setFixedHeight(27);
        auto *captionLayout = new QHBoxLayout(caption);
        captionLayout->setContentsMargins(0, 0, 0, 0);
        captionLayout->addStretch();
        button = new QToolButton(caption);
        button->setFixedSize(23, 23);
        captionLayout->addWidget(button);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(caption);
        layout->addWidget(new QWidget(this), 1);
        titleWidget = caption;
        setMinimumSize(200, 150);
    }

    QLabel *caption;
    QToolButton *button;
};

class TestFrameless : public QObject
{
    Q_OBJECT

private:
    // Global position of an empty caption spot: 13 is mid-height of the 27 pixel label, below the
    // top resize band, and 40 is clear of both the left band and the button.
    static QPoint captionPoint(CaptionWindow &w) { return w.caption->mapToGlobal(QPoint(40, 13)); }

    // Press at a point of the window, move the pointer by delta and release there, as a mouse
    // drag would; the window may move under the pointer meanwhile.
    static void drag(QWidget &w, const QPoint &local, const QPoint &delta, const QRect &expected)
    {
        QWindow *handle = w.windowHandle();
        // The release point is fixed in global coordinates before the press, because the window's
        // own coordinates shift when it moves. For the caption drag it is (100 + 40 + 40, 100 + 13
        // + 30) = (180, 143); once the window is at (140, 130), that maps back to local (40, 13).
        const QPoint target = handle->mapToGlobal(local) + delta;
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, local);
        QTest::mouseMove(handle, local + delta);
        QTRY_COMPARE(w.geometry(), expected);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, handle->mapFromGlobal(target));
        QTest::qWait(20);
        // Compared again after the release has been handled, so a window that jumps when the
        // button goes up is caught too.
        QCOMPARE(w.geometry(), expected);
    }

    // The drag tests expect exact rectangles, so this waits until the window really sits at the
    // requested geometry. Like drag, it must return void, since the QTest macros leave a function
    // with a plain return.
    static void showAt(QWidget &w, const QRect &geometry)
    {
        w.setGeometry(geometry);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.geometry(), geometry);
    }

private slots:
    void regionTable_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("resizable");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("fixedWidth");
        QTest::addColumn<bool>("onCaption");
        QTest::addColumn<int>("region");

        // Window from (100, 50), 400 x 300: right edge x = 500, bottom y = 350 (exclusive).
        QTest::newRow("left mid") << QPoint(103, 200) << true << false << false << false << int(Left);
        // The band is 5 pixels deep: x 100 to 104 belong to it and 105 does not. On the right side
        // it is likewise counted inwards from the exclusive edge, so 500 is already outside.
        QTest::newRow("left band last pixel") << QPoint(104, 200) << true << false << false << false << int(Left);
        QTest::newRow("just inside left band") << QPoint(105, 200) << true << false << false << false << int(Nowhere);
        QTest::newRow("right mid") << QPoint(497, 200) << true << false << false << false << int(Right);
        QTest::newRow("past right edge") << QPoint(500, 200) << true << false << false << false << int(Nowhere);
        QTest::newRow("top mid") << QPoint(300, 50) << true << false << false << false << int(Top);
        QTest::newRow("bottom mid") << QPoint(300, 348) << true << false << false << false << int(Bottom);
        QTest::newRow("bottom-left") << QPoint(103, 348) << true << false << false << false << int(BottomLeft);
        QTest::newRow("bottom-right") << QPoint(499, 349) << true << false << false << false << int(BottomRight);
        QTest::newRow("top-left") << QPoint(100, 50) << true << false << false << false << int(TopLeft);
        QTest::newRow("top-right") << QPoint(496, 54) << true << false << false << false << int(TopRight);
        // The next two rows fix the precedence: where a resize band and the caption overlap, the
        // band wins, otherwise the window could not be resized from its top edge.
        QTest::newRow("corner beats caption") << QPoint(100, 50) << true << false << false << true << int(TopLeft);
        QTest::newRow("top band beats caption") << QPoint(300, 52) << true << false << false << true << int(Top);
        QTest::newRow("caption") << QPoint(300, 60) << true << false << false << true << int(Caption);
        QTest::newRow("client") << QPoint(300, 200) << true << false << false << false << int(Nowhere);
        QTest::newRow("fixed width: no left") << QPoint(103, 200) << true << false << true << false << int(Nowhere);
        // With the width fixed, a corner loses only its horizontal part, so the bottom-left corner
        // still resizes downwards.
        QTest::newRow("fixed width: no corner") << QPoint(103, 348) << true << false << true << false << int(Bottom);
        QTest::newRow("fixed width: top works") << QPoint(300, 51) << true << false << true << false << int(Top);
        QTest::newRow("maximised: no band") << QPoint(103, 348) << true << true << false << false << int(Nowhere);
        // Position (300, 52) lies in the top band, but a maximised window has no bands, so the
        // caption under it shows through. The next row reaches the same result through resizable
        // being false.
        QTest::newRow("maximised: caption moves") << QPoint(300, 52) << true << true << false << true << int(Caption);
        QTest::newRow("not resizable: caption") << QPoint(300, 52) << false << false << false << true << int(Caption);
        QTest::newRow("not resizable: edge") << QPoint(103, 200) << false << false << false << false << int(Nowhere);
    }

    void regionTable()
    {
        QFETCH(QPoint, pos);
        QFETCH(bool, resizable);
        QFETCH(bool, maximised);
        QFETCH(bool, fixedWidth);
        QFETCH(bool, onCaption);
        QFETCH(int, region);

        Frame frame;
        frame.rect = QRect(100, 50, 400, 300);
        // Equal minimum and maximum widths are how a fixed width is expressed; there is no
        // separate flag in Frame for it.
        frame.minimumSize = QSize(fixedWidth ? 400 : 100, 100);
        frame.maximumSize = QSize(fixedWidth ? 400 : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        frame.resizable = resizable;
        frame.maximised = maximised;
        QCOMPARE(regionAt(frame, pos, onCaption), region);
    }

    void notMovableHasNoCaption()
    {
        Frame frame;
        frame.rect = QRect(0, 0, 400, 300);
        frame.minimumSize = QSize(0, 0);
        frame.maximumSize = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        frame.movable = false;
        // 20 pixels down is clear of the top band, so only the caption rule can decide here, and
        // movable switches it off even though the point is reported as on the caption.
        QCOMPARE(regionAt(frame, QPoint(200, 20), true), int(Nowhere));
    }

    void captionIsTheEmptyPartOfTheTitleWidget()
    {
        CaptionWindow w;
        showAt(w, QRect(100, 100, 400, 300));

        QCOMPARE(w.regionAt(captionPoint(w)), int(Caption));
        const QPoint onButton = w.button->mapToGlobal(w.button->rect().center());
        // A child widget inside the title widget takes its area out of the caption; otherwise
        // pressing the button would start a window move.
        QVERIFY(!isCaptionPoint(w.caption, onButton));
        QCOMPARE(w.regionAt(onButton), int(Nowhere));
        QCOMPARE(w.regionAt(w.mapToGlobal(QPoint(200, 200))), int(Nowhere));

        // Without a title widget the window has no caption at all, so the very point that gave
        // Caption above now gives Nowhere.
        w.titleWidget = nullptr;
        QCOMPARE(w.regionAt(captionPoint(w)), int(Nowhere));
    }

    void draggingTheCaptionMovesTheWindow()
    {
        CaptionWindow w;
        showAt(w, QRect(100, 100, 400, 300));
        drag(w, w.caption->mapTo(&w, QPoint(40, 13)), QPoint(40, 30), QRect(140, 130, 400, 300));
    }

    void draggingABandResizes_data()
    {
        QTest::addColumn<QPoint>("local");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("expected");

        QTest::newRow("bottom-right grows") << QPoint(398, 298) << QPoint(50, 40) << QRect(100, 100, 450, 340);
        QTest::newRow("left keeps the right edge") << QPoint(2, 150) << QPoint(-30, 0) << QRect(70, 100, 430, 300);
        // Moving the top edge down by 250 would leave a height of 50. It stops at the minimum of
        // 150, so the top ends at 400 - 150 = 250 and the bottom edge stays at 400 instead of
        // being pushed down.
        QTest::newRow("top shrinks to the minimum") << QPoint(200, 1) << QPoint(0, 250) << QRect(100, 250, 400, 150);
        // 400 - 300 would be 100, so the width is held at the minimum of 200 and the left edge
        // does not move.
        QTest::newRow("right shrinks to the minimum") << QPoint(398, 150) << QPoint(-300, 0) << QRect(100, 100, 200, 300);
    }

    void draggingABandResizes()
    {
        QFETCH(QPoint, local);
        QFETCH(QPoint, delta);
        QFETCH(QRect, expected);

        CaptionWindow w;
        showAt(w, QRect(100, 100, 400, 300));
        drag(w, local, delta, expected);
    }

    // No button is pressed here: hovering alone must change the cursor, and leaving the bands must
    // bring the arrow back.
    void bandsShowTheResizeCursor()
    {
        CaptionWindow w;
        showAt(w, QRect(100, 100, 400, 300));
        QTest::mouseMove(w.windowHandle(), QPoint(398, 150));
        QCOMPARE(w.cursor().shape(), Qt::SizeHorCursor);
        QTest::mouseMove(w.windowHandle(), QPoint(398, 298));
        QCOMPARE(w.cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mouseMove(w.windowHandle(), QPoint(200, 150));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    void maximisedWindowDoesNotResize()
    {
        CaptionWindow w;
        showAt(w, QRect(100, 100, 400, 300));
        w.showMaximized();
        const QRect maximised = w.screen()->availableGeometry();
        QTRY_COMPARE(w.geometry(), maximised);
        QCOMPARE(w.regionAt(w.mapToGlobal(QPoint(w.width() - 2, w.height() - 2))), int(Nowhere));
        // The geometry already matches when the pointer moves, so the comparison after the release
        // is the one that shows the drag had no effect.
        drag(w, QPoint(w.width() - 2, w.height() - 2), QPoint(-50, -50), maximised);
        QVERIFY(w.isMaximized());
    }

    void doubleClickOnCaptionTogglesMaximised()
    {
        CaptionWindow w;
        showAt(w, QRect(100, 100, 400, 300));
        const QPoint local = w.caption->mapTo(&w, QPoint(40, 13));
        QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, local);
        QTRY_VERIFY(w.isMaximized());
        QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, w.caption->mapTo(&w, QPoint(40, 13)));
        QTRY_VERIFY(!w.isMaximized());
        // Leaving the maximised state must also bring back the geometry from before it, not just
        // clear the flag.
        QTRY_COMPARE(w.geometry(), QRect(100, 100, 400, 300));
    }

    void dialogTitleRow()
    {
        DlgFrameless dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("DlgFrameless"));
        QCOMPARE(dialog.windowFlags() & (Qt::Window | Qt::FramelessWindowHint),
                 Qt::WindowFlags(Qt::Window | Qt::FramelessWindowHint));
        dialog.setTitle(QStringLiteral("串口设置"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("labelTitle"))->text(), QStringLiteral("串口设置"));
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("titleBar"))->height(), 27);

        dialog.resizeContent(300, 280);
        // resizeContent sizes the area below the title bar, so the dialog comes out taller by that
        // bar: 280 + 27 = 307.
        QCOMPARE(dialog.size(), QSize(300, 307));
    }

    void dialogDoubleClickNeedsResizable()
    {
        DlgFrameless dialog;
        dialog.resizeContent(300, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *max = dialog.findChild<QWidget *>(QStringLiteral("max"));
        auto *restore = dialog.findChild<QWidget *>(QStringLiteral("restore"));
        auto *title = dialog.findChild<QLabel *>(QStringLiteral("labelTitle"));
        QVERIFY(!max->isVisible());
        QVERIFY(!restore->isVisible());

        const QPoint onTitle = title->mapTo(&dialog, title->rect().center());
        QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, onTitle);
        // Nothing is expected to happen, so polling would succeed at once; the fixed wait gives an
        // unwanted maximise time to show up.
        QTest::qWait(50);
        QVERIFY(!dialog.isMaximized());

        // Turning resizing on while the dialog is visible must offer the max button at once, and
        // the same double click that was ignored above now maximises. From then on max and restore
        // swap places with the window state.
        dialog.setResizable(true);
        QVERIFY(max->isVisible());
        QTest::mouseDClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, onTitle);
        QTRY_VERIFY(dialog.isMaximized());
        QTRY_VERIFY(restore->isVisible());
        QVERIFY(!max->isVisible());

        QTest::mouseClick(static_cast<QToolButton *>(restore), Qt::LeftButton);
        QTRY_VERIFY(!dialog.isMaximized());
        QTRY_VERIFY(max->isVisible());
        QVERIFY(!restore->isVisible());
    }

    void fixedDialogNeverOffersMax()
    {
        DlgFrameless dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Minimising and restoring takes the dialog through window state changes, which must not
        // bring up the max button of a dialog that was never made resizable.
        dialog.showMinimized();
        dialog.showNormal();
        QTest::qWait(50);
        QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("max"))->isVisible());
    }

    void closeButtonRejects()
    {
        DlgFrameless dialog;
        // exec() blocks until the dialog closes, so the click is queued beforehand and runs once
        // the dialog's own event loop is turning.
        QTimer::singleShot(0, &dialog, [&dialog] {
            QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("close")), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestFrameless)
#include "tst_frameless.moc"
