/*
 * Checks how the port settings travel between a SerialSettings record, AppCore and the text of
 * settings.ini. Each test works in a fresh configuration folder and uses one side to write and the
 * other to read: AppCore saves and iniText() looks at the raw lines, or writeIni() lays down a
 * file and a new AppCore reads it. A new AppCore object stands for a restart of the program, so
 * the order in which cores and QSettings objects are created and destroyed matters throughout.
 */
#include "AppCore.h"
#include "SerialSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// settings.ini keeps the port settings as plain keys a person can read and edit; a file of an
// older version, with the settings as one binary value, is taken over once.
class TestSettingsIni : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void plainKeysRoundTrip();
    void oldBinaryValueIsMigratedOnce();
    void handEditedKeys_data();
    void handEditedKeys();

private:
    QString iniPath() const { return dir->filePath(QStringLiteral("config/airlinkpanel/settings.ini")); }
    QByteArray iniText() const;
    void writeIni(const QByteArray &text) const;
    QScopedPointer<QTemporaryDir> dir;
};

namespace {

// Baud rate, parity and flow control differ from the defaults that handEditedKeys() expects
// (115200, none, none), so a key lost on the way changes the record and fails the comparison.
SerialSettings sample()
{
    SerialSettings settings;
    settings.portName = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");
    settings.baudRate = 9600;
    settings.dataBits = QSerialPort::Data7;
    settings.parity = QSerialPort::OddParity;
    // Qt's number for this value is 3, while the file has to say 1.5, so the number cannot simply
    // be written out.
    settings.stopBits = QSerialPort::OneAndHalfStop;
    settings.flowControl = QSerialPort::HardwareControl;
    settings.usbIdentity = QStringLiteral("0403:6001 A50285BI");
    settings.timeout = 3500;
    return settings;
}

}

void TestSettingsIni::init()
{
    dir.reset(new QTemporaryDir);
    QVERIFY(dir->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->filePath(QStringLiteral("config"))));
    // With this variable set, settings from the folder it names could be taken over and mix with
    // those of the test.
    qunsetenv("AIRLINKPANEL_CONFIGURE");
    // QSettings stores the record as a variant in the migration test, and Qt can stream only a
    // type it knows.
    SerialSettings::registerMetaType();
}

QByteArray TestSettingsIni::iniText() const
{
    QFile file(iniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The folder does not exist yet in a fresh temporary folder, so it is made first. The file closes
// when the method returns, before a core reads it.
void TestSettingsIni::writeIni(const QByteArray &text) const
{
    QDir().mkpath(QFileInfo(iniPath()).path());
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void TestSettingsIni::plainKeysRoundTrip()
{
    {
        // The block ends the core's life before the file is examined and before the next core
        // starts.
        AppCore core;
        QCOMPARE(core.setValue(AppCore::SerialSettingsKey, QVariant::fromValue(sample())), 0);
    }
    const QByteArray text = iniText();
    // QSettings marks a value it has no text form for with @Variant and writes it as bytes, which
    // nobody could edit by hand.
    QVERIFY2(!text.contains("@Variant"), text.constData());
    // Each line is searched with its line end, so a longer value does not pass: timeout=35000
    // would not count as timeout=3500.
    for (const char *line : {"[port]", "path=/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0",
                             "baudRate=9600", "dataBits=7", "parity=odd", "stopBits=1.5",
                             "flowControl=hardware", "usbIdentity=0403:6001 A50285BI", "timeout=3500"})
        QVERIFY2(text.contains(QByteArray(line) + '\n'), qPrintable(QString::fromUtf8(text) + "\nlacks " + line));

    // Read back by the next start.
    AppCore next;
    QCOMPARE(SerialSettings::fromStored(next.value(AppCore::SerialSettingsKey)), sample());
}

void TestSettingsIni::oldBinaryValueIsMigratedOnce()
{
    // The file as older versions wrote it: the record's stream form in a variant under "0".
    SerialSettings old = sample();
    old.flowControl = QSerialPort::NoFlowControl;
    old.usbIdentity.clear();
    {
        QDir().mkpath(QFileInfo(iniPath()).path());
        // Destroying the writer at the end of the block brings the values to disk, where the check
        // after it confirms that the file really is in the old form.
        QSettings writer(iniPath(), QSettings::IniFormat);
        writer.setValue(QStringLiteral("0"), QVariant::fromValue(old));
        writer.setValue(QStringLiteral("1"), QStringLiteral("+86 10 0000"));
    }
    QVERIFY(iniText().contains("0=@Variant("));

    {
        AppCore core;
        QCOMPARE(SerialSettings::fromStored(core.value(AppCore::SerialSettingsKey)), old);
        // The other setting in the old file must survive while the binary value next to it is
        // replaced.
        QCOMPARE(core.value(AppCore::TelephoneKey).toString(), QStringLiteral("+86 10 0000"));
    }
    const QByteArray text = iniText();
    QVERIFY2(!text.contains("@Variant") && text.contains("baudRate=9600\n"), text.constData());
    QVERIFY2(text.contains("1=+86 10 0000"), text.constData());

    // Taken over once: what is edited in the plain keys afterwards stands.
    writeIni(QByteArray(text).replace("baudRate=9600", "baudRate=57600"));
    // If the old value were taken over a second time, the baud rate would be back at 9600 instead
    // of the edited 57600.
    AppCore next;
    SerialSettings edited = old;
    edited.baudRate = 57600;
    QCOMPARE(SerialSettings::fromStored(next.value(AppCore::SerialSettingsKey)), edited);
}

void TestSettingsIni::handEditedKeys_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("flowControl");

    QTest::newRow("words in any case") << QByteArray("parity=Even\nflowControl=SOFTWARE\n") << true
                                       << int(QSerialPort::EvenParity) << int(QSerialPort::SoftwareControl);
    // writeIni() then gets the path line alone, and the missing keys must fall back to the
    // defaults without making the record invalid.
    QTest::newRow("only the path") << QByteArray() << true << int(QSerialPort::NoParity)
                                   << int(QSerialPort::NoFlowControl);
    // 3 is Qt's own number for odd parity, yet it is refused: the file takes words, not enum
    // values. The zeros in the refused rows equal NoParity and NoFlowControl, the defaults.
    QTest::newRow("unknown parity") << QByteArray("parity=3\n") << false << 0 << 0;
    QTest::newRow("baud rate not a number") << QByteArray("baudRate=fast\n") << false << 0 << 0;
    QTest::newRow("unknown flow control") << QByteArray("flowControl=rts\n") << false << 0 << 0;
}

void TestSettingsIni::handEditedKeys()
{
    QFETCH(QByteArray, keys);
    QFETCH(bool, valid);
    QFETCH(int, parity);
    QFETCH(int, flowControl);

    writeIni("[port]\npath=/dev/ttyUSB1\n" + keys);
    AppCore core;
    const QVariant stored = core.value(AppCore::SerialSettingsKey);
    // This asks whether the record is valid, not the variant: one bad key makes the whole record
    // invalid, and fromStored() then puts the defaults in its place.
    QCOMPARE(stored.value<SerialSettings>().isValid(), valid);
    // A value no port takes gives the defaults, with the port kept.
    const SerialSettings settings = SerialSettings::fromStored(stored);
    QCOMPARE(settings.portName, QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(int(settings.parity), parity);
    QCOMPARE(int(settings.flowControl), flowControl);
    // No row supplies a usable baud rate, "fast" included, so the default holds for all of them.
    QCOMPARE(settings.baudRate, 115200);
}

QTEST_GUILESS_MAIN(TestSettingsIni)
#include "tst_SettingsIni.moc"
