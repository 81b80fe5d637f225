// The port settings dialog: the order of the port list, the busy mark, adapters coming and
// going while the dialog is open, and reading and showing a settings record.
#include "DialogSetting.h"
#include "MStyle.h"
#include "ModalAnswer.h"
#include "PtyPort.h"
#include "SerialSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QStringList platformPorts()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

QComboBox *portBox(DialogSetting &dialog)
{
    return dialog.findChild<QComboBox *>(QStringLiteral("portNameBox"));
}

QStringList listedNames(DialogSetting &dialog)
{
    QStringList names;
    QComboBox *box = portBox(dialog);
    for (int i = 0; i < box->count(); ++i)
        names << box->itemData(i).toString();
    return names;
}

QString itemTextOf(DialogSetting &dialog, const QString &name)
{
    QComboBox *box = portBox(dialog);
    return box->itemText(box->findData(name));
}

}

class TestDialogSetting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void portOrderFollowsTheRules();
    void busyMark_data();
    void busyMark();
    void arrivalAndRemovalWhileOpen();
    void showsAndReadsSettings_data();
    void showsAndReadsSettings();
    void fixedLists();
    void refreshButtonShowsItsIcon();
    void autoReconnectIsTicked();
    void typedPortIsTaken_data();
    void typedPortIsTaken();
    void recentNetworkPorts();
    void commandLinePortFirst();

private:
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
    // What an owner of the dialog keeps between openings, as the device list does.
    DialogSetting::PortMemory ports;
};

void TestDialogSetting::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestDialogSetting::portOrderFollowsTheRules()
{
    const QStringList platform = platformPorts();
    auto a = std::make_unique<PtyPort>(path("A"));
    PtyPort b(path("B"));
    QVERIFY(a->isValid() && b.isValid());
    ports.extraPorts = QStringList{a->link(), b.link(), path("C"), path("D")};

    DialogSetting dialog(nullptr, &ports);
    // Nothing known yet: the ports as the platform gives them; missing paths are not offered.
    dialog.slotRefreshClicked();
    QCOMPARE(listedNames(dialog), platform + QStringList({a->link(), b.link()}));
    // The item shows the path once, with no dash when there is no description; the data is
    // the name alone.
    QCOMPARE(itemTextOf(dialog, b.link()), b.link());
    for (int i = 0; i < portBox(dialog)->count(); ++i) {
        const QString text = portBox(dialog)->itemText(i);
        QVERIFY2(!text.endsWith(QLatin1Char('-')) && !text.contains(QStringLiteral("-/")), qPrintable(text));
    }

    // A new port goes in front; the known ones keep their places.
    PtyPort c(path("C"));
    dialog.slotRefreshClicked();
    QCOMPARE(listedNames(dialog), QStringList{c.link()} + platform + QStringList({a->link(), b.link()}));

    // A vanished port is dropped; the order is remembered by the next dialog too.
    a.reset();
    DialogSetting next(nullptr, &ports);
    next.slotRefreshClicked();
    QCOMPARE(listedNames(next), QStringList{c.link()} + platform + QStringList{b.link()});

    // Two new ports at once both go in front of the known ones.
    PtyPort d(path("D"));
    a = std::make_unique<PtyPort>(path("A"));
    next.slotRefreshClicked();
    const QStringList listed = listedNames(next);
    QCOMPARE(listed.mid(2), QStringList{c.link()} + platform + QStringList{b.link()});
    QCOMPARE(QSet<QString>(listed.begin(), listed.begin() + 2), (QSet<QString>{a->link(), d.link()}));
}

void TestDialogSetting::busyMark_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("busy");
    QTest::newRow("free") << "none" << false;
    QTest::newRow("opened by a program") << "open" << true;
    QTest::newRow("stale lock of a process that has gone") << "stale" << false;
}

