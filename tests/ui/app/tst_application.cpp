/*
 * Tests one live Application on temporary folders: its identity, stored serial settings, product
 * names, command name tables and JSON reading. main sets the environment before it constructs the
 * Application, and the tests then share that object through Application::instance(). Qt Test runs
 * the slots in the order they are declared, and the defaults must be checked before
 * serialSettingsRoundTrip stores other values. Command name tables stay cached between tests, so
 * the tests use different model folders, or the same name for a command where they share one.
 * Tests that set the message model clear it again at their end.
 */
#include "Application.h"
#include "DeviceErrors.h"
#include "DeviceTarget.h"
#include "FrameProtocol.h"
#include "SerialSettings.h"

#include <QDataStream>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Runs with its own Application on an empty configure folder (see main below).
class TestApplication : public QObject
{
    Q_OBJECT
public:
    // Both paths must match what main put into the environment, since the checks look for the
    // Application's files there.
    TestApplication(const QString &configure, const QString &user) : configureDir(configure), userDir(user) {}

private slots:
    void identity();
    void firstStartWritesDefaults();
    void serialSettingsRoundTrip();
    void productFromName_data();
    void productFromName();
    void commandStringWithoutProduct();
    void commandStringFromModelTable_data();
    void commandStringFromModelTable();
    void commandStringNamesForTheModelGiven();
    void commandStringCachesTables();
    void commandStringRetriesUnreadableFile();
    void abnormalResponseUsesModelNames();
    void readJsonFileErrors_data();
    void readJsonFileErrors();
    void damagedPortSettingsAreInvalid_data();
    void damagedPortSettingsAreInvalid();
    void unwritableSettingsAreReported();

private:
    void writeFile(const QString &relative, const QByteArray &content);
    QString configureDir;
    QString userDir;   // where settings.ini is written
};

// Each row starts from default settings and changes at most one member, so a failing row points at
// the check of that member.
void TestApplication::damagedPortSettingsAreInvalid_data()
{
    QTest::addColumn<int>("member");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valid");
    // member: 0 baud, 1 data bits, 2 parity, 3 stop bits, 4 time-out
    QTest::newRow("defaults") << -1 << 0 << true;
    QTest::newRow("baud 0") << 0 << 0 << false;
    QTest::newRow("baud negative") << 0 << -9600 << false;
    QTest::newRow("baud 300") << 0 << 300 << true;
    // QSerialPort knows 5 to 8 data bits, so 9 matches no enumerator.
    QTest::newRow("data bits 9") << 1 << 9 << false;
    QTest::newRow("data bits 5") << 1 << 5 << true;
    // 1 is a gap in QSerialPort::Parity: none is 0, even is 2 and odd is 3.
    QTest::newRow("parity 1") << 2 << 1 << false;
    QTest::newRow("parity odd") << 2 << 3 << true;
    QTest::newRow("stop bits 0") << 3 << 0 << false;
    // The number is the enumerator and not a count of bits: 3 is OneAndHalfStop, while 2 is
    // TwoStop.
    QTest::newRow("stop bits 1.5") << 3 << 3 << true;
    QTest::newRow("time-out 0") << 4 << 0 << false;
}

void TestApplication::damagedPortSettingsAreInvalid()
{
    QFETCH(int, member);
    QFETCH(int, value);
    SerialSettings settings;
    // Member -1 falls to the default branch and leaves the settings as constructed. The casts let
    // the enums hold numbers that no enumerator has, which is what isValid must notice.
    switch (member) {
    case 0: settings.baudRate = value; break;
    case 1: settings.dataBits = QSerialPort::DataBits(value); break;
    case 2: settings.parity = QSerialPort::Parity(value); break;
    case 3: settings.stopBits = QSerialPort::StopBits(value); break;
    case 4: settings.timeout = value; break;
    default: break;
    }
    QTEST(settings.isValid(), "valid");
}

