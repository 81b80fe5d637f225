#pragma once

#include <QString>

#include <functional>

class FrameProtocal;

// Text of a module's error code (low 8 bits of code); empty for codes without a text.
QString deviceErrorText(int code);

// "命令%1异常应答：0x%2（%3）。" for an abnormal response, empty for any other frame.
QString abnormalResponseText(const FrameProtocal &frame);

// How a command code is named in messages. The application installs its per-model lookup;
// without one a command is named by its hex code alone ("0x0f").
using CommandNamer = std::function<QString(int)>;
void setCommandNamer(CommandNamer namer);
QString commandName(int cmd);
QString commandCodeText(int cmd);