void TestDialogSetting::busyMark()
{
    QFETCH(QString, holder);
    QFETCH(bool, busy);

    PtyPort port(path(QStringLiteral("busy-%1").arg(holder)));
    QVERIFY(port.isValid());
    ports.extraPorts = QStringList{port.link()};

    QSerialPort other;
    QString staleLock;
    if (holder == "open") {
        other.setPortName(port.link());
        QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
    } else if (holder == "stale") {
        staleLock = "/var/lock/LCK.." + QString(port.link()).replace('/', '_');
        QFile lock(staleLock);
        if (!lock.open(QIODevice::WriteOnly))
            QSKIP("the lock folder is not writable here");
        lock.write("2147483646\nAirlinkPanel\nlocalhost\n");
    }

    DialogSetting dialog(nullptr, &ports);
    dialog.slotRefreshClicked();
    const QString expected = port.link() + (busy ? "(已使用)" : "");
    QCOMPARE(itemTextOf(dialog, port.link()), expected);
    // Whatever the mark, the settings carry the bare name.
    portBox(dialog)->setCurrentIndex(portBox(dialog)->findData(port.link()));
    QCOMPARE(dialog.settings().portName, port.link());

    if (!staleLock.isEmpty())
        QFile::remove(staleLock);
}

void TestDialogSetting::arrivalAndRemovalWhileOpen()
{
    PtyPort kept(path("kept"));
    PtyPort selected(path("selected"));
    ports.extraPorts = QStringList{kept.link(), selected.link(), path("arrived")};
    QSerialPort holder;

    DialogSetting dialog(nullptr, &ports);
    SerialSettings settings;
    settings.portName = selected.link();
    dialog.setSettings(settings);
    QCOMPARE(portBox(dialog)->currentData().toString(), selected.link());

    {
        // An adapter that arrives busy is listed on top without the mark.
        PtyPort arrived(path("arrived"));
        holder.setPortName(arrived.link());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        QTRY_COMPARE(portBox(dialog)->itemData(0).toString(), arrived.link());
        QCOMPARE(portBox(dialog)->itemText(0), arrived.link());
        QCOMPARE(portBox(dialog)->currentIndex(), 0);
        holder.close();

        // Pulling the selected adapter removes its item and selects the first one.
        portBox(dialog)->setCurrentIndex(portBox(dialog)->findData(selected.link()));
    }
    QTRY_COMPARE(portBox(dialog)->findData(path("arrived")), -1);
    QVERIFY(listedNames(dialog).contains(kept.link()));
    QCOMPARE(portBox(dialog)->currentIndex(), 0);
}

void TestDialogSetting::showsAndReadsSettings_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("typedBaud");
    QTest::addColumn<bool>("expectPortSelected");
    QTest::addColumn<int>("expectParity");
    QTest::addColumn<int>("expectTimeout");
    QTest::addColumn<int>("expectBaud");

    QTest::newRow("stored record") << "second" << 9600 << 7 << 2 << 2 << 3000 << "" << true << 2 << 3000 << 9600;
    QTest::newRow("unknown port leaves the first") << "/dev/none" << 115200 << 8 << 0 << 1 << 2000 << ""
                                                   << false << 0 << 2000 << 115200;
    QTest::newRow("parity 1 is not offered") << "second" << 115200 << 8 << 1 << 1 << 2000 << "" << true << 0
                                             << 2000 << 115200;
    QTest::newRow("time-out clamped") << "second" << 115200 << 8 << 0 << 1 << 20000 << "" << true << 0 << 10000
                                      << 115200;
    QTest::newRow("typed odd baud rate") << "second" << 115200 << 8 << 0 << 1 << 2000 << "250000" << true << 0
                                         << 2000 << 250000;
    QTest::newRow("non-numeric baud rate") << "second" << 115200 << 8 << 0 << 1 << 2000 << "fast" << true << 0
                                           << 2000 << 0;
}