void TestApplication::unwritableSettingsAreReported()
{
    // A directory in the file's place cannot be replaced, even by root.
    const QString path = userDir + QStringLiteral("/settings.ini");
    // remove fails on a missing file, so the test also needs settings.ini to have been written
    // earlier in the run.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    QString errorText;
    const int result = Application::instance()->setValue(Application::SerialSettingsKey,
                                                         QVariant::fromValue(SerialSettings()), &errorText);
    // Cleared away before the checks, because a failing QCOMPARE returns at once and would leave
    // the directory in the file's place.
    QDir().rmdir(path);
    QCOMPARE(result, -1);
    QVERIFY2(errorText.contains(QStringLiteral("settings.ini")), qPrintable(errorText));
    // With the directory gone the same call must succeed, so one failed write does not block later
    // ones. It also recreates the file.
    QCOMPARE(Application::instance()->setValue(Application::SerialSettingsKey, QVariant::fromValue(SerialSettings())), 0);
}

// Replaces a file below the configure folder, creating folders as needed:
// TQV700/commandString.json first makes the TQV700 folder. Writing a table again does not reach
// names the core has already cached.
void TestApplication::writeFile(const QString &relative, const QByteArray &content)
{
    const QString path = configureDir + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure QVERIFY leaves just this helper; the test is marked as failed, but its caller
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is flushed and closed when it goes out of scope, so callers can have it read as
    // soon as this returns.
    file.write(content);
}

void TestApplication::identity()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("AirlinkPanel"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.24.0"));
    QCOMPARE(Application::configureDir(), QDir::cleanPath(configureDir));
    QVERIFY(!Application::legalNotice().isEmpty());
    // Jan 5 2024 matches, but a day padded with a second blank, as __DATE__ writes it, does not.
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} \\d{1,2} \\d{4}$"))
                .match(Application::buildDate()).hasMatch());
    // No message model is set at the start; tests that set one put this state back.
    QVERIFY(!Application::instance()->core()->messageModel().isValid());
    // The window manager gets the program's logo, small and large.
    const QIcon icon = QApplication::windowIcon();
    // QIcon may return a smaller pixmap than asked for, so the width is compared as well. A fully
    // transparent image would pass that check, hence the search for one pixel with some alpha,
    // which stops at the first hit.
    for (int size : {16, 48, 256}) {
        const QImage drawn = icon.pixmap(size, size).toImage();
        QVERIFY2(!drawn.isNull() && drawn.width() == size, qPrintable(QString::number(size)));
        bool inked = false;
        for (int y = 0; y < size && !inked; ++y)
            for (int x = 0; x < size && !inked; ++x)
                inked = drawn.pixelColor(x, y).alpha() > 0;
        QVERIFY(inked);
    }
    // The program's font where it is installed, else an installed family that shows the same
    // texts: never a family the system must search a substitute for.
    QCOMPARE(QApplication::font().pointSize(), 9);
    QVERIFY2(QFontDatabase().hasFamily(QApplication::font().family()), qPrintable(QApplication::font().family()));
    if (QFontDatabase().hasFamily(QStringLiteral("微软雅黑")))
        QCOMPARE(QApplication::font().family(), QStringLiteral("微软雅黑"));
    QVERIFY(QFontMetrics(QApplication::font()).inFont(QChar(0x8bbe))); // 设
    // The same family shows the English interface: Latin letters and digits of its own.
    for (QChar letter : QStringLiteral("Aa0:"))
        QVERIFY2(QFontMetrics(QApplication::font()).inFont(letter), qPrintable(QString(letter)));
}

