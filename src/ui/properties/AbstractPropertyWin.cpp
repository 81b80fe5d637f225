/*
 * Ties two property trees to the selected device. loadProperty() fills the trees and notes which
 * of them reads which command; a read then builds request frames, runs them in a modal dialog and
 * stores the values of normal replies as baselines, while a save sends the changed commands and
 * resets the state of those answered normally. loadProperty() has to succeed first, as the trees
 * and the command routing are empty without it. The modal dialogs run nested event loops in which
 * the panel can retire the window, so operations hold a Busy and check for retirement before they
 * go on.
 */
#include "AbstractPropertyWin.h"

#include "AbstractEditWidget.h"
#include "Application.h"
#include "CommandCodes.h"
#include "DlgMessageBox.h"
#include "DlgMultiCmds.h"
#include "DlgSingleCmd.h"
#include "DlgUpgrade.h"
#include "FrameEditBase.h"
#include "FrameManager.h"
#include "PropertySequence.h"
#include "PropertyWidget.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
// These indexes have to match the order of the addTab calls in the constructor, because
// currentIndex() is compared with them.
constexpr int BaseTab = 0;
constexpr int OtherTab = 1;
}

AbstractPropertyWin::AbstractPropertyWin(MSerial *serialPort, const QVariant &productValue, QWidget *parent)
    : QTabWidget(parent)
    , serial(serialPort)
    , product(productValue)
    , target(productValue)
{
    corner = new QWidget(this);
    cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 5, 1);
    setCornerWidget(corner, Qt::TopRightCorner);

    expandButton = addCornerButton(QStringLiteral("expand"), tr("展开"));
    collapseButton = addCornerButton(QStringLiteral("collapse"), tr("收起"));
    resetButton = addCornerButton(QStringLiteral("reset"), tr("复位"));
    restoreFactoryButton = addCornerButton(QStringLiteral("restoreFactory"), tr("恢复出厂设置"));
    upgradeButton = addCornerButton(QStringLiteral("upgrade"), tr("升级"));
    saveSettingsButton = addCornerButton(QStringLiteral("saveSettings"), tr("保存设置"));
    // Pointers to the virtual slots, so that product windows' overrides are the ones called.
    connect(expandButton, &QToolButton::clicked, this, &AbstractPropertyWin::expand);
    connect(collapseButton, &QToolButton::clicked, this, &AbstractPropertyWin::collapse);
    connect(resetButton, &QToolButton::clicked, this, &AbstractPropertyWin::reset);
    connect(restoreFactoryButton, &QToolButton::clicked, this, &AbstractPropertyWin::restoreFactory);
    connect(upgradeButton, &QToolButton::clicked, this, &AbstractPropertyWin::upgrade);
    connect(saveSettingsButton, &QToolButton::clicked, this, &AbstractPropertyWin::saveSettings);

    setContentsMargins(9, 0, 9, 0);
    baseProperty = new PropertyWidget(this);
    otherProperty = new PropertyWidget(this);
    addTab(baseProperty, tr("基本属性"));
    addTab(otherProperty, tr("其他属性"));

    // Connected after the tabs are in place, so the currentChanged that Qt emits for the first
    // added tab does not reach the slot.
    connect(this, &QTabWidget::currentChanged, this, &AbstractPropertyWin::onCurrentChanged);
}

FrameManager *AbstractPropertyWin::frames() const
{
    // The choice is made once: with loaded data the bridge gets the model's script, otherwise just
    // the product. loadProperty() therefore has to run before the first call, as later calls
    // return the same object.
    if (!frameManager) {
        frameManager = data ? new FrameManager(product, data->scriptFile(), data->scriptSource(), data->scriptError(),
                                               const_cast<AbstractPropertyWin *>(this))
                            : new FrameManager(product, const_cast<AbstractPropertyWin *>(this));
    }
    return frameManager;
}

PropertySequence *AbstractPropertyWin::propertySequence() const
{
    // The sequence gets the address of the model member. loadProperty() assigns into that member,
    // so the pointer stays valid for the life of the window.
    if (!sequence)
        sequence = new PropertySequence(serial, frames(), &model, const_cast<AbstractPropertyWin *>(this));
    return sequence;
}

