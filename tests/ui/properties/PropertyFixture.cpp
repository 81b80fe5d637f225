/*
 * Puts a small HR17 model on disk for window tests. writeModel hands a property tree, a script and
 * a short table of command names to writeFile, which creates the directory and replaces any older
 * file. Tree and script meet in the command code: "2a" in the tree belongs to read_2a, write_2a
 * and readNR_2a in the script. The script defines these for all 256 codes, so a new command needs
 * a change in the tree only.
 */
#include "PropertyFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PropertyFixture {

// Creates missing parent directories first, because QFile does not. A file that cannot be opened
// ends the program through qFatal, so no test runs on a partial model.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
}

// 0x20 one part; 0x21 a line and a combo; 0x22 two bounded parts; 0x30 in both tabs;
// 0x2a write-only; 0x31 only in the other tab.
static const char propertyJson[] = R"({
  "base": [
    {"treeItem": {"name": "基本"}, "children": [
      {"treeItem": {"name": "信道"}, "edit": {"type": "FrameEditQLineEdit", "command": "20",
        "validator": {"type": "int", "min": 0, "max": 255}}},
      {"treeItem": {"name": "周期"}, "edit": {"type": "FrameEditQLineEdit", "command": "21", "commandPart": 0}},
      {"treeItem": {"name": "模式"}, "edit": {"type": "FrameEditMComboBox", "command": "21", "commandPart": 1,
        "items": ["a", "b", "c"]}},
      {"treeItem": {"name": "功率"}, "edit": {"type": "FrameEditQLineEdit", "command": "22", "commandPart": 0,
        "validator": {"type": "int", "min": 0, "max": 255}}},
      {"treeItem": {"name": "功率2"}, "edit": {"type": "FrameEditQLineEdit", "command": "22", "commandPart": 1,
        "validator": {"type": "int", "min": 0, "max": 255}}},
      {"treeItem": {"name": "共享"}, "edit": {"type": "FrameEditQLineEdit", "command": "30"}},
      {"treeItem": {"name": "密钥"}, "edit": {"type": "FrameEditQLineEdit", "command": "2a",
        "ReadWriteMode": "WriteOnly"}}
    ]}
  ],
  "other": [
    {"treeItem": {"name": "共享"}, "edit": {"type": "FrameEditQLineEdit", "command": "30"}},
    {"treeItem": {"name": "超时"}, "edit": {"type": "FrameEditQLineEdit", "command": "31"}}
  ]
})";

// The inner function gives each command its own code; with var alone they would all see c = 256.
// Names use lower-case hex without padding, so 5 gives read_5. For example write_20 turns ["5",
// "x"] into [0, 1, 32, 5, 0], and readNR_20 skips the three leading bytes and returns ["5", "0"].
static const char frameJs[] = R"(var HR17 = {};
(function () {
  for (var c = 0; c < 256; ++c) (function (code) {
    var hex = code.toString(16);
    HR17["read_" + hex] = function (v) { return [0, 0, code]; };
    HR17["write_" + hex] = function (v) {
      var out = [0, 1, code];
      for (var i = 0; i < v.length; ++i) out.push(parseInt(v[i], 10) || 0);
      return out;
    };
    HR17["readNR_" + hex] = function (p) {
      var out = [];
      for (var i = 3; i < p.length; ++i) out.push(String(p[i]));
      return out;
    };
  })(c);
})();
)";

void writeModel(const QString &configureDir)
{
    writeFile(configureDir + QStringLiteral("/HR17/property.json"), propertyJson);
    writeFile(configureDir + QStringLiteral("/HR17/frame.js"), frameJs);
    writeFile(configureDir + QStringLiteral("/HR17/commandString.json"),
              QByteArray(R"({"20": "信道", "22": "功率"})"));
}

}