void TestDialogSetting::showsAndReadsSettings()
{
    QFETCH(QString, port);
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QFETCH(int, timeout);
    QFETCH(QString, typedBaud);
    QFETCH(bool, expectPortSelected);
    QFETCH(int, expectParity);
    QFETCH(int, expectTimeout);
    QFETCH(int, expectBaud);

    PtyPort first(path("first"));
    PtyPort second(path("second"));
    ports.extraPorts = QStringList{first.link(), second.link()};

    DialogSetting dialog(nullptr, &ports);
    SerialSettings stored;
    stored.portName = port == "second" ? second.link() : port;
    stored.baudRate = baud;
    stored.dataBits = QSerialPort::DataBits(dataBits);
    stored.parity = QSerialPort::Parity(parity);
    stored.stopBits = QSerialPort::StopBits(stopBits);
    stored.timeout = timeout;
    dialog.setSettings(stored);
    if (!typedBaud.isEmpty())
        dialog.findChild<QComboBox *>("baudRateBox")->setCurrentText(typedBaud);

    const SerialSettings read = dialog.settings();
    QCOMPARE(read.portName, expectPortSelected ? second.link() : portBox(dialog)->itemData(0).toString());
    if (!expectPortSelected)
        QCOMPARE(portBox(dialog)->currentIndex(), 0);
    QCOMPARE(read.baudRate, expectBaud);
    QCOMPARE(int(read.dataBits), dataBits);
    QCOMPARE(int(read.parity), expectParity);
    QCOMPARE(int(read.stopBits), stopBits);
    QCOMPARE(read.timeout, expectTimeout);
}

void TestDialogSetting::fixedLists()
{
    ports.extraPorts = QStringList{};
    DialogSetting dialog(nullptr, &ports);
    QCOMPARE(dialog.title(), QString("设置"));
    // 210 for the line settings, and a row for the reconnect check box.
    QCOMPARE(dialog.size(), QSize(405, 236));
    auto texts = [&](const char *name) {
        QStringList result;
        auto *box = dialog.findChild<QComboBox *>(name);
        for (int i = 0; i < box->count(); ++i)
            result << box->itemText(i) + "=" + box->itemData(i).toString();
        return result;
    };
    QCOMPARE(texts("baudRateBox"), (QStringList{"1200=", "2400=", "4800=", "9600=", "19200=", "38400=",
                                                "57600=", "115200="}));
    QCOMPARE(texts("dataBitsBox"), (QStringList{"5=5", "6=6", "7=7", "8=8"}));
    QCOMPARE(texts("parityBox"), (QStringList{"无=0", "偶校验=2", "奇校验=3"}));
    QCOMPARE(texts("stopBitsBox"), (QStringList{"1=1", "1.5=3", "2=2"}));
    // The port list stays empty until it is filled.
    QCOMPARE(portBox(dialog)->count(), 0);
    QCOMPARE(dialog.settings().portName, QString());

    // "连接" accepts.
    QTimer::singleShot(0, &dialog, [&] { dialog.findChild<QPushButton *>("connect")->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
}

void TestDialogSetting::refreshButtonShowsItsIcon()
{
    // Under the program's style sheet, as the operator sees it.
    MStyle::initResources();
    QFile sheet(QStringLiteral(":/style.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    ports.extraPorts = QStringList{};
    DialogSetting dialog(nullptr, &ports);
    dialog.show();
    auto *refresh = dialog.findChild<QPushButton *>(QStringLiteral("refresh"));
    QVERIFY(refresh);
    QCOMPARE(refresh->toolTip(), QString("刷新"));
    QVERIFY(!refresh->icon().isNull());
    QVERIFY(!refresh->icon().pixmap(16, 16).isNull());

    // The drawn button carries the icon's ink, not just its white face and border.
    const QImage drawn = refresh->grab().toImage();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.saturation() > 80 || c.value() < 190)
                ++inked;
        }
    }
    QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    qApp->setStyleSheet(QString());
}

void TestDialogSetting::autoReconnectIsTicked()
{
    DialogSetting dialog(nullptr, &ports);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("autoReconnect"));
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("端口恢复后自动重连"));
    QVERIFY(box->isVisible());
    QVERIFY(!dialog.autoReconnect());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QVERIFY(dialog.autoReconnect());
    dialog.setAutoReconnect(false);
    QVERIFY(!box->isChecked());
}

// A person clicks into the port box, types a port the list does not show and presses Enter:
// the dialog is accepted with that text as the port, and the next dialog shows it again.
void TestDialogSetting::typedPortIsTaken_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("shownAgain");

    QTest::newRow("pseudo-terminal path") << "@unlisted" << "@unlisted" << true;
    QTest::newRow("raw TCP") << "tcp://127.0.0.1:4001" << "tcp://127.0.0.1:4001" << true;
    QTest::newRow("RFC 2217, blanks around") << "  rfc2217://localhost:2217 " << "rfc2217://localhost:2217"
                                             << true;
    QTest::newRow("a listed port by its name") << "@listed" << "@listed" << false;
}

