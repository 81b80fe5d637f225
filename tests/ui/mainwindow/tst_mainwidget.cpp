/*
 * Drives a MainWidget through its object names, mouse clicks and slots, and compares what an
 * operator would see: layout, menus, titles, message boxes and byte counters. Every test that
 * makes a window declares its MSerial first, so the window is destroyed before the port it was
 * given. A modal box blocks the click that opens it, so its answer is registered beforehand and
 * copies what the box shows into locals, which are compared once the click returns. Only the last
 * test opens a port.
 */
#include "Application.h"
#include "DlgInfo.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "MainWidget.h"
#include "ModalAnswer.h"
#include "PtyPair.h"
#include "SerialData.h"
#include "SerialSettings.h"
#include "TestEnv.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <algorithm>

class TestMainWidget : public QObject
{
    Q_OBJECT

private:
    // What a modal message box showed before it was answered.
    struct Shown {
        QString title;
        QString text;
    };

    // Registers the answer and returns at once; the box is read and dismissed later, from inside
    // its own event loop. The caller's Shown must therefore live until then. It stays empty if no
    // box comes, which makes the caller's comparison of the title fail.
    static void answerNextBox(Shown &shown, const char *answer)
    {
        // A copy, because the pointer may be dead when the box appears: closeAsksFirst passes the
        // data of a temporary that ends with the call.
        const QByteArray how(answer);
        ModalAnswer::next([&shown, how](QWidget *dialog) {
            shown.title = dialog->findChild<QLabel *>(QStringLiteral("labelTitle"))->text();
            shown.text = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
            if (how == "confirm")
                ModalAnswer::clickButton(dialog, "confirm");
            else if (how == "cancel")
                ModalAnswer::clickButton(dialog, "cancel");
            else if (how == "escape")
                ModalAnswer::pressEscape(dialog);
            else
                ModalAnswer::clickButton(dialog, "close");
        });
    }

    // The search goes through the title bar first, so that a label called "title" elsewhere in the
    // window can't be taken for it.
    static QLabel *titleLabel(MainWidget &w)
    {
        return w.findChild<QWidget *>(QStringLiteral("titleBar"))->findChild<QLabel *>(QStringLiteral("title"));
    }

