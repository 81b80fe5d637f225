#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class FrameProtocol;

// Error codes a module puts in byte 0 of an abnormal response (texts below).
namespace DeviceError {
constexpr quint8 FrameType = 0x01;
constexpr quint8 Unsupported = 0x02;
constexpr quint8 Address = 0x04;
constexpr quint8 NoDevice = 0x05;
constexpr quint8 Length = 0x06;
constexpr quint8 Failed = 0x07;
constexpr quint8 UpgradeTooLarge = 0x0B;
constexpr quint8 UpgradeAborted = 0x0C;
constexpr quint8 InvalidArgument = 0x0E;
constexpr quint8 NoRemote = 0x10;
constexpr quint8 UpgradeChecksum = 0x14;
constexpr quint8 UpgradeChunkSize = 0x15;
constexpr quint8 UpgradeNotStarted = 0x16;
constexpr quint8 NoAccess = 0x17;
constexpr quint8 WrongPassword = 0x18;
}

// Text of a module's error code (low 8 bits of code); empty for codes without a text.
QString deviceErrorText(int code);

// "命令%1异常应答：0x%2（%3）。" for an abnormal response, empty for any other frame; command
// is how the command is named (by commandName when empty).
QString abnormalResponseText(const FrameProtocol &frame, const QString &command = QString());

// How a command code is named in messages. The application installs its per-model lookup;
// without one a command is named by its hex code alone ("0x0f").
using CommandNamer = std::function<QString(int)>;
void setCommandNamer(CommandNamer namer);
QString commandName(int cmd);
QString commandCodeText(int cmd);
