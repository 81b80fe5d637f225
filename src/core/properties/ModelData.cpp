#include "ModelData.h"

#include "DeviceErrors.h"
#include "ModelText.h"

#include <QCoreApplication>

QString ModelData::commandName(int cmd) const
{
    return ModelText::text(names, QStringLiteral("%1").arg(cmd, 2, 16, QLatin1Char('0')));
}

QString ModelData::commandString(int cmd) const
{
    const QString code = commandCodeText(cmd);
    const QString name = commandName(cmd);
    // The same words as the core's own naming of commands.
    return name.isEmpty() ? code : QCoreApplication::translate("AppCore", "%1（%2）").arg(code, name);
}