AbstractPropertyWin::Busy::Busy(AbstractPropertyWin *propertyWin)
    : window(propertyWin)
{
    // Operations nest: refreshProperty() holds one, getBaseProperty() a second and runDialog() a
    // third, so busyDepth is 3 while that dialog is up and returns to 0 when the outermost ends.
    ++window->busyDepth;
}

AbstractPropertyWin::Busy::~Busy()
{
    // Posted only once no operation of the window is left on the stack.
    if (--window->busyDepth == 0 && window->retired)
        window->deleteLater();
}

bool AbstractPropertyWin::runDialog(QDialog &dialog)
{
    if (retired)
        return false;
    Busy busy(this);
    openDialogs.append(&dialog);
    // The dialog lives on the caller's stack, so it is listed just while exec() runs. The result
    // of exec() is dropped: a cancelled dialog also makes this method return true, and the caller
    // has to look at the replies.
    dialog.exec();
    openDialogs.removeAll(&dialog);
    return !retired;
}

void AbstractPropertyWin::retire()
{
    if (retired)
        return;
    // Set before the dialogs are rejected, so that the returning runDialog() calls report false
    // and no new dialog starts.
    retired = true;
    hide();
    setEnabled(false);
    // Innermost first: each exec returns as its loop is reached again.
    const QList<QPointer<QDialog>> dialogs = openDialogs;
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        if (*it)
            (*it)->reject();
    }
    // An idle window has no Busy whose end would delete it, so the deletion is posted here;
    // otherwise the last ~Busy() posts it.
    if (!isBusy())
        deleteLater();
}

QToolButton *AbstractPropertyWin::addCornerButton(const QString &objectName, const QString &toolTip)
{
    auto *button = new QToolButton(corner);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    cornerLayout->addWidget(button);
    return button;
}

int AbstractPropertyWin::loadProperty(QString &errorText)
{
    data = Application::instance()->catalog()->model(product, &errorText);
    if (!data)
        return -1;
    model = data->properties();
    baseProperty->load(model, PropertyModel::Base);
    otherProperty->load(model, PropertyModel::Other);

    // Rebuilt from scratch on each load. A command that both trees read ends up with the other
    // tree, since insert() replaces the entry made for the base tree.
    commandOwner.clear();
    for (PropertyWidget *tree : {baseProperty, otherProperty}) {
        const QList<int> codes = tree->readableCommands();
        for (int code : codes)
            commandOwner.insert(code, tree);
    }

    // A runaway items script cost its combo box the items, not the window: say so and go on.
    const QList<QPair<int, QString>> failures = data->itemScriptErrors();
    for (const auto &failure : failures) {
        scriptErrors << tr("执行%1中命令%2的选项脚本失败！\n%3")
                            .arg(data->propertyFile(), commandText(failure.first), failure.second);
    }
    showScriptErrors();
    return 0;
}

QString AbstractPropertyWin::commandText(int cmd) const
{
    return data ? data->commandString(cmd) : Application::instance()->commandString(product, cmd);
}

bool AbstractPropertyWin::setCommandValues(int cmd, const QStringList &values)
{
    PropertyWidget *tree = commandOwner.value(cmd, nullptr);
    return tree && tree->setValues(cmd, values);
}

void AbstractPropertyWin::setCommandState(int cmd, int state)
{
    if (PropertyWidget *tree = commandOwner.value(cmd, nullptr))
        tree->setCommandState(cmd, state);
}

bool AbstractPropertyWin::isNormalResponse(const FrameProtocol &fp)
{
    return fp.kind() == FrameProtocol::KindNormalResponse;
}

