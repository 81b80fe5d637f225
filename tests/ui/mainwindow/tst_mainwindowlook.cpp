// The main window as a new operator first sees it, with the program's own style and language:
// a traffic log that can be read and resized, keyboard focus that can be seen, and the
// toolkit's own buttons in Chinese.
#include "Application.h"
#include "MainWidget.h"
#include "SerialWidget.h"
#include "TestEnv.h"

#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class TestMainWindowLook : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void trafficLogHasAQuarterAndAVisibleHandle();
    void keyboardFocusShowsARing_data();
    void keyboardFocusShowsARing();
    void toolkitButtonsSpeakChinese();

private:
    MainWidget *window = nullptr;
};

void TestMainWindowLook::init()
{
    window = new MainWidget(Application::instance()->serialPort());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The console is built just after the window's first paint.
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<SerialWidget *>(), TestEnv::WaitMs);
}

void TestMainWindowLook::cleanup()
{
    delete window;
    window = nullptr;
}

void TestMainWindowLook::trafficLogHasAQuarterAndAVisibleHandle()
{
    auto *log = window->findChild<SerialWidget *>()->findChild<QTabWidget *>();
    QVERIFY(log);
    // The panels are shown right after the window's first paint.
    QTRY_VERIFY(log->isVisible());
    const int quarter = window->height() / 4;
    QTRY_VERIFY2(qAbs(log->height() - quarter) <= quarter / 5,
             qPrintable(QStringLiteral("log %1 of %2").arg(log->height()).arg(window->height())));

    auto *right = window->findChild<QSplitter *>(QStringLiteral("splitterTB"));
    QVERIFY(right);
    QSplitterHandle *handle = right->handle(1);
    QVERIFY(handle->height() >= 5);
    const QImage image = handle->grab().toImage();
    const QColor window_ = window->palette().color(QPalette::Window);
    QVERIFY2(image.pixelColor(image.rect().center()) != window_, "the handle has the window's colour");
}

void TestMainWindowLook::keyboardFocusShowsARing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("tool bar button") << "test";
    QTest::newRow("device bar button") << "deviceListAdd";
    QTest::newRow("device list") << "deviceList";
}

// Reached with the Tab key as a person would, the widget looks different from when it has no
// focus.
void TestMainWindowLook::keyboardFocusShowsARing()
{
    QFETCH(QString, name);
    QWidget *target = window->findChild<QWidget *>(name);
    QVERIFY(target);
    // Start from the console's send box, away from the widget.
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("serialComboxEdit")), Qt::LeftButton);
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != target);
    const QImage before = target->grab().toImage();
    QVERIFY(target->focusPolicy() & Qt::TabFocus);
    for (int i = 0; i < 60 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
    QVERIFY2(target->grab().toImage() != before, "no focus ring drawn");
}

void TestMainWindowLook::toolkitButtonsSpeakChinese()
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("打开"));
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestMainWindowLook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowlook.moc"