void TestApplication::firstStartWritesDefaults()
{
    // Written to the user's folder, nothing beside the model data.
    QVERIFY(QFile::exists(userDir + QStringLiteral("/settings.ini")));
    QVERIFY(!QFile::exists(configureDir + QStringLiteral("/settings.ini")));
    // The values below are the defaults only as long as no earlier test has stored settings.
    const QVariant stored = Application::instance()->value(Application::SerialSettingsKey);
    // value() gives a default-constructed object when the variant holds another type, which could
    // pass for stored defaults, so the type is checked first.
    QVERIFY(stored.canConvert<SerialSettings>());
    const SerialSettings settings = stored.value<SerialSettings>();
    // No port is stored that the user did not choose, even when the system lists some.
    QCOMPARE(settings.portName, QString());
    QCOMPARE(settings.baudRate, 115200);
    QCOMPARE(settings.dataBits, QSerialPort::Data8);
    QCOMPARE(settings.parity, QSerialPort::NoParity);
    QCOMPARE(settings.stopBits, QSerialPort::OneStop);
    QCOMPARE(settings.timeout, 2000);

    // The file is read back by a fresh reader, as the next start would.
    QSettings reread(userDir + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    QCOMPARE(SerialSettings::fromKeys(reread).value<SerialSettings>(), settings);
}

void TestApplication::serialSettingsRoundTrip()
{
    // All six members differ from the defaults, so one that is left out of the stream or the file
    // shows up in the comparison.
    SerialSettings original;
    original.portName = QStringLiteral("/dev/ttyUSB3");
    original.baudRate = 9600;
    original.dataBits = QSerialPort::Data7;
    original.parity = QSerialPort::OddParity;
    original.stopBits = QSerialPort::TwoStop;
    original.timeout = 3500;

    // For this port name the stream takes 48 bytes: 4 for the length, 24 for twelve UTF-16
    // characters and 20 for the five integers.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << original;
    }
    // portName as a stream string, then five 32-bit integers.
    QCOMPARE(bytes.size(), 4 + original.portName.size() * 2 + 5 * 4);
    SerialSettings loaded;
    QDataStream in(bytes);
    in >> loaded;
    QCOMPARE(loaded, original);

    // These values stay stored after the test, so later code must not expect the defaults.
    Application::instance()->setValue(Application::SerialSettingsKey, QVariant::fromValue(original));
    QSettings reread(userDir + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    QCOMPARE(SerialSettings::fromKeys(reread).value<SerialSettings>(), original);
}

void TestApplication::productFromName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("valid");
    // Compared for valid names only; the 0 in the other rows is a filler.
    QTest::addColumn<int>("value");
    QTest::newRow("HR17") << QByteArray("HR17") << true << 3;
    // 0 is a real product value, so whether a name is known must be read from isValid() and not
    // from the number.
    QTest::newRow("TQV30S") << QByteArray("TQV30S") << true << 0;
    QTest::newRow("TQV301") << QByteArray("TQV301") << true << 5;
    QTest::newRow("wrong case") << QByteArray("hr17") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("unknown") << QByteArray("XR9") << false << 0;
    // A module's fixed-length name field is padded with NUL bytes.
    QTest::newRow("NUL padded") << QByteArray("HR17\0\0\0", 7) << true << 3;
    // The explicit length keeps the x behind the NUL; without it QByteArray would stop at HR17 and
    // the row would test a valid name. NULs count as padding only at the end.
    QTest::newRow("inner NUL") << QByteArray("HR17\0x", 6) << false << 0;
    // QMetaEnum lookups can accept a key with its scope in front, but a product name must be the
    // bare key.
    QTest::newRow("scoped name") << QByteArray("Application::HR17") << false << 0;
    QTest::newRow("core scoped name") << QByteArray("AppCore::HR17") << false << 0;
    QTest::newRow("trailing blank") << QByteArray("HR17 ") << false << 0;
}

void TestApplication::productFromName()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, valid);
    const QVariant product = Application::productFromName(name);
    QCOMPARE(product.isValid(), valid);
    if (valid) {
        QTEST(product.toInt(), "value");
        // The expected key is the name without its padding: the seven bytes of the padded row
        // become the four letters HR17.
        const QString key = QString::fromLatin1(name).remove(QChar(0));
        // One variant converts both to the number checked above and to the key text, and
        // productKey and DeviceTarget must agree with that text.
        QCOMPARE(product.toString(), key);
        QCOMPARE(Application::productKey(product), key);
        QCOMPARE(DeviceTarget(product).modelKey(), key);
    }
}

void TestApplication::commandStringWithoutProduct()
{
    // Without a product there is no table, so only the code is shown: lower-case hex, filled up to
    // two digits, with longer codes such as 0x123 kept whole.
    QCOMPARE(Application::instance()->commandString(QVariant(), 15), QStringLiteral("0x0f"));
    QCOMPARE(Application::instance()->commandString(QVariant(), 10), QStringLiteral("0x0a"));
    QCOMPARE(Application::instance()->commandString(QVariant(), 0x123), QStringLiteral("0x123"));
}