void AbstractPropertyWin::applyAllProperties(const FrameProtocol &fp)
{
    // The single base reply is split into records by command code, and each is then read like a
    // reply to that command. Without records the tree stays as it was.
    const QMap<int, FrameProtocol> records = basicPropertyReplies(fp);
    if (records.isEmpty())
        return;
    const QList<int> codes = baseProperty->readableCommands();
    for (int code : codes) {
        if (!records.contains(code))
            continue;
        // The values go in first, because setting Unchanged takes the shown text as the new
        // baseline. If the tree refuses them, the state is left alone.
        if (setCommandValues(code, readValues(records.value(code))))
            setCommandState(code, AbstractEditWidget::Unchanged);
    }
    showScriptErrors();
}

void AbstractPropertyWin::applyReadReplies(const QList<FrameProtocol> &replies)
{
    // Replies that are not normal are skipped: their commands keep values and state while the
    // others are updated.
    for (const FrameProtocol &reply : replies) {
        if (!isNormalResponse(reply))
            continue;
        if (setCommandValues(reply.cmd, readValues(reply)))
            setCommandState(reply.cmd, AbstractEditWidget::Unchanged);
    }
}

QStringList AbstractPropertyWin::readValues(const FrameProtocol &reply)
{
    // A command that no tree reads has no editors to fill, so its reply never reaches the script.
    PropertyWidget *tree = commandOwner.value(reply.cmd, nullptr);
    if (!tree)
        return QStringList();
    QStringList values;
    QString error;
    propertySequence()->valuesOf(reply, values, error);
    // Has to follow the script call directly, as lastCall() describes the latest call.
    noteScriptError(reply.cmd);
    return values;
}

void AbstractPropertyWin::noteScriptError(int cmd)
{
    // Missing functions, throws and non-arrays keep their quiet empty result; a script that
    // hung or flooded the program is worth a word.
    const FrameManager::CallResult result = frames()->lastCall();
    if (result != FrameManager::CallRanOver && result != FrameManager::CallTooLong
        && result != FrameManager::CallWrongFrame)
        return;
    // The text itself is the key, so a command that fails the same way twice before the errors are
    // shown is listed once.
    const QString text = tr("命令%1：%2").arg(commandText(cmd), frames()->callError());
    if (!scriptErrors.contains(text))
        scriptErrors << text;
}

void AbstractPropertyWin::showScriptErrors()
{
    if (scriptErrors.isEmpty())
        return;
    Busy busy(this);
    const QString text = scriptErrors.join(QStringLiteral("\n\n"));
    // Cleared before the box opens, so a call made from inside the box's event loop does not
    // repeat the same errors.
    scriptErrors.clear();
    DlgMessageBox::error(parentWidget(), text);
}

FrameProtocol AbstractPropertyWin::makeReadFrame(int cmd, const QStringList &values)
{
    // The window's setTarget() just stores the device, so it is handed to the sequence again
    // before a frame is built.
    propertySequence()->setTarget(target);
    FrameProtocol frame;
    QString error;
    if (values.isEmpty()) {
        propertySequence()->readRequest(cmd, frame, error);
    } else {
        // The login asks with values of its own.
        frame = frames()->readFrame(cmd, values);
        frame.setAddress(target.address());
    }
    noteScriptError(cmd);
    return frame;
}

FrameProtocol AbstractPropertyWin::makeWriteFrame(int cmd, const QStringList &values)
{
    propertySequence()->setTarget(target);
    FrameProtocol frame;
    lastWriteError.clear();
    // A failed request that brings no text of its own takes the script bridge's, so the message
    // shown later can give a reason.
    if (!propertySequence()->writeRequest(cmd, values, frame, lastWriteError) && lastWriteError.isEmpty())
        lastWriteError = frames()->callError();
    return frame;
}

QString AbstractPropertyWin::writeFrameError(int cmd) const
{
    // Both the last script call and the stored error count. Building another frame replaces both,
    // so the answer has to be fetched before the next one is made.
    if (frames()->lastCall() == FrameManager::CallOk && lastWriteError.isEmpty())
        return QString();
    return tr("命令%1的写入数据生成失败，未发送！\n%2").arg(commandText(cmd), lastWriteError);
}

