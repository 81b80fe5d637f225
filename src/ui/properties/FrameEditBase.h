/*
 * Declares the interface through which a property tree handles its editors without knowing the
 * widget behind them. init() ties a binding to a command and part, after which values pass through
 * it as strings.
 */
#pragma once

#include "PropertyModel.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

class QTreeWidgetItem;

// Binds one property editor to a part of a command's value list.
class FrameEditBase : public QObject
{
    Q_OBJECT
public:
    enum ReadWriteModeFlag {
        ReadOnly = 1,
        WriteOnly = 2,
        // Equals 1 | 2, so a test for one bit also matches this mode; isReadable() relies on that.
        ReadWrite = 3
    };
    Q_DECLARE_FLAGS(ReadWriteMode, ReadWriteModeFlag)
    Q_FLAG(ReadWriteMode)

    explicit FrameEditBase(QObject *parent = nullptr);

    virtual void init(QTreeWidgetItem *item, const PropertyModel::Field &field);
    // Converts the JSON and calls the virtual overload, so a subclass needs to override only that
    // one.
    void init(QTreeWidgetItem *item, const QJsonValue &edit) { init(item, PropertyModel::fieldFrom(edit)); }
    virtual bool setValue(const QString &value) = 0;
    virtual QString value() const = 0;
    virtual void setState(int state) = 0;
    virtual bool isChanged() const { return false; }
    virtual bool isInvalid() const { return false; }

    int command() const { return commandCode; }
    int commandPart() const { return part; }
    ReadWriteMode readWriteMode() const { return mode; }
    bool isReadable() const { return mode & ReadOnly; }

    // A hexadecimal code with or without "0x"; 0 for anything else.
    static int parseCommand(const QJsonValue &command);

private:
    // Stays -1 until init() has run.
    int commandCode = -1;
    int part = -1;
    ReadWriteMode mode = ReadWrite;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FrameEditBase::ReadWriteMode)
