#pragma once

#include "DeviceTarget.h"
#include "FrameProtocol.h"
#include "ModelData.h"
#include "PropertyModel.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QTabWidget>
#include <QVariant>

class FrameManager;
class PropertySequence;
class MSerial;
class PropertyWidget;
class QHBoxLayout;
class QToolButton;

// The property window of the selected device: the base and other property trees of its
// model, and reading, saving, reset and factory restore. Product windows derive from it
// and append their own corner buttons.
class AbstractPropertyWin : public QTabWidget
{
    Q_OBJECT
public:
    AbstractPropertyWin(MSerial *serial, const QVariant &product, QWidget *parent = nullptr);

    // Loads the model's property.json into both trees; -1 with the reader's message.
    int loadProperty(QString &errorText);
    // Shows the base properties carried by a normal reply to 0x0F as the new baselines.
    void applyAllProperties(const FrameProtocol &fp);
    int getBaseProperty();
    int getOtherProperty();
    void refreshProperty();

    // Script-built frames addressed to the selected device.
    FrameProtocol makeReadFrame(int cmd, const QStringList &values);
    FrameProtocol makeWriteFrame(int cmd, const QStringList &values);
    // Right after makeWriteFrame: why its payload could not be built (the frame would be a
    // read request and must not be sent), or empty when it was built.
    QString writeFrameError(int cmd) const;

    // The device that reads and writes go to; the window's own model with the local module's
    // (empty) address until one is set.
    void setTarget(const DeviceTarget &deviceTarget) { target = deviceTarget; }
    DeviceTarget deviceTarget() const { return target; }
    // A command named for the window's model: "0x0f（name）".
    QString commandText(int cmd) const;

    MSerial *serialPort() const { return serial; }
    // Builds and checks the frames, reads the replies and carries the exchanges of the window
    // and its dialogs, as airlink-cli's reads and writes go.
    PropertySequence *propertySequence() const;
    QVariant productValue() const { return product; }
    const PropertyModel &propertyModel() const { return model; }
    PropertyWidget *baseTree() const { return baseProperty; }
    PropertyWidget *otherTree() const { return otherProperty; }
    bool isOtherUnread() const { return otherUnread; }
    // The tree that reads a command, or none for write-only and unknown commands.
    PropertyWidget *ownerOf(int cmd) const { return commandOwner.value(cmd, nullptr); }

    // Runs a dialog of the window (an exchange, a prompt) modally. False when the window has
    // been retired, before (the dialog is then not shown) or while it ran: the caller stops.
    bool runDialog(QDialog &dialog);
    // True while an operation of the window is running, i.e. one of its dialogs is up.
    bool isBusy() const { return busyDepth > 0; }
    bool isRetired() const { return retired; }
    // The panel replaced the window while one of its operations runs: the window hides,
    // closes the dialogs it runs, sends nothing further and deletes itself once the last
    // operation has returned.
    void retire();

signals:
    void propertyChanged(FrameProtocol fp);
    // A short note for the status bar (a save that every write was answered for).
    void statusMessage(const QString &text);

public slots:
    // Asked before anything is written to the device; product windows may check a password.
    virtual bool authorize();
    virtual void expand();
    virtual void collapse();
    virtual void reset();
    virtual void restoreFactory();
    virtual void upgrade();
    // Where the owner keeps the folder of the last firmware chosen, across windows.
    void setUpgradeFolder(QString *folder) { upgradeFolder = folder; }
    virtual void saveSettings();

protected:
    // Held by every operation that may run a dialog, so that a retired window lives until
    // the last one has returned.
    class Busy
    {
    public:
        explicit Busy(AbstractPropertyWin *window);
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        AbstractPropertyWin *window;
    };

    // Appends a tool button (object name and tool tip, no text) behind those already in
    // the tab bar's corner.
    QToolButton *addCornerButton(const QString &objectName, const QString &toolTip);
    // Through commandOwner: false / nothing when no tree reads the command.
    bool setCommandValues(int cmd, const QStringList &values);
    void setCommandState(int cmd, int state);
    // The model's script bridge, made when first needed: a script engine costs start-up
    // time, and the window shown before any device is known never runs a script.
    FrameManager *frames() const;

private slots:
    void onCurrentChanged(int index);

private:
    static bool isNormalResponse(const FrameProtocol &fp);
    void applyReadReplies(const QList<FrameProtocol> &replies);
    // readNR bounded by the command's editors; a script that ran over or returned too much
    // is remembered for showScriptErrors().
    QStringList readValues(const FrameProtocol &reply);
    void noteScriptError(int cmd);
    void showScriptErrors();
    PropertyWidget *currentTree() const;

    MSerial *serial = nullptr;
    QVariant product;
    DeviceTarget target;
    bool otherUnread = true;
    QWidget *corner = nullptr;
    QHBoxLayout *cornerLayout = nullptr;
    QToolButton *expandButton = nullptr;
    QToolButton *collapseButton = nullptr;
    QToolButton *resetButton = nullptr;
    QToolButton *restoreFactoryButton = nullptr;
    QToolButton *upgradeButton = nullptr;
    QToolButton *saveSettingsButton = nullptr;
    mutable FrameManager *frameManager = nullptr;
    // The model's shared data (null until loadProperty succeeded) and its properties.
    QSharedPointer<const ModelData> data;
    PropertyModel model;
    // Builds and checks the frames and reads the replies, as airlink-cli does; made with the
    // script bridge on first use.
    mutable PropertySequence *sequence = nullptr;
    QString lastWriteError;
    PropertyWidget *baseProperty = nullptr;
    PropertyWidget *otherProperty = nullptr;
    QMap<int, PropertyWidget *> commandOwner;
    QStringList scriptErrors;
    int busyDepth = 0;
    bool retired = false;
    // The dialogs runDialog has up, innermost last.
    QList<QPointer<QDialog>> openDialogs;
    QString *upgradeFolder = nullptr;
};