int AbstractPropertyWin::getBaseProperty()
{
    Busy busy(this);
    const FrameProtocol request = makeReadFrame(Command::BasicProperties, {});
    // A script that built another command's frame: nothing goes out.
    if (frames()->lastCall() == FrameManager::CallWrongFrame) {
        showScriptErrors();
        return -1;
    }
    DlgSingleCmd dialog(serial, parentWidget());
    dialog.setSequence(propertySequence());
    dialog.setTitle(tr("获取基本属性"));
    dialog.setFrame(request);
    if (!runDialog(dialog))
        return -1;
    const FrameProtocol reply = dialog.reply();
    // runDialog() tells nothing about the exchange itself, so the kind of the reply decides
    // whether the read worked.
    if (!isNormalResponse(reply)) {
        showScriptErrors();
        return -1;
    }
    applyAllProperties(reply);
    setCurrentIndex(BaseTab);
    emit propertyChanged(reply);
    // The panel may have disabled the window; a successful read makes it usable again.
    setEnabled(true);
    return 0;
}

int AbstractPropertyWin::getOtherProperty()
{
    Busy busy(this);
    // Cleared first: making the other tab current below must not start a second read.
    otherUnread = false;
    // A command whose script built another command's frame is left out here, and the remaining
    // ones are still requested.
    QList<FrameProtocol> requests;
    const QList<int> codes = otherProperty->readableCommands();
    for (int code : codes) {
        const FrameProtocol request = makeReadFrame(code, {});
        if (frames()->lastCall() != FrameManager::CallWrongFrame)
            requests << request;
    }
    DlgMultiCmds dialog(serial, parentWidget());
    dialog.setSequence(propertySequence());
    dialog.setTitle(tr("获取其他属性"));
    dialog.setFrames(requests);
    if (!runDialog(dialog))
        return 0;
    applyReadReplies(dialog.replies());
    setCurrentIndex(OtherTab);
    setEnabled(true);
    // Shown last because the box blocks: the values are in the tree and the tab is current by
    // then.
    showScriptErrors();
    return 0;
}

void AbstractPropertyWin::onCurrentChanged(int index)
{
    // Reads the other tree when its tab is first opened. getOtherProperty() clears the flag at its
    // start, so later tab switches send nothing.
    if (index == OtherTab && otherUnread)
        getOtherProperty();
}

void AbstractPropertyWin::refreshProperty()
{
    // Held across both reads, so a retirement during the first does not post the deletion before
    // the check below.
    Busy busy(this);
    if (currentIndex() == BaseTab) {
        getBaseProperty();
    } else if (currentIndex() == OtherTab) {
        // This result is not checked, so the other read follows even when the base read failed. A
        // successful base read switches to the base tab, and getOtherProperty() switches back.
        getBaseProperty();
        if (!retired)
            getOtherProperty();
    }
}

PropertyWidget *AbstractPropertyWin::currentTree() const
{
    // A page of another type gives null, which the callers take as nothing to do.
    return qobject_cast<PropertyWidget *>(currentWidget());
}

bool AbstractPropertyWin::authorize()
{
    // restoreFactory() and saveSettings() ask this before building a frame, and an override that
    // returns false ends them there.
    return true;
}

void AbstractPropertyWin::expand()
{
    if (PropertyWidget *tree = currentTree())
        tree->expandAll();
}

void AbstractPropertyWin::collapse()
{
    if (PropertyWidget *tree = currentTree())
        tree->collapseAll();
}

void AbstractPropertyWin::reset()
{
    Busy busy(this);
    DlgSingleCmd dialog(serial, parentWidget());
    dialog.setSequence(propertySequence());
    dialog.setTitle(tr("复位"));
    const FrameProtocol frame = makeWriteFrame(Command::Reset, {});
    // Asked before setFrame(), so a frame whose payload could not be built never reaches the
    // dialog.
    const QString error = writeFrameError(Command::Reset);
    if (!error.isEmpty()) {
        DlgMessageBox::error(parentWidget(), error);
        return;
    }
    dialog.setFrame(frame);
    runDialog(dialog);
}