void TestDialogSetting::typedPortIsTaken()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, shownAgain);
    PtyPort listed(path("listed"));
    PtyPort unlisted(path("unlisted"));
    QVERIFY(listed.isValid() && unlisted.isValid());
    typed.replace(QStringLiteral("@"), dir.path() + QLatin1Char('/'));
    expected.replace(QStringLiteral("@"), dir.path() + QLatin1Char('/'));
    ports.extraPorts = QStringList{listed.link()};

    DialogSetting dialog(nullptr, &ports);
    dialog.setSettings(SerialSettings());
    ModalAnswer::onModal<DialogSetting>([&](DialogSetting *shown) {
        QApplication::setActiveWindow(shown);
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QTest::mouseClick(portBox(dialog)->lineEdit(), Qt::LeftButton);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus == portBox(dialog) || focus == portBox(dialog)->lineEdit());
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    const SerialSettings chosen = dialog.settings();
    QCOMPARE(chosen.portName, expected);

    DialogSetting next(nullptr, &ports);
    next.setSettings(chosen);
    QCOMPARE(next.settings().portName, expected);
    QCOMPARE(portBox(next)->currentText() == expected, shownAgain || expected == listed.link());
}

// Network ports used lately are offered after the local ones; the chosen one moves to the
// front of the list that is stored; adapters coming and going leave them in place.
void TestDialogSetting::recentNetworkPorts()
{
    PtyPort local(path("local"));
    ports.extraPorts = QStringList{local.link(), path("later")};
    const QStringList recent{"tcp://10.0.0.5:4001", "rfc2217://192.168.1.20:2217"};

    DialogSetting dialog(nullptr, &ports);
    dialog.setRecentNetworkPorts(recent);
    dialog.setSettings(SerialSettings());
    const QStringList names = listedNames(dialog);
    QCOMPARE(names.mid(names.size() - 2), recent);
    QVERIFY(names.indexOf(local.link()) < names.size() - 2);
    QCOMPARE(dialog.recentNetworkPorts(), recent);

    portBox(dialog)->setCurrentIndex(portBox(dialog)->findData(recent.at(1)));
    QCOMPARE(dialog.settings().portName, recent.at(1));
    QCOMPARE(dialog.recentNetworkPorts(), (QStringList{recent.at(1), recent.at(0)}));

    // An adapter plugged in while the dialog is open goes on top; the network ports stay.
    PtyPort later(path("later"));
    QTRY_COMPARE(portBox(dialog)->itemData(0).toString(), later.link());
    QCOMPARE(listedNames(dialog).mid(listedNames(dialog).size() - 2), recent);

    // A new URL typed in goes in front; the list is bounded.
    portBox(dialog)->setEditText(QStringLiteral("tcp://10.0.0.9:4001"));
    QCOMPARE(dialog.recentNetworkPorts(), (QStringList{"tcp://10.0.0.9:4001"} + recent));
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << QStringLiteral("tcp://10.0.0.%1:4001").arg(i);
    dialog.setRecentNetworkPorts(many);
    QCOMPARE(dialog.recentNetworkPorts().size(), 8);
    QCOMPARE(dialog.recentNetworkPorts().first(), QStringLiteral("tcp://10.0.0.9:4001"));
}

// On first start (no port stored) the port named on the command line is preselected, not the
// first port the system lists; a stored port still wins.
void TestDialogSetting::commandLinePortFirst()
{
    PtyPort other(path("other"));
    PtyPort named(path("named"));
    ports.extraPorts = QStringList{named.link(), other.link()};
    DialogSetting dialog(nullptr, &ports);
    dialog.setSettings(SerialSettings());
    QCOMPARE(dialog.settings().portName, named.link());

    SerialSettings stored;
    stored.portName = other.link();
    dialog.setSettings(stored);
    QCOMPARE(dialog.settings().portName, other.link());
}

QTEST_MAIN(TestDialogSetting)
#include "tst_dialogsetting.moc"
