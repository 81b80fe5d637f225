#pragma once

#include "FrameProtocolParser.h"

#include <QJsonObject>
#include <QString>

// The JSON forms of the airlink-frame tool: one line per decoded frame, one object per frame
// to encode. Hex fields are lower-case pairs separated by single blanks.
namespace FrameJson {

// Text is hex when every character is a hex digit or a separator (blank or punctuation).
bool isHexText(const QString &text);

QString decodeLine(const FrameProtocolParser &parser);

// Fills frame from a JSON object; missing keys keep the record's defaults.
// Returns false with errorText set on a wrong type or value.
bool frameFromJson(const QJsonObject &object, FrameProtocol &frame, QString &errorText);

}