void AbstractPropertyWin::restoreFactory()
{
    // The question box does not go through runDialog(), so retire() cannot close it. This Busy
    // keeps the window alive until the box has returned and retired is checked.
    Busy busy(this);
    // A device change while the question or the login was up ends it here.
    if (DlgMessageBox::question(parentWidget(), tr("确定恢复出厂设置？")) != 1 || retired)
        return;
    if (!authorize() || retired)
        return;
    DlgSingleCmd dialog(serial, parentWidget());
    dialog.setSequence(propertySequence());
    dialog.setTitle(tr("恢复出厂设置"));
    const FrameProtocol frame = makeWriteFrame(Command::FactoryRestore, {});
    const QString error = writeFrameError(Command::FactoryRestore);
    if (!error.isEmpty()) {
        DlgMessageBox::error(parentWidget(), error);
        return;
    }
    dialog.setFrame(frame);
    runDialog(dialog);
}

void AbstractPropertyWin::upgrade()
{
    // No Busy is needed here: runDialog() holds one, and no member is used after it returns.
    // upgradeFolder stays null until the owner sets it.
    DlgUpgrade dialog(serial, target.address(), parentWidget(), upgradeFolder);
    runDialog(dialog);
}

void AbstractPropertyWin::saveSettings()
{
    Busy busy(this);
    // A save covers just the tab in front; changes in the other tree stay pending.
    PropertyWidget *tree = currentTree();
    if (!tree)
        return;

    const QList<FrameEditBase *> invalid = tree->invalidEditors();
    if (!invalid.isEmpty()) {
        // Several editors can belong to one command, so codes are collected once: invalid editors
        // of commands 5, 5 and 7 name 5 and 7. One invalid editor stops the whole save.
        QList<int> codes;
        for (const FrameEditBase *editor : invalid) {
            if (!codes.contains(editor->command()))
                codes << editor->command();
        }
        QStringList names;
        for (int code : codes)
            names << commandText(code);
        DlgMessageBox::error(parentWidget(), tr("命令%1编辑项有错误！").arg(names.join(QLatin1Char(','))));
        return;
    }

    const QList<int> changed = tree->changedCommands();
    if (changed.isEmpty()) {
        DlgMessageBox::information(parentWidget(), tr("属性没有改变！"));
        return;
    }
    if (!authorize() || retired)
        return;

    // This local list hides the frames() accessor for the rest of the method.
    QList<FrameProtocol> frames;
    QMap<int, FrameProtocol> sent;
    for (int code : changed) {
        const FrameProtocol frame = makeWriteFrame(code, tree->values(code));
        // Without its payload the frame is a read request, and the module's read reply would
        // pass for an acknowledgement: the save stops before anything is sent.
        const QString error = writeFrameError(code);
        if (!error.isEmpty()) {
            DlgMessageBox::error(parentWidget(), error);
            return;
        }
        frames << frame;
        // Kept by command because propertyChanged has to carry the values written, which are in
        // the sent frame and not taken from the reply.
        sent.insert(code, frame);
    }
    DlgMultiCmds dialog(serial, parentWidget());
    dialog.setSequence(propertySequence());
    dialog.setTitle(tr("保存配置"));
    dialog.setFrames(frames);
    // Replaced meanwhile: the device was read again, and the new window shows what it holds.
    if (!runDialog(dialog))
        return;

    const QList<FrameProtocol> replies = dialog.replies();
    int written = 0;
    // A command without a normal reply keeps its Changed state, so the next save sends it again.
    for (const FrameProtocol &reply : replies) {
        if (!isNormalResponse(reply))
            continue;
        setCommandState(reply.cmd, AbstractEditWidget::Unchanged);
        if (sent.contains(reply.cmd)) {
            ++written;
            emit propertyChanged(sent.value(reply.cmd));
        }
    }
    // The note needs a normal reply for every frame: with 3 sent and 2 answered, written is 2 and
    // nothing is announced.
    if (written == frames.size())
        emit statusMessage(tr("设置已保存（%n项）", nullptr, written));
}