void TestApplication::commandStringFromModelTable_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("expected");
    // The table key is the code as it is printed but without 0x, so 15 is looked up as 0f.
    QTest::newRow("named") << 15 << "0x0f（读基本属性）";
    // An empty name gives the bare code, without a pair of empty brackets. A value that is not a
    // string, as in the next row, is treated alike.
    QTest::newRow("empty name") << 0x11 << "0x11";
    QTest::newRow("not a string") << 0x12 << "0x12";
    // The table has AB, but 0xab is looked up as ab, and keys are compared with their case.
    QTest::newRow("upper-case key never found") << 0xab << "0xab";
    QTest::newRow("three digits") << 0x1ab << "0x1ab（扩展）";
    QTest::newRow("code zero") << 0 << "0x00（零）";
    // The table holds the key 20 twice, and the parser keeps the last value.
    QTest::newRow("later member wins") << 0x20 << "0x20（信道）";
}

void TestApplication::commandStringFromModelTable()
{
    // Runs again for each row with the same text. The core keeps a table it has parsed, so after
    // the first row the answers no longer depend on the file.
    writeFile(QStringLiteral("TQV700/commandString.json"),
              "{\"0f\":\"读基本属性\",\"11\":\"\",\"12\":5,\"AB\":\"大写\",\"1ab\":\"扩展\","
              "\"00\":\"零\",\"20\":\"旧\",\"20\":\"信道\"}");
    QFETCH(int, cmd);
    QTEST(Application::instance()->commandString(Application::productFromName("TQV700"), cmd), "expected");
}

void TestApplication::commandStringNamesForTheModelGiven()
{
    // Two windows of two models side by side: each names a command from its own table, in
    // whatever order they ask, and the messages of the lower layers follow the message model.
    writeFile(QStringLiteral("TQV30S/commandString.json"), "{\"0f\":\"甲\"}");
    // Tables are cached: TQV700's may be the one commandStringFromModelTable wrote, same name.
    writeFile(QStringLiteral("TQV700/commandString.json"), "{\"0f\":\"读基本属性\"}");
    AppCore *core = Application::instance()->core();
    const QVariant first = Application::productFromName("TQV30S");
    const QVariant second = Application::productFromName("TQV700");
    // The second round asks for the first model after the second one's table was loaded, which
    // would fail if the core kept only the latest table.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(core->commandString(first, 15), QStringLiteral("0x0f（甲）"));
        QCOMPARE(core->commandString(second, 15), QStringLiteral("0x0f（读基本属性）"));
    }
    // The free commandName takes no model and follows the message model: a bare code while none is
    // set, the TQV700 name once it is.
    QCOMPARE(commandName(15), QStringLiteral("0x0f"));
    core->setMessageModel(second);
    QCOMPARE(commandName(15), QStringLiteral("0x0f（读基本属性）"));
    // A model passed in wins over the message model, and this call returns the name alone, without
    // code or brackets.
    QCOMPARE(core->commandName(first, 15), QStringLiteral("甲"));
    core->setMessageModel(QVariant());
    QCOMPARE(commandName(15), QStringLiteral("0x0f"));
}

void TestApplication::commandStringCachesTables()
{
    writeFile(QStringLiteral("TQV701/commandString.json"), "{\"0f\":\"基本属性\"}");
    const QVariant tqv701 = Application::productFromName("TQV701");
    QCOMPARE(Application::instance()->commandString(tqv701, 15), QStringLiteral("0x0f（基本属性）"));
    // With the file gone, the second answer can only come from the cache.
    QVERIFY(QFile::remove(configureDir + QStringLiteral("/TQV701/commandString.json")));
    QCOMPARE(Application::instance()->commandString(tqv701, 15), QStringLiteral("0x0f（基本属性）"));

    // A root that is an array parses, yields no names, and is cached as such.
    writeFile(QStringLiteral("TQV300/commandString.json"), "[\"0f\"]");
    const QVariant tqv300 = Application::productFromName("TQV300");
    QCOMPARE(Application::instance()->commandString(tqv300, 15), QStringLiteral("0x0f"));
    // A proper table arrives too late: the array already counts as a loaded table without names,
    // so the code stays bare.
    writeFile(QStringLiteral("TQV300/commandString.json"), "{\"0f\":\"迟到\"}");
    QCOMPARE(Application::instance()->commandString(tqv300, 15), QStringLiteral("0x0f"));
}

