// Starts the real program and looks at its main window: on an X server of its own (Xvfb)
// when there is one, otherwise on the offscreen platform.

#include "TestEnv.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Holds what outlives a single test function: the temporary configuration and the X server. The
// one test starts the program, waits for its window to be listed, then checks size, icon and a few
// pixels, as far as the needed tools are installed.
class TestAppWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir configure;
    QProcess xvfb;
    // Of the form ":99"; stays empty unless startXvfb() succeeds, and programEnvironment() then
    // leaves DISPLAY alone.
    QString display;

    // Asks the process to quit and kills it if it is still there after five seconds, so the call
    // takes about ten seconds at worst. A process that is not running is left alone.
    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Returns false when Xvfb is missing, does not start or reports no display within ten seconds;
    // the test then uses the offscreen platform. A server left running after a failure is ended by
    // cleanupTestCase().
    bool startXvfb()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return false;
        // -displayfd picks a free display and writes its number to our end of the pipe.
        xvfb.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1400x900x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (!xvfb.waitForStarted(5000))
            return false;
        QByteArray number;
        // The number may arrive in pieces, so output is gathered until the newline that ends it.
        // An early exit of the server also stops the wait, and an empty number is then caught
        // below.
        if (!QTest::qWaitFor([&] {
                number += xvfb.readAllStandardOutput();
                return number.contains('\n') || xvfb.state() == QProcess::NotRunning;
            }, 10000))
            return false;
        number = number.trimmed();
        if (number.isEmpty())
            return false;
        display = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }

    QProcessEnvironment programEnvironment(const QString &platform) const
    {
        // Starts from the test's own environment so that search paths and the like are kept, and
        // replaces only what ties the program to this test.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QStringLiteral("AIRLINKPANEL_CONFIGURE"), configure.path() + QStringLiteral("/configure"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }

    // The geometry of the top-level window named AirlinkPanel, as the X server lists it.
    QRect listedWindow() const
    {
        QProcess xwininfo;
        xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree"),
                                                    QStringLiteral("-display"), display});
        if (!xwininfo.waitForFinished(5000))
            return QRect();
        const QString tree = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
        const QRegularExpression line(QStringLiteral(
            "\"AirlinkPanel\": \\(\"AirlinkPanel\" \"AirlinkPanel\"\\)\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
        // The output gives size before position, while QRect wants position first:
        // "1280x720+60+90" becomes QRect(60, 90, 1280, 720). Offsets may be negative. No match
        // gives an invalid rectangle, which lets the caller poll until the window exists.
        const QRegularExpressionMatch m = line.match(tree);
        if (!m.hasMatch())
            return QRect();
        return QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    }

    QImage screenshot() const
    {
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-display"), display, QStringLiteral("-window"),
                                                QStringLiteral("root"), QStringLiteral("png:-")});
        if (!import.waitForFinished(15000))
            return QImage();
        // The picture comes over standard output, without a temporary file. Output that is not a
        // PNG gives a null image, as a timeout does, and the caller tries again.
        return QImage::fromData(import.readAllStandardOutput(), "PNG");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(configure.isValid());
        TestEnv::useConfigureCopy(configure);
    }

    void cleanupTestCase()
    {
        stop(xvfb);
    }

    void mainWindowAppears()
    {
        const QString program = TestEnv::binDir() + QStringLiteral("/AirlinkPanel");
        const bool onX = startXvfb();
        QProcess app;
        app.setProcessEnvironment(programEnvironment(onX ? QStringLiteral("xcb") : QStringLiteral("offscreen")));
        // The program's error output goes straight to that of the test, where it helps to explain
        // a failure.
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(program, QStringList());
        QVERIFY2(app.waitForStarted(5000), qPrintable(app.errorString()));

        if (!onX || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty()) {
            // Without an X server all that can be seen is that the program keeps running.
            QVERIFY(!app.waitForFinished(2000));
            // QSKIP returns from the function, so the program is stopped before it.
            stop(app);
            if (!onX)
                QSKIP("Xvfb is not installed: started on the offscreen platform only");
            QSKIP("xwininfo is not installed: the window was not looked at");
        }

        QRect window;
        // The assignment is part of the polled condition, so window holds the geometry from the
        // last, successful look.
        QTRY_VERIFY_WITH_TIMEOUT((window = listedWindow()).isValid(), 15000);
        QCOMPARE(window.size(), QSize(1280, 720));

        // The window manager is given the program's icon (task bar, window switcher).
        if (!QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()) {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-display"), display, QStringLiteral("-name"),
                                                  QStringLiteral("AirlinkPanel"), QStringLiteral("_NET_WM_ICON")});
            QVERIFY(xprop.waitForFinished(10000));
            const QString icon = QString::fromLocal8Bit(xprop.readAllStandardOutput());
            QVERIFY2(icon.contains(QStringLiteral("_NET_WM_ICON(CARDINAL)")) && icon.contains(QStringLiteral("Icon (")),
                     qPrintable(icon.left(200)));
        }

        if (!QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
            // The program's own style is in place: the green frame of the main window and the
            // white title row.
            QImage shot;
            // The window can be listed before it has painted, so shots are repeated until the
            // pixel at the left edge, halfway down, has the frame's colour. That shot is then used
            // for the title row check 20 pixels below the top.
            QTRY_VERIFY_WITH_TIMEOUT(!(shot = screenshot()).isNull()
                                         && QColor(shot.pixel(window.left(), window.center().y())) == QColor(0x70, 0x99, 0x18),
                                     10000);
            QCOMPARE(QColor(shot.pixel(window.center().x(), window.top() + 20)), QColor(Qt::white));
        }
        // Catches a program that showed its window and then exited while it was being examined.
        QVERIFY(app.state() == QProcess::Running);
        stop(app);
    }
};

QTEST_MAIN(TestAppWindow)
#include "tst_appwindow.moc"
