/*
 * Reads and writes three network settings through command dialogs that the property window runs.
 * Construction queues readAll(), which requests all three settings together, while each Get button
 * requests one through readOne(). Both hand their replies to applyReplies(), which picks the box
 * to fill by the reply's command code. The Set buttons end in writeOne(): the index boxes pass
 * through writeIndex() first, and the join time through parseJoinTime().
 */
#include "DlgNetwork.h"

#include "ui_DlgNetwork.h"

#include "AbstractPropertyWin.h"
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DlgMessageBox.h"
#include "DlgMultiCmds.h"
#include "DlgSingleCmd.h"

#include <QPushButton>
#include <QTimer>

namespace {
// An index outside the items (negative included) leaves no item selected.
void selectItem(QComboBox *box, int index)
{
    // With three items, 2 selects the last one while 3 and -1 both clear the selection.
    // writeIndex() later recognises the cleared state and refuses to send it.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}
}

DlgNetwork::DlgNetwork(AbstractPropertyWin *propertyWin, QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgNetwork)
    , window(propertyWin)
{
    ui->setupUi(centerWidget());
    // The presets are the two ends of the range parseJoinTime() accepts; 4294967295 is 0xFFFFFFFF.
    ui->allowJoinNetwork->addItem(QStringLiteral("0"));
    ui->allowJoinNetwork->addItem(QStringLiteral("4294967295"));
    setTitle(tr("自组网"));
    resizeContent(300, 280);

    connect(ui->deviceTypeGet, &QPushButton::clicked, this, &DlgNetwork::slotDeviceTypeGetClicked);
    connect(ui->deviceTypeSet, &QPushButton::clicked, this, &DlgNetwork::slotDeviceTypeSetClicked);
    connect(ui->networkGet, &QPushButton::clicked, this, &DlgNetwork::slotNetworkGetClicked);
    connect(ui->networkSet, &QPushButton::clicked, this, &DlgNetwork::slotNetworkSetClicked);
    connect(ui->allowJoinNetworkGet, &QPushButton::clicked, this,
            &DlgNetwork::slotAllowJoinNetworkGetClicked);
    connect(ui->allowJoinNetworkSet, &QPushButton::clicked, this,
            &DlgNetwork::slotAllowJoinNetworkSetClicked);

    // The first read needs the dialog's own event loop, so it waits for exec().
    QTimer::singleShot(0, this, &DlgNetwork::readAll);
}

DlgNetwork::~DlgNetwork()
{
    delete ui;
}

int DlgNetwork::parseJoinTime(const QString &text, quint32 &value)
{
    bool ok = false;
    // Base 0 picks the base from the prefix: 0x hexadecimal, 0 octal, otherwise decimal.
    const uint number = text.trimmed().toUInt(&ok, 0);
    if (!ok)
        return -1;
    // Assigned only after a successful conversion, so rejected text leaves the caller's variable
    // alone. "0x10" gives 16, "010" gives 8, and "4294967296" is refused because it does not fit
    // in 32 bits.
    value = number;
    return 0;
}

void DlgNetwork::readAll()
{
    DlgMultiCmds dialog(window->serialPort(), this);
    dialog.setSequence(window->propertySequence());
    dialog.setTitle(tr("读取属性"));
    dialog.setFrames({window->makeReadFrame(Command::DeviceType, {}),
                      window->makeReadFrame(Command::SelfOrganizing, {}),
                      window->makeReadFrame(Command::JoinPermitTime, {})});
    // Replies are used only when runDialog() returns true; otherwise the boxes keep what they
    // show.
    if (window->runDialog(dialog))
        applyReplies(dialog.replies());
}

void DlgNetwork::applyReplies(const QList<FrameProtocol> &replies)
{
    for (const FrameProtocol &reply : replies) {
        // A reply of another kind carries no setting to show, so its box stays as it was.
        if (reply.kind() != FrameProtocol::KindNormalResponse)
            continue;
        // The first byte is taken as signed, so 0xFF becomes -1 and clears the selection. A reply
        // without data counts as index 0.
        const int index = reply.data.isEmpty() ? 0 : qint8(reply.data.at(0));
        switch (reply.cmd) {
        case Command::DeviceType:
            selectItem(ui->deviceType, index);
            break;
        case Command::SelfOrganizing:
            selectItem(ui->network, index);
            break;
        case Command::JoinPermitTime: {
            // Four bytes, high byte first, make the time: 00 00 EA 60 is shown as 60000. Another
            // length is shown as 0. The unsigned type keeps FF FF FF FF at 4294967295 instead of
            // -1.
            const quint32 ms = reply.data.size() == 4 ? quint32(fromBigEndian32(reply.data)) : 0;
            ui->allowJoinNetwork->setCurrentText(QString::number(ms));
            break;
        }
        default:
            break;
        }
    }
}

void DlgNetwork::readOne(int cmd)
{
    DlgSingleCmd dialog(window->serialPort(), this);
    dialog.setSequence(window->propertySequence());
    dialog.setTitle(tr("读取属性"));
    dialog.setFrame(window->makeReadFrame(cmd, {}));
    // Wrapped in a one-element list so that a single read fills its box by the same path as
    // readAll().
    if (window->runDialog(dialog))
        applyReplies({dialog.reply()});
}

void DlgNetwork::writeOne(int cmd, const QStringList &values)
{
    DlgSingleCmd dialog(window->serialPort(), this);
    dialog.setSequence(window->propertySequence());
    dialog.setTitle(tr("写入属性"));
    const FrameProtocol frame = window->makeWriteFrame(cmd, values);
    // Asked for after the frame has been built; a non-empty text ends the write here, before
    // anything is sent.
    const QString error = window->writeFrameError(cmd);
    if (!error.isEmpty()) {
        DlgMessageBox::error(this, error);
        return;
    }
    dialog.setFrame(frame);
    window->runDialog(dialog);
}

// A box left without a selection (the device reported an unknown value) has no index to
// write; the script would quietly turn -1 into the first item.
void DlgNetwork::writeIndex(int cmd, QComboBox *box)
{
    if (box->currentIndex() < 0) {
        DlgMessageBox::error(this, tr("请先选择要设置的值！"));
        return;
    }
    writeOne(cmd, {QString::number(box->currentIndex())});
}

void DlgNetwork::slotDeviceTypeGetClicked()
{
    readOne(Command::DeviceType);
}

void DlgNetwork::slotDeviceTypeSetClicked()
{
    writeIndex(Command::DeviceType, ui->deviceType);
}

void DlgNetwork::slotNetworkGetClicked()
{
    readOne(Command::SelfOrganizing);
}

void DlgNetwork::slotNetworkSetClicked()
{
    writeIndex(Command::SelfOrganizing, ui->network);
}

void DlgNetwork::slotAllowJoinNetworkGetClicked()
{
    readOne(Command::JoinPermitTime);
}

void DlgNetwork::slotAllowJoinNetworkSetClicked()
{
    quint32 ms = 0;
    if (parseJoinTime(ui->allowJoinNetwork->currentText(), ms) != 0) {
        DlgMessageBox::error(this, tr("请输入正确值!0~0xffffffff,可以10、16进制。"));
        return;
    }
    // The number goes out in decimal whatever base was typed: "0x3E8" is passed on as "1000".
    writeOne(Command::JoinPermitTime, {QString::number(ms)});
}