void TestApplication::commandStringRetriesUnreadableFile()
{
    // The counterpart to the caching test: a missing or unparsable file must not be remembered.
    // This needs a model whose table no other test writes, as the first call expects no file at
    // all.
    const QVariant tqv301 = Application::productFromName("TQV301");
    QCOMPARE(Application::instance()->commandString(tqv301, 15), QStringLiteral("0x0f"));
    writeFile(QStringLiteral("TQV301/commandString.json"), "{\"0f\":");
    QCOMPARE(Application::instance()->commandString(tqv301, 15), QStringLiteral("0x0f"));
    // Now the file parses, and the third call finds the name only because the two failures before
    // it left nothing in the cache.
    writeFile(QStringLiteral("TQV301/commandString.json"), "{\"0f\":\"现在有了\"}");
    QCOMPARE(Application::instance()->commandString(tqv301, 15), QStringLiteral("0x0f（现在有了）"));
}

void TestApplication::abnormalResponseUsesModelNames()
{
    writeFile(QStringLiteral("HR17/commandString.json"), "{\"0f\":\"读基本属性\"}");
    // abnormalResponseText receives a frame and no product, so the message model decides which
    // table names the command.
    Application::instance()->core()->setMessageModel(Application::productFromName("HR17"));
    FrameProtocol frame;
    frame.cmd = 0x0F;
    frame.frameType = 0x08;
    // This one data byte comes back in the text as 0x05 with its meaning, after the command code
    // and its name.
    frame.data = QByteArray("\x05", 1);
    QCOMPARE(abnormalResponseText(frame), QStringLiteral("命令0x0f（读基本属性）异常应答：0x05（设备不存在）。"));
    Application::instance()->core()->setMessageModel(QVariant());
}

void TestApplication::readJsonFileErrors_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::addColumn<int>("result");
    // The expected start of the error text, which tells a file that could not be opened from one
    // that could not be parsed.
    QTest::addColumn<QString>("prefix");
    QTest::newRow("missing") << QByteArray() << false << -1 << "打开";
    // An empty file opens without trouble but is not valid JSON, so it fails at parsing and not at
    // opening.
    QTest::newRow("empty") << QByteArray() << true << -1 << "解析";
    QTest::newRow("broken") << QByteArray("{\"a\":") << true << -1 << "解析";
    QTest::newRow("object") << QByteArray("{\"a\":1}") << true << 0 << "";
    QTest::newRow("array") << QByteArray("[1,2]") << true << 0 << "";
}

void TestApplication::readJsonFileErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QFETCH(int, result);
    QFETCH(QString, prefix);
    const QString path = configureDir + QStringLiteral("/probe.json");
    // The rows share one path, so the file of an earlier row has to go, or the missing row would
    // find it. On a first run there may be nothing to remove, and the result is ignored.
    QFile::remove(path);
    if (create)
        writeFile(QStringLiteral("probe.json"), content);
    QJsonDocument doc;
    // A marker that shows whether readJsonFile leaves the error text alone when it succeeds.
    QString errorText = QStringLiteral("untouched");
    QCOMPARE(readJsonFile(path, doc, errorText), result);
    if (result == 0) {
        QCOMPARE(errorText, QStringLiteral("untouched"));
        QVERIFY(!doc.isNull());
    } else {
        // The text must go on with the full path right after the prefix, so the user can tell
        // which file is meant.
        QVERIFY2(errorText.startsWith(prefix + path), qPrintable(errorText));
        if (prefix == QLatin1String("解析"))
            QVERIFY(errorText.contains(QStringLiteral("失败：\n")));
    }
}

int main(int argc, char *argv[])
{
    // Declared before the Application, so it is destroyed after it and the folders last as long as
    // the program may use them.
    QTemporaryDir dir;
    const QString configure = dir.path() + QStringLiteral("/configure");
    // The environment has to be complete before the Application is constructed, because its first
    // start already writes settings. XDG_CONFIG_HOME keeps them out of the real user's
    // configuration, and the offscreen platform lets the test run without a display.
    qputenv("AIRLINKPANEL_CONFIGURE", configure.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    // The user path has to name the folder the Application makes for itself below XDG_CONFIG_HOME,
    // or the checks on settings.ini would look in the wrong place.
    TestApplication test(configure, dir.path() + QStringLiteral("/config/airlinkpanel"));
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
