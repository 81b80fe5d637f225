/*
 * Drives the device list panel as an operator would, with a simulator process or a far end played
 * by the test behind the application's one serial port. A test calls start or startPanel first,
 * since the view, the rows and the connect calls all reach through the panel. Connecting stores
 * the port settings, arms the handlers for the modal dialogs, clicks and waits for the list to
 * fill. The port belongs to the Application and outlives a harness, so finish closes it before the
 * panel and the simulator go.
 */
#include "PanelHarness.h"

#include "AbstractDeviceList.h"
#include "Application.h"
#include "ByteHelpers.h"
#include "DeviceListWidget.h"
#include "DialogSetting.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "SerialSettings.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

PanelHarness::PanelHarness() = default;

PanelHarness::~PanelHarness()
{
    finish();
}

MSerial *PanelHarness::serial() const
{
    return Application::instance()->serialPort();
}

QListView *PanelHarness::view() const
{
    // Looked up on each call, so a panel replaced by startPanel is not reached through an old
    // pointer.
    return widget->findChild<QListView *>(QStringLiteral("deviceList"));
}

QAbstractItemModel *PanelHarness::rows() const
{
    return view()->model();
}

bool PanelHarness::start(const QStringList &simArgs)
{
    if (!sim.start(simArgs)) {
        qWarning("simulator: %s", qPrintable(sim.errorText()));
        return false;
    }
    startPanel();
    return true;
}

void PanelHarness::startPanel()
{
    // The new panel is built before the assignment deletes a previous one, so for a moment both
    // sit on the same port.
    widget = std::make_unique<DeviceListWidget>(serial());
    widget->show();
}

// Returns the directory, not the file, or an empty string if either file can't be opened. A second
// call for the same model starts from the source data again, so changes don't add up.
QString PanelHarness::dataCopy(const QString &model, const QString &key, const QString &value)
{
    const QString from = TestEnv::sourceDir() + QStringLiteral("/src/apps/airlink-sim/data/%1.json").arg(model);
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    QJsonObject root = QJsonDocument::fromJson(source.readAll()).object();
    if (key == QLatin1String("model")) {
        root.insert(key, value);
    } else {
        // toObject gives a copy, so the changed object has to be put back into root.
        QJsonObject properties = root.value(QStringLiteral("properties")).toObject();
        properties.insert(key, value);
        root.insert(QStringLiteral("properties"), properties);
    }
    QFile target(dataDir.filePath(model + QStringLiteral(".json")));
    if (!target.open(QIODevice::WriteOnly))
        return QString();
    target.write(QJsonDocument(root).toJson());
    return dataDir.path();
}

bool PanelHarness::connectPort(ModalAnswer::MessageBoxSeen *message)
{
    return connectPath(sim.portPath(), message);
}

bool PanelHarness::connectPath(const QString &path, ModalAnswer::MessageBoxSeen *message)
{
    // The program has one port: an open one would make the button ask to disconnect.
    if (serial()->isOpen()) {
        qWarning("the port is already open");
        return false;
    }
    widget->setExtraPorts({path});
    SerialSettings settings;
    settings.portName = path;
    Application::instance()->setValue(Application::SerialSettingsKey, QVariant::fromValue(settings));

    bool chosen = false;
    ModalAnswer::onModal<DialogSetting>([&chosen](DialogSetting *dialog) {
        // Nothing is picked here: the dialog has to show the offered path by itself, from the
        // settings stored above.
        chosen = dialog->settings().portName == dialog->extraPorts().value(0);
        dialog->findChild<QPushButton *>(QStringLiteral("connect"))->click();
    });
    if (message)
        ModalAnswer::answerMessageBox(message);
    widget->findChild<QToolButton *>(QStringLiteral("connectSerial"))->click();
    if (!chosen)
        return false;
    // A message box ends the wait too, so a caller that passes message must look at message->seen
    // to tell a refusal from a listed device.
    return QTest::qWaitFor([&] { return rows()->rowCount() == 1 || (message && message->seen); }, WaitMs);
}

void PanelHarness::finish()
{
    if (serial()->isOpen()) {
        serial()->close();
        // The wait runs the event loop, so a close that completes later is still seen while the
        // panel exists. A timeout only warns and the teardown goes on.
        if (!QTest::qWaitFor([this] { return !serial()->isOpen(); }, WaitMs))
            qWarning("the port did not close");
    }
    widget.reset();
    sim.stop();
}

void PanelHarness::doubleClickRow(int row) const
{
    QWidget *viewport = view()->viewport();
    const QPoint at = view()->visualRect(rows()->index(row, 0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

QStringList PanelHarness::filterTexts() const
{
    QStringList texts;
    for (int row = 0; row < rows()->rowCount(); ++row)
        texts << rows()->index(row, 0).data(AbstractDeviceList::FilterRole).toString();
    return texts;
}

FrameProtocol PanelHarness::remoteReply(quint16 shortAddress, quint8 type, const QByteArray &model)
{
    auto tagged = [](int tag, const QByteArray &value) {
        return QByteArray(1, char(tag)) + toBigEndian16(value.size()) + value;
    };
    const QByteArray shortBytes = toBigEndian16(shortAddress);
    // For 0x1234 this gives 00 12 4B 00 12 34 12 34: eight bytes that differ whenever the short
    // addresses do.
    const QByteArray longBytes = QByteArray::fromHex("00124b00") + shortBytes + shortBytes;
    FrameProtocol reply;
    reply.cmd = 0x0F;
    reply.frameType = FrameProtocol::KindNormalResponse;
    // QByteArray(1, 2) is one byte of value 2. Each address follows a byte equal to its length, so
    // the block takes 1 + 2 + 1 + 8 = 12 bytes.
    reply.data = tagged(6, QByteArray(1, 2) + shortBytes + QByteArray(1, 8) + longBytes)
                 + tagged(11, QByteArray(1, char(type))) + tagged(13, model);
    return reply;
}
