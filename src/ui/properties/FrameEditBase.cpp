#include "FrameEditBase.h"

#include <QJsonObject>
#include <QMetaEnum>

FrameEditBase::FrameEditBase(QObject *parent)
    : QObject(parent)
{
}

int FrameEditBase::parseCommand(const QJsonValue &command)
{
    if (!command.isString())
        return 0;
    bool ok = false;
    const int code = command.toString().toInt(&ok, 16);
    return ok ? code : 0;
}

void FrameEditBase::init(QTreeWidgetItem *item, const QJsonValue &edit)
{
    Q_UNUSED(item)
    if (!edit.isObject())
        return;
    const QJsonObject object = edit.toObject();
    commandCode = parseCommand(object.value(QStringLiteral("command")));
    part = object.value(QStringLiteral("commandPart")).toInt(0);
    const QJsonValue modeValue = object.value(QStringLiteral("ReadWriteMode"));
    if (modeValue.isString()) {
        bool ok = false;
        const QMetaEnum modes = QMetaEnum::fromType<ReadWriteMode>();
        const int parsed = modes.keysToValue(modeValue.toString().toLatin1().constData(), &ok);
        mode = ok ? ReadWriteMode(parsed) : ReadWrite;
    }
}
