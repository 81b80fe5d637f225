/*
 * Covers the path of the interface language: a stored choice is read, resolved against the
 * system's languages and installed on the application. The stored part shares settings.ini with
 * AppCore, so the tests alternate between Translation::store() and AppCore to see that neither
 * loses or revives the other's values. The installed part is state of the whole application, which
 * cleanup() puts back to Chinese after each test.
 */
#include "AppCore.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The interface language follows the stored choice, or the system's languages; the choice
// survives a restart next to the port settings; English comes out of the built-in translation.
class TestTranslation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resolve_data();
    void resolve();
    void choiceIsStoredBesideThePortSettings();
    void refusedChoiceIsNotKept();
    void englishComesFromTheBuiltInTranslation();

private:
    QScopedPointer<QTemporaryDir> dir;
};

void TestTranslation::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    // An empty configuration folder for each test means that no choice is stored yet, neither by
    // an earlier test nor by the person running it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->filePath(QStringLiteral("config"))));
}

void TestTranslation::cleanup()
{
    Translation::install(QCoreApplication::instance(), QStringLiteral("zh"));
}

// The system's languages come in order of preference, and they are passed in as a list, so the
// result does not depend on the machine that runs the test.
void TestTranslation::resolve_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("language");
    const QStringList chinese{QStringLiteral("zh-CN"), QStringLiteral("en-US")};
    const QStringList english{QStringLiteral("en-GB"), QStringLiteral("zh-CN")};
    QTest::newRow("auto, Chinese system") << "auto" << chinese << "zh";
    QTest::newRow("auto, Taiwan") << "auto" << QStringList{QStringLiteral("zh-TW")} << "zh";
    // The first language decides: Chinese in second place does not count, so en-GB before zh-CN
    // gives en.
    QTest::newRow("auto, English first") << "auto" << english << "en";
    // A system language that is neither Chinese nor English gets English; the same goes for the C
    // locale and an empty list.
    QTest::newRow("auto, German") << "auto" << QStringList{QStringLiteral("de-DE")} << "en";
    QTest::newRow("auto, C locale") << "auto" << QStringList{QStringLiteral("C")} << "en";
    QTest::newRow("auto, nothing known") << "auto" << QStringList() << "en";
    QTest::newRow("empty means auto") << "" << chinese << "zh";
    QTest::newRow("zh on English system") << "zh" << english << "zh";
    QTest::newRow("en on Chinese system") << "en" << chinese << "en";
    // A choice that is not known is treated like auto instead of falling back to a fixed language:
    // with zh-CN first the result is zh.
    QTest::newRow("unknown choice follows the system") << "fr" << chinese << "zh";
}

void TestTranslation::resolve()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, system);
    QFETCH(QString, language);
    QCOMPARE(Translation::resolve(choice, system), language);
}

void TestTranslation::choiceIsStoredBesideThePortSettings()
{
    // With no file there, the answer is auto and not an empty string.
    QCOMPARE(Translation::storedChoice(), QStringLiteral("auto"));
    {
        AppCore core; // writes the default port settings on first start
        QVERIFY(core.value(AppCore::SerialSettingsKey).isValid());
    }
    QCOMPARE(Translation::store(QStringLiteral("en")), 0);
    QCOMPARE(Translation::storedChoice(), QStringLiteral("en"));
    // A new core reads the file after store() has written to it, so port settings lost in that
    // save would show here.
    AppCore core;
    QVERIFY(core.value(AppCore::SerialSettingsKey).isValid()); // the port settings are kept
    // An unknown word is not reported as a failure: the call returns 0, and the choice reads back
    // as auto.
    QCOMPARE(Translation::store(QStringLiteral("nonsense")), 0);
    QCOMPARE(Translation::storedChoice(), QStringLiteral("auto"));
}

void TestTranslation::refusedChoiceIsNotKept()
{
    // This save also creates the file, which the rename below needs.
    QCOMPARE(Translation::store(QStringLiteral("zh")), 0);
    // A folder in the file's place cannot be written, even by root.
    const QString path = dir->filePath(QStringLiteral("config/airlinkpanel/settings.ini"));
    QVERIFY(QFile::rename(path, path + QStringLiteral(".kept")));
    QVERIFY(QDir().mkdir(path));
    QString errorText;
    QCOMPARE(Translation::store(QStringLiteral("en"), &errorText), -1);
    QVERIFY2(errorText.contains(QStringLiteral("settings.ini")), qPrintable(errorText));
    QVERIFY(QDir().rmdir(path));
    QVERIFY(QFile::rename(path + QStringLiteral(".kept"), path));
    // The file with zh is back in place, so en could come only from a value still held in memory
    // after the refused save.
    QCOMPARE(Translation::storedChoice(), QStringLiteral("zh"));
    // The next setting that saves does not carry the refused choice along.
    {
        AppCore core;
        // An unrelated key is enough: a save that wrote out pending values would bring en into the
        // file along with it.
        QCOMPARE(core.setValue(AppCore::AutoReconnectKey, true), 0);
    }
    QCOMPARE(Translation::storedChoice(), QStringLiteral("zh"));
}

void TestTranslation::englishComesFromTheBuiltInTranslation()
{
    QCOMPARE(Translation::install(QCoreApplication::instance(), QStringLiteral("en")), QStringLiteral("en"));
    QCOMPARE(Translation::current(), QStringLiteral("en"));
    // The Chinese source text is the key and "Translation" its context; both must match the
    // built-in entry exactly, or the source comes back untranslated. %1 stays as it is, since
    // nothing is filled in here.
    const QString english = QCoreApplication::translate("Translation", "无法写入设置文件%1");
    QVERIFY2(english.startsWith(QLatin1String("Cannot write")), qPrintable(english));

    QCOMPARE(Translation::install(QCoreApplication::instance(), QStringLiteral("zh")), QStringLiteral("zh"));
    // Under Chinese the lookup returns the source text itself, which also shows that the English
    // translation was taken out again.
    QCOMPARE(QCoreApplication::translate("Translation", "无法写入设置文件%1"), QStringLiteral("无法写入设置文件%1"));
}

QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_Translation.moc"
