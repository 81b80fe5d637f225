/*
 * Checks that a port remembered by its by-id link is found again, and that ports given by path are
 * listed properly. Each test gets its own temporary directory whose by-id folder takes the place
 * of the system's, and pseudo-terminals play the adapters, so no hardware is needed. init() must
 * run first, because the tests create their links in that folder and pass its path to
 * SerialPortList. Names go both ways: from a link to its device, and from a device back to its
 * link.
 */
#include "PtyPort.h"
#include "SerialPortList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// A port remembered by its adapter's by-id link is found again when the adapter comes back
// under another device name.
class TestSerialPortList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void resolve_data();
    void resolve();
    void adapterBackUnderAnotherName();
    void extraPortsAreListedOnceWithoutDescription();

private:
    QScopedPointer<QTemporaryDir> dir;
    QString byId;
};

void TestSerialPortList::init()
{
    // The old directory goes with its links, so each test and data row can create the same link
    // name again; QFile::link fails when the name exists.
    dir.reset(new QTemporaryDir);
    byId = dir->filePath(QStringLiteral("by-id"));
    QVERIFY(QDir().mkpath(byId));
}

void TestSerialPortList::resolve_data()
{
    QTest::addColumn<QString>("name");     // "<link>" stands for the by-id link
    QTest::addColumn<bool>("toDevice");
    QTest::newRow("by-id link") << "<link>" << true;
    QTest::newRow("plain name") << "ttyS0" << false;
    QTest::newRow("device path") << "/dev/ttyUSB0" << false;
    QTest::newRow("link elsewhere stays") << "<other link>" << false;
    QTest::newRow("gone adapter keeps its link name") << "<dangling>" << false;
}

void TestSerialPortList::resolve()
{
    QFETCH(QString, name);
    QFETCH(bool, toDevice);
    PtyPort pty(dir->filePath(QStringLiteral("elsewhere")));
    QVERIFY(pty.isValid());
    const QString link = byId + QStringLiteral("/usb-Maker_Adapter_SN123-if00-port0");
    QVERIFY(QFile::link(pty.slave(), link));
    if (name == QLatin1String("<link>"))
        name = link;
    else if (name == QLatin1String("<other link>"))
        name = pty.link();
    else if (name == QLatin1String("<dangling>")) {
        name = byId + QStringLiteral("/usb-Gone_Adapter-if00-port0");
        // The target never existed, so this is a link that leads nowhere, as an unplugged adapter
        // would leave a saved name.
        QVERIFY(QFile::link(dir->filePath(QStringLiteral("nothing")), name));
    }
    // Only a name inside the by-id directory that leads to a device is replaced; anything else
    // comes back unchanged.
    QCOMPARE(SerialPortList::resolve(name, byId), toDevice ? pty.slave() : name);
    QCOMPARE(SerialPortList::byIdLink(pty.slave(), byId), link);
    // Asking with another link to the same device finds the same by-id link, so the lookup cannot
    // just compare the text of the paths.
    QCOMPARE(SerialPortList::byIdLink(pty.link(), byId), link);
}

void TestSerialPortList::adapterBackUnderAnotherName()
{
    const QString link = byId + QStringLiteral("/usb-Maker_Adapter_SN123-if00-port0");
    // The first adapter's device stays open until the end, so the system cannot hand its
    // number to the adapter that comes back (other test programs open terminals meanwhile).
    PtyPort first(dir->filePath(QStringLiteral("first")));
    QVERIFY(first.isValid());
    QVERIFY(QFile::link(first.slave(), link));
    {
        SerialPortList::Port port;
        port.name = first.slave();
        port.path = first.slave();
        QVERIFY(SerialPortList::matches(link, port, byId));
        // The name has to be free before the link can be made again with another target.
        QFile::remove(link);
    }
    // Unplugged and back: the same link now leads to another device.
    PtyPort &holdsTheOldNumber = first;
    PtyPort again(dir->filePath(QStringLiteral("again")));
    // With equal device names the refusal checked for the old device below would prove nothing.
    QVERIFY(again.isValid() && again.slave() != first.slave());
    QVERIFY(QFile::link(again.slave(), link));
    QCOMPARE(SerialPortList::resolve(link, byId), again.slave());
    SerialPortList::Port port;
    port.name = again.slave();
    port.path = again.slave();
    QVERIFY(SerialPortList::matches(link, port, byId));
    SerialPortList::Port other;
    other.name = holdsTheOldNumber.slave();
    other.path = holdsTheOldNumber.slave();
    QVERIFY(!SerialPortList::matches(link, other, byId));

    const QList<SerialPortList::Port> listed = SerialPortList::available({again.link()}, byId);
    // The machine's own ports may be listed too, so the entry is searched by name and no position
    // or count is assumed.
    auto found = std::find_if(listed.begin(), listed.end(),
                              [&](const SerialPortList::Port &p) { return p.name == again.link(); });
    QVERIFY(found != listed.end());
    QCOMPARE(found->byId, link);
    QCOMPARE(found->stableName(), link);
}

void TestSerialPortList::extraPortsAreListedOnceWithoutDescription()
{
    PtyPort pty(dir->filePath(QStringLiteral("port")));
    const QString missing = dir->filePath(QStringLiteral("missing"));
    const QList<SerialPortList::Port> listed =
        SerialPortList::available({pty.link(), pty.link(), missing}, byId);
    int seen = 0;
    for (const SerialPortList::Port &port : listed) {
        QVERIFY(port.name != missing);
        // Ports of the machine running the test are passed over.
        if (port.name != pty.link())
            continue;
        ++seen;
        QCOMPARE(port.path, pty.link());
        QVERIFY(port.description.isEmpty());
        QVERIFY(port.usbIdentity().isEmpty());
        // No by-id link was made here, so the stable name falls back to the given one.
        QCOMPARE(port.stableName(), pty.link());
        QVERIFY(!port.busy);
    }
    QCOMPARE(seen, 1);
}

QTEST_GUILESS_MAIN(TestSerialPortList)

#include "tst_SerialPortList.moc"
