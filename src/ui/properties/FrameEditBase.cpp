/*
 * Stores the command code, value part and access mode of a field and leaves showing the value to
 * subclasses.
 */
#include "FrameEditBase.h"


FrameEditBase::FrameEditBase(QObject *parent)
    : QObject(parent)
{
}

int FrameEditBase::parseCommand(const QJsonValue &command)
{
    return PropertyModel::parseCommand(command);
}

void FrameEditBase::init(QTreeWidgetItem *item, const PropertyModel::Field &field)
{
    Q_UNUSED(item)
    commandCode = field.command;
    part = field.part;
    mode = ReadWriteMode(field.mode);
}