    // Reads the visible flag of the actions themselves, so the menu need not be open. A visible
    // separator would add an empty text, so comparing the whole list also shows that there is
    // none.
    static QStringList visibleEntries(QMenu *menu)
    {
        QStringList texts;
        for (QAction *action : menu->actions()) {
            if (action->isVisible())
                texts << action->text();
        }
        return texts;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("AirlinkPanel"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.24.0"));
        // Tests here close the only window. Without this the toolkit would then ask the
        // application to quit, which could cut short the waits of later tests.
        qApp->setQuitOnLastWindowClosed(false);
        // Queued signals can carry only argument types known to the meta-object system.
        qRegisterMetaType<SerialData>("SerialData");
        SerialSettings::registerMetaType();
    }

    void layoutAndMenus()
    {
        MSerial serial;
        MainWidget w(&serial);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), QSize(1280, 720));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        // The right-hand panels are built, shown and laid out just after the window's first paint.
        QTRY_VERIFY(w.findChild<QWidget *>(QStringLiteral("SerialWidget"))
                    && w.findChild<QWidget *>(QStringLiteral("SerialWidget"))->isVisible());
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("PropertySetWidget"))->isVisible());
        // A widget can be visible and still have no height. The splitter sizes compared below mean
        // something only after the layout has run.
        QTRY_VERIFY(w.findChild<QWidget *>(QStringLiteral("SerialWidget"))->height() > 0);

        for (const char *name : {"mainBg", "titleBar", "ToolBar", "StatusBar", "DeviceListWidget",
                                 "PropertySetWidget", "SerialWidget"})
            QVERIFY2(w.findChild<QWidget *>(QLatin1String(name)), name);

        // Two splitters are nested: the outer one has the device list on the left and a vertical
        // splitter on the right, which holds the property panel above the console.
        auto *splitterLR = w.findChild<QSplitter *>(QStringLiteral("splitterLR"));
        QVERIFY(splitterLR);
        QCOMPARE(splitterLR->widget(0)->objectName(), QStringLiteral("DeviceListWidget"));
        auto *right = qobject_cast<QSplitter *>(splitterLR->widget(1));
        QVERIFY(right);
        QCOMPARE(right->orientation(), Qt::Vertical);
        QCOMPARE(right->widget(0)->objectName(), QStringLiteral("PropertySetWidget"));
        QCOMPARE(right->widget(1)->objectName(), QStringLiteral("SerialWidget"));
        QVERIFY(!splitterLR->childrenCollapsible());
        QVERIFY(!right->childrenCollapsible());
        // Started at 400 : 800 and 300 : 100; the panels' minimum sizes may shift the split.
        QVERIFY(splitterLR->sizes()[0] < splitterLR->sizes()[1]);
        QVERIFY(right->sizes()[0] > right->sizes()[1]);

        // Only direct children are taken, which leaves out submenus nested in another menu. The
        // indices below rely on the menus coming in the order they were added to the window.
        const QList<QMenu *> menus = w.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->title(), QStringLiteral("文件"));
        // The extra parentheses keep the comma inside the braces from being read as the start of
        // another macro argument.
        QCOMPARE(visibleEntries(menus[0]), (QStringList{QStringLiteral("语言"), QStringLiteral("退出")}));
        QCOMPARE(menus[1]->title(), QStringLiteral("工具"));
        // Hidden actions are collected too, since the position in this list pairs each action with
        // its tool bar button below.
        QStringList tools;
        for (QAction *action : menus[1]->actions())
            tools << action->text();
        QCOMPARE(tools, (QStringList{QStringLiteral("测试"), QStringLiteral("帧编辑器"), QStringLiteral("帧解析器"),
                                     QStringLiteral("网络分析")}));
        // A tool is offered in the menu exactly when its tool bar button is shown.
        const QStringList buttons = {QStringLiteral("test"), QStringLiteral("frameEditor"),
                                     QStringLiteral("frameAnalyzer"), QStringLiteral("networkAnalysis")};
        auto *toolBar = w.findChild<QWidget *>(QStringLiteral("ToolBar"));
        for (int i = 0; i < buttons.size(); ++i) {
            auto *button = toolBar->findChild<QToolButton *>(buttons[i]);
            QVERIFY(button);
            QCOMPARE(button->isVisible(), menus[1]->actions()[i]->isVisible());
        }
        // These two tools must be offered. The frame editor and the frame analyzer may be hidden,
        // as long as menu and tool bar agree.
        QVERIFY(visibleEntries(menus[1]).contains(QStringLiteral("测试")));
        QVERIFY(visibleEntries(menus[1]).contains(QStringLiteral("网络分析")));
        QCOMPARE(menus[2]->title(), QStringLiteral("帮助"));
        QCOMPARE(visibleEntries(menus[2]), QStringList{QStringLiteral("关于")});
        QCOMPARE(w.findChild<QMenuBar *>()->actions().size(), 3);
    }

    void closeAsksFirst_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");

        // Two triggers with four answers each give eight rows. Only "confirm" may close the
        // window; every other way out of the box counts as no.
        for (const char *trigger : {"titleBarClose", "exitAction"}) {
            QTest::addRow("%s, confirm", trigger) << QString::fromLatin1(trigger) << QStringLiteral("confirm") << true;
            QTest::addRow("%s, escape", trigger) << QString::fromLatin1(trigger) << QStringLiteral("escape") << false;
            QTest::addRow("%s, cancel", trigger) << QString::fromLatin1(trigger) << QStringLiteral("cancel") << false;
            QTest::addRow("%s, box closed", trigger) << QString::fromLatin1(trigger) << QStringLiteral("close") << false;
        }
    }

    void closeAsksFirst()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, answer);
        QFETCH(bool, closed);

        MSerial serial;
        MainWidget w(&serial);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        Shown shown;
        answerNextBox(shown, answer.toLatin1().constData());
        if (trigger == QLatin1String("titleBarClose")) {
            auto *close = w.findChild<QWidget *>(QStringLiteral("titleBar"))->findChild<QToolButton *>(QStringLiteral("close"));
            QTest::mouseClick(close, Qt::LeftButton);
        } else {
            // "退出" follows the language submenu in the file menu.
            const QList<QAction *> entries = w.findChild<QMenu *>()->actions();
            // The entry is found by its text, so one added before it does no harm. The check
            // against end() has to come before the iterator is used.
            const auto exit = std::find_if(entries.begin(), entries.end(),
                                           [](QAction *a) { return a->text() == QStringLiteral("退出"); });
            QVERIFY(exit != entries.end());
            (*exit)->trigger();
        }
        // Compared for every answer, so a window that stays open without having asked fails as
        // well.
        QCOMPARE(shown.title, QStringLiteral("警告"));
        QCOMPARE(shown.text, QStringLiteral("确定关闭?"));
        // The window lives on the stack, so closing it only hides it and it can still be queried.
        QCOMPARE(w.isVisible(), !closed);
    }

    void titleFollowsThePort()
    {
        MSerial serial;
        MainWidget w(&serial);
        QCOMPARE(w.windowTitle(), QStringLiteral("AirlinkPanel"));
        QCOMPARE(titleLabel(w)->text(), QStringLiteral("AirlinkPanel"));

        // The slot is called directly, with no port open and the window not shown. Both the window
        // title and the label in the drawn title bar must follow, and an empty name must also take
        // away the " - ".
        w.slotPortNameChanged(QStringLiteral("COM3"));
        QCOMPARE(w.windowTitle(), QStringLiteral("AirlinkPanel - COM3"));
        QCOMPARE(titleLabel(w)->text(), QStringLiteral("AirlinkPanel - COM3"));

        w.slotPortNameChanged(QString());
        QCOMPARE(w.windowTitle(), QStringLiteral("AirlinkPanel"));
        QCOMPARE(titleLabel(w)->text(), QStringLiteral("AirlinkPanel"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("test without remote devices") << QStringLiteral("test")
                                                     << QStringLiteral("还没有远程设备,先去添加远程设备！");
        QTest::newRow("network analysis without a local device") << QStringLiteral("networkAnalysis")
                                                                 << QStringLiteral("先获取本地设备！");
    }

    void refusals()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);

        MSerial serial;
        MainWidget w(&serial);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // A new window has neither a local nor a remote device, which is the state both rows need.
        Shown shown;
        answerNextBox(shown, "confirm");
        QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("ToolBar"))->findChild<QToolButton *>(button),
                          Qt::LeftButton);
        QCOMPARE(shown.title, QStringLiteral("错误"));
        QCOMPARE(shown.text, text);
        QVERIFY(w.isVisible());
        // A second box opened after the first was answered would still be modal here.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aboutDialog()
    {
        MSerial serial;
        MainWidget w(&serial);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // The texts are copied while the dialog is up, because it may be gone once the click
        // returns.
        QString title;
        QString version;
        QString text;
        bool hasLogo = false;
        ModalAnswer::next([&](QWidget *dialog) {
            title = dialog->findChild<QLabel *>(QStringLiteral("labelTitle"))->text();
            version = dialog->findChild<QLabel *>(QStringLiteral("labelVersion"))->text();
            text = dialog->findChild<QLabel *>(QStringLiteral("text"))->text();
            const QLabel *icon = dialog->findChild<QLabel *>(QStringLiteral("icon"));
            // A missing picture has the size 0 by 0, so this one comparison covers both presence
            // and size.
            hasLogo = icon->pixmap(Qt::ReturnByValue).size() == QSize(32, 32);
            ModalAnswer::clickButton(dialog, "confirm");
        });
        QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("info")), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("关于"));
        QCOMPARE(version, QStringLiteral("AirlinkPanel 1.0.24.0\nBuild on %1").arg(Application::buildDate()));
        // No contacts are configured here, so neither line is shown (tst_dlginfo covers them).
        QVERIFY(!text.contains(QStringLiteral("电话：")));
        QVERIFY(!text.contains(QStringLiteral("主页：")));
        QVERIFY(text.contains(Application::legalNotice().toHtmlEscaped()));
        QVERIFY(hasLogo);
        QVERIFY(!QApplication::activeModalWidget());
        // The dialog must be destroyed, not just hidden, or the window would gather one more each
        // time it is opened.
        QVERIFY(w.findChildren<DlgInfo *>().isEmpty());
    }

    void titleBarFollowsTheWindowState()
    {
        MSerial serial;
        MainWidget w(&serial);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget *titleBar = w.findChild<QWidget *>(QStringLiteral("titleBar"));
        auto *max = titleBar->findChild<QToolButton *>(QStringLiteral("max"));
        auto *restore = titleBar->findChild<QToolButton *>(QStringLiteral("restore"));
        QVERIFY(max->isVisible());
        QVERIFY(!restore->isVisible());

        QTest::mouseClick(max, Qt::LeftButton);
        // The window system may carry out a change of state later than the click, so the state and
        // the button that appears are waited for. The other button is then checked at once, since
        // the two must not be shown together.
        QTRY_VERIFY(w.isMaximized());
        QTRY_VERIFY(restore->isVisible());
        QVERIFY(!max->isVisible());

        QTest::mouseClick(restore, Qt::LeftButton);
        QTRY_VERIFY(!w.isMaximized());
        QTRY_VERIFY(max->isVisible());
        QVERIFY(!restore->isVisible());
    }

    // Bytes that really cross a serial line reach the status bar through the facade.
    void trafficReachesTheStatusBar()
    {
        PtyPair line;
        if (!line.start())
            QSKIP("socat could not make a pseudo-terminal pair");
        QVERIFY(line.openPeer());

        MSerial serial;
        MainWidget w(&serial);
        auto *receive = w.findChild<QLabel *>(QStringLiteral("receive"));
        // The window is never shown in this test; the labels have to count all the same.
        auto *send = w.findChild<QLabel *>(QStringLiteral("send"));

        QSignalSpy opened(&serial, &MSerial::serialOpen);
        SerialSettings settings;
        settings.portName = line.portA();
        // The device list reads the local module as soon as the port opens; nothing answers on
        // this line, so its dialog is closed as an operator would, once the read is out (closed
        // earlier, the read would be withdrawn before it reached the line). It counts as sent.
        const int localRead = FrameProtocol(0x0F, false, QByteArray()).toByteArray().size();
        // Registered before open(), because the dialog comes up while the opening is still being
        // handled.
        ModalAnswer::next([&line, localRead](QWidget *dialog) {
            line.waitReceived(localRead, TestEnv::WaitMs);
            dialog->close();
        });
        serial.open(settings);
        QVERIFY(opened.wait(5000));

        line.send(QByteArray::fromHex("7e0102030405"));
        QTRY_COMPARE(receive->text(), QStringLiteral("R:6"));
        serial.write(QByteArray::fromHex("aabbcc"));
        // The total is the device list's read plus the three bytes just written. The counter alone
        // shows only what the program believes it sent; the next line waits until the bytes have
        // arrived at the other end.
        QTRY_COMPARE(send->text(), QStringLiteral("S:%1").arg(localRead + 3));
        QVERIFY(line.waitReceived(localRead + 3));
        // Still the six bytes sent by the peer: what the program writes must not be counted as
        // received.
        QCOMPARE(receive->text(), QStringLiteral("R:6"));
        serial.close();
    }
};

QTEST_MAIN(TestMainWidget)
#include "tst_mainwidget.moc"
