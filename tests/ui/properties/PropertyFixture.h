#pragma once

#include <QByteArray>
#include <QString>

// A small HR17 model for window tests: a property.json of a few commands and a frame.js in
// which every command carries its values as one decimal byte each.
namespace PropertyFixture {
// Writes property.json, frame.js and commandString.json into configureDir/HR17.
void writeModel(const QString &configureDir);
void writeFile(const QString &path, const QByteArray &content);
}
