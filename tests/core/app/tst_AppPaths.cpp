#include "AppCore.h"
#include "AppPaths.h"
#include "SerialSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The model data is found where a build, a portable copy or an install keeps it; the user's
// files are written to the user's folder and taken over once from a portable copy.
class TestAppPaths : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dataFolderOrder_data();
    void dataFolderOrder();
    void portableFilesAreTakenOverOnce();
    void readOnlyDataFolderStillStarts();
    void refusedSettingIsNotKept();

private:
    static void writeFile(const QString &path, const QByteArray &content);
    static QByteArray readFile(const QString &path);
    QScopedPointer<QTemporaryDir> dir;
};

void TestAppPaths::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dir->filePath(QStringLiteral("system"))));
    qunsetenv("AIRLINKPANEL_CONFIGURE");
}

void TestAppPaths::cleanup()
{
    qunsetenv("AIRLINKPANEL_CONFIGURE");
    qunsetenv("XDG_DATA_DIRS");
}

void TestAppPaths::writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray TestAppPaths::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void TestAppPaths::dataFolderOrder_data()
{
    QTest::addColumn<bool>("named");      // AIRLINKPANEL_CONFIGURE set
    QTest::addColumn<bool>("installed");  // a data folder in the system's data folders
    QTest::addColumn<QString>("expected"); // relative to the temporary folder; "" = beside the executable
    QTest::newRow("named wins over installed") << true << true << QStringLiteral("named");
    QTest::newRow("installed") << false << true << QStringLiteral("system/airlinkpanel/configure");
    QTest::newRow("nothing: beside the executable") << false << false << QString();
}

void TestAppPaths::dataFolderOrder()
{
    QFETCH(bool, named);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    if (named)
        qputenv("AIRLINKPANEL_CONFIGURE", QFile::encodeName(dir->filePath(QStringLiteral("named"))));
    if (installed)
        QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("system/airlinkpanel/configure"))));
    // The test programs' folder has no configure/ of its own.
    QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/configure")));
    const QString want = expected.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/configure")
                                            : QDir::cleanPath(dir->filePath(expected));
    QCOMPARE(QDir::cleanPath(AppPaths::configureDir()), want);
}

void TestAppPaths::portableFilesAreTakenOverOnce()
{
    const QString portable = dir->filePath(QStringLiteral("portable"));
    qputenv("AIRLINKPANEL_CONFIGURE", QFile::encodeName(portable));
    writeFile(portable + QStringLiteral("/usrcmdHelp.txt"), "mine,01\n");
    QFile::setPermissions(portable + QStringLiteral("/usrcmdHelp.txt"), QFile::ReadOwner | QFile::ReadGroup);

    const QString user = AppPaths::userFile(QStringLiteral("usrcmdHelp.txt"));
    QCOMPARE(user, dir->filePath(QStringLiteral("config/airlinkpanel/usrcmdHelp.txt")));
    QCOMPARE(readFile(user), QByteArray("mine,01\n"));
    // The copy is the user's to change, even when the portable one was read-only.
    QVERIFY(QFile::permissions(user) & QFile::WriteOwner);
    writeFile(user, "changed,02\n");

    // Once taken over, the user's file stands: a later portable change is not copied again.
    QFile::setPermissions(portable + QStringLiteral("/usrcmdHelp.txt"), QFile::ReadOwner | QFile::WriteOwner);
    writeFile(portable + QStringLiteral("/usrcmdHelp.txt"), "portable again,03\n");
    QCOMPARE(readFile(AppPaths::userFile(QStringLiteral("usrcmdHelp.txt"))), QByteArray("changed,02\n"));

    // A file the portable copy does not have is simply not there yet.
    QVERIFY(!QFileInfo::exists(AppPaths::userFile(QStringLiteral("none.txt"))));
}

void TestAppPaths::readOnlyDataFolderStillStarts()
{
    // Settings of a portable copy come along; the data folder itself is not written.
    const QString portable = dir->filePath(QStringLiteral("portable"));
    qputenv("AIRLINKPANEL_CONFIGURE", QFile::encodeName(portable));
    SerialSettings stored;
    stored.portName = QStringLiteral("/dev/ttyUSB7");
    stored.baudRate = 9600;
    {
        QDir().mkpath(portable);
        QSettings old(portable + QStringLiteral("/settings.ini"), QSettings::IniFormat);
        old.setValue(QStringLiteral("0"), QVariant::fromValue(stored));
    }
    QFile::setPermissions(portable, QFile::ReadOwner | QFile::ExeOwner);

    AppCore core;
    QCOMPARE(SerialSettings::fromStored(core.value(AppCore::SerialSettingsKey)), stored);
    SerialSettings changed = stored;
    changed.baudRate = 57600;
    QCOMPARE(core.setValue(AppCore::SerialSettingsKey, QVariant::fromValue(changed)), 0);
    QSettings user(dir->filePath(QStringLiteral("config/airlinkpanel/settings.ini")), QSettings::IniFormat);
    QCOMPARE(SerialSettings::fromStored(SerialSettings::fromKeys(user)), changed);
    QSettings old(portable + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    QCOMPARE(SerialSettings::fromStored(old.value(QStringLiteral("0"))), stored);
    QFile::setPermissions(portable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A save the file refuses is reported, is not read back as stored, and is not written out
// with the next save that succeeds.
void TestAppPaths::refusedSettingIsNotKept()
{
    const QString path = dir->filePath(QStringLiteral("config/airlinkpanel/settings.ini"));
    AppCore core;
    QCOMPARE(core.setValue(AppCore::TelephoneKey, QStringLiteral("0571-1")), 0);
    // A folder in the file's place cannot be written, even by root.
    QVERIFY(QFile::rename(path, path + QStringLiteral(".kept")));
    QVERIFY(QDir().mkdir(path));
    QString errorText;
    QCOMPARE(core.setValue(AppCore::TelephoneKey, QStringLiteral("0571-2"), &errorText), -1);
    QVERIFY2(errorText.contains(QStringLiteral("settings.ini")), qPrintable(errorText));
    QVERIFY(QDir().rmdir(path));
    QVERIFY(QFile::rename(path + QStringLiteral(".kept"), path));

    QCOMPARE(core.value(AppCore::TelephoneKey).toString(), QStringLiteral("0571-1"));
    QCOMPARE(core.setValue(AppCore::HomePageKey, QStringLiteral("example.invalid")), 0);
    QCOMPARE(core.value(AppCore::TelephoneKey).toString(), QStringLiteral("0571-1"));
    QVERIFY2(!readFile(path).contains("0571-2"), readFile(path).constData());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SerialSettings::registerMetaType();
    TestAppPaths test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_AppPaths.moc"
