#include "DeviceErrors.h"

#include "FrameProtocal.h"

#include <QStringList>

namespace {
const QStringList &errorTexts()
{
    static const QStringList texts = {
        QString(),
        QStringLiteral("帧类型错误"),
        QStringLiteral("命令不支持"),
        QStringLiteral("校验错误"),
        QStringLiteral("地址错误"),
        QStringLiteral("设备不存在"),
        QStringLiteral("长度错误"),
        QStringLiteral("命令运行失败"),
        QStringLiteral("设备忙"),
        QStringLiteral("命令应答错误"),
        QStringLiteral("升级固件版本错误"),
        QStringLiteral("升级固件过大"),
        QStringLiteral("升级传输中止"),
        QStringLiteral("升级文件错误"),
        QStringLiteral("无效参数"),
        QStringLiteral("超时"),
        QStringLiteral("不支持远程操作"),
        QStringLiteral("发送调用失败"),
        QStringLiteral("发送调用成功但传输失败"),
        QStringLiteral("发送调用成功但无ACK"),
        QStringLiteral("升级固件校验值错误"),
        QStringLiteral("升级每帧字节数错误"),
        QStringLiteral("未开始升级"),
        QStringLiteral("无访问权限"),
        QStringLiteral("密码错误"),
        QStringLiteral("空间满"),
    };
    return texts;
}

CommandNamer &installedNamer()
{
    static CommandNamer namer;
    return namer;
}
}

QString deviceErrorText(int code)
{
    const int c = code & 0xFF;
    if (c == 0xFF)
        return QStringLiteral("其它错误");
    const QStringList &texts = errorTexts();
    return c < texts.size() ? texts.at(c) : QString();
}

QString abnormalResponseText(const FrameProtocal &frame)
{
    if (frame.kind() != FrameProtocal::KindAbnormalResponse)
        return QString();
    const int code = frame.data.isEmpty() ? 0xFF : quint8(frame.data.at(0));
    return QStringLiteral("命令%1异常应答：0x%2（%3）。")
        .arg(commandName(frame.cmd), QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')),
             deviceErrorText(code));
}

void setCommandNamer(CommandNamer namer)
{
    installedNamer() = std::move(namer);
}

QString commandName(int cmd)
{
    const CommandNamer &namer = installedNamer();
    return namer ? namer(cmd) : commandCodeText(cmd);
}

QString commandCodeText(int cmd)
{
    return QStringLiteral("0x%1").arg(cmd, 2, 16, QLatin1Char('0'));
}
