/*
 * Stores a telephone number and a home page in the application's settings, builds the about box
 * and reads the HTML of its text label. A value that is not set must take its caption with it.
 * Each row writes both keys, empty ones too, so nothing is left over from the row before.
 */
#include "Application.h"
#include "DlgInfo.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// The about box takes its contacts from settings.ini and leaves out what is not set.
class TestDlgInfo : public QObject
{
    Q_OBJECT
private slots:
    void contactsFromSettings_data();
    void contactsFromSettings();
};

void TestDlgInfo::contactsFromSettings_data()
{
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<QString>("homePage");
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("telephone only") << QStringLiteral("010-1234") << QString();
    QTest::newRow("home page only") << QString() << QStringLiteral("https://airlink.invalid/");
    QTest::newRow("both, with markup") << QStringLiteral("<b>1</b>") << QStringLiteral("https://a.invalid/?a=1&b=2");
}

void TestDlgInfo::contactsFromSettings()
{
    QFETCH(QString, telephone);
    QFETCH(QString, homePage);
    Application::instance()->setValue(Application::TelephoneKey, telephone);
    Application::instance()->setValue(Application::HomePageKey, homePage);

    DlgInfo dialog;
    QLabel *text = dialog.findChild<QLabel *>(QStringLiteral("text"));
    QVERIFY(text);
    const QString html = text->text();
    QCOMPARE(html.contains(QStringLiteral("电话：")), !telephone.isEmpty());
    QCOMPARE(html.contains(QStringLiteral("主页：")), !homePage.isEmpty());
    QVERIFY(!html.contains(QStringLiteral("000-0000-0000")));
    QVERIFY(!html.contains(QStringLiteral("example.com")));
    // The value is looked for in escaped form: the & in the last row's home page must stand in the
    // HTML as &amp;, so that settings can't bring in markup.
    if (!telephone.isEmpty())
        QVERIFY(html.contains(telephone.toHtmlEscaped()));
    if (!homePage.isEmpty())
        QVERIFY(html.contains(homePage.toHtmlEscaped()));
    QVERIFY(html.contains(Application::legalNotice().toHtmlEscaped()));
}

int main(int argc, char *argv[])
{
    QTemporaryDir configure;
    // Set before Application is built, so that it can find the directory from its start. The
    // directory is declared first and so is removed last.
    qputenv("AIRLINKPANEL_CONFIGURE", configure.path().toUtf8());
    Application app(argc, argv);
    TestDlgInfo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dlginfo.moc"
