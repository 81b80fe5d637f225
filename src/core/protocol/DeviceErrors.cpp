/*
 * Turns a module's error codes and abnormal replies into translated messages.
 * abnormalResponseText() takes the code from the frame's first data byte, its wording from
 * deviceErrorText() and, when the caller gives no name, the command's name from commandName().
 * That name comes from one namer shared by the whole program, or from the hex code until a namer
 * is set.
 */
#include "DeviceErrors.h"

#include "FrameProtocol.h"

#include <QCoreApplication>

namespace {
// Indexed by the module's error code; translated where shown.
const char *const ErrorTexts[] = {
    nullptr,
    QT_TRANSLATE_NOOP("DeviceErrors", "帧类型错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "命令不支持"),
    QT_TRANSLATE_NOOP("DeviceErrors", "校验错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "地址错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "设备不存在"),
    QT_TRANSLATE_NOOP("DeviceErrors", "长度错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "命令运行失败"),
    QT_TRANSLATE_NOOP("DeviceErrors", "设备忙"),
    QT_TRANSLATE_NOOP("DeviceErrors", "命令应答错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "升级固件版本错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "升级固件过大"),
    QT_TRANSLATE_NOOP("DeviceErrors", "升级传输中止"),
    QT_TRANSLATE_NOOP("DeviceErrors", "升级文件错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "无效参数"),
    QT_TRANSLATE_NOOP("DeviceErrors", "超时"),
    QT_TRANSLATE_NOOP("DeviceErrors", "不支持远程操作"),
    QT_TRANSLATE_NOOP("DeviceErrors", "发送调用失败"),
    QT_TRANSLATE_NOOP("DeviceErrors", "发送调用成功但传输失败"),
    QT_TRANSLATE_NOOP("DeviceErrors", "发送调用成功但无ACK"),
    QT_TRANSLATE_NOOP("DeviceErrors", "升级固件校验值错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "升级每帧字节数错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "未开始升级"),
    QT_TRANSLATE_NOOP("DeviceErrors", "无访问权限"),
    QT_TRANSLATE_NOOP("DeviceErrors", "密码错误"),
    QT_TRANSLATE_NOOP("DeviceErrors", "空间满"),
};

// Built on first use, so it exists even when called while other static objects are being set up.
CommandNamer &installedNamer()
{
    static CommandNamer namer;
    return namer;
}
}

QString deviceErrorText(int code)
{
    // Only the low byte counts, so -1 is read as 0xFF.
    const int c = code & 0xFF;
    if (c == 0xFF)
        return QCoreApplication::translate("DeviceErrors", "其它错误");
    const int count = int(sizeof(ErrorTexts) / sizeof(ErrorTexts[0]));
    // Entry 0 is a null pointer and must not reach translate(). The table's order is the code
    // itself, so a new text belongs at its code's index.
    return c > 0 && c < count ? QCoreApplication::translate("DeviceErrors", ErrorTexts[c]) : QString();
}

QString abnormalResponseText(const FrameProtocol &frame, const QString &command)
{
    if (frame.kind() != FrameProtocol::KindAbnormalResponse)
        return QString();
    // A reply without data counts as 0xFF, the "other error" text. Code 5 is shown as 0x05 with
    // the text at index 5.
    const int code = frame.data.isEmpty() ? 0xFF : quint8(frame.data.at(0));
    return QCoreApplication::translate("DeviceErrors", "命令%1异常应答：0x%2（%3）。")
        .arg(command.isEmpty() ? commandName(frame.cmd) : command, QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')),
             deviceErrorText(code));
}

void setCommandNamer(CommandNamer namer)
{
    installedNamer() = std::move(namer);
}

QString commandName(int cmd)
{
    const CommandNamer &namer = installedNamer();
    // Calling an empty std::function would throw, hence the test.
    return namer ? namer(cmd) : commandCodeText(cmd);
}

QString commandCodeText(int cmd)
{
    return QStringLiteral("0x%1").arg(cmd, 2, 16, QLatin1Char('0'));
}
