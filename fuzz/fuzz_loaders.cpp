// The loaders of the data files: the command table (cmdHelp.txt) and property.json. An input
// that starts with "{" is a property.json, anything else a command table.
#include "DlgCmdHelp.h"
#include "FuzzCheck.h"
#include "PropertyWidget.h"

#include <QApplication>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void checkCommandTable(const QByteArray &input)
{
    const QString text = QString::fromUtf8(input);
    const QList<DlgCmdHelp::Command> commands = DlgCmdHelp::parseCommands(text);
    FUZZ_CHECK(commands.size() <= text.count(QLatin1Char('\n')) + 1);
    for (const DlgCmdHelp::Command &command : commands) {
        FUZZ_CHECK(!command.first.contains(QLatin1Char(',')));
        FUZZ_CHECK(!command.second.contains(QLatin1Char(',')));
    }
}

void checkPropertyJson(const QByteArray &input)
{
    const QJsonDocument doc = QJsonDocument::fromJson(input);
    const QJsonObject root = doc.object();
    for (const char *section : {"base", "other"}) {
        PropertyWidget tree;
        const QJsonValue value = root.value(QLatin1String(section));
        FUZZ_CHECK(tree.load(value) == (value.isArray() ? 0 : -1));
        // What the window does with a loaded tree: read every readable command back in,
        // look at what changed.
        const QList<int> readable = tree.readableCommands();
        for (int command : readable) {
            FUZZ_CHECK(tree.findEditor(command, 0));
            const QStringList values = tree.values(command);
            FUZZ_CHECK(values.size() <= tree.editorCount(command));
            tree.setValues(command, values);
            tree.setCommandState(command, 0);
        }
        // Nobody typed anything: nothing shows as changed.
        FUZZ_CHECK(tree.changedCommands().isEmpty());
        tree.invalidEditors();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The property trees are widgets; they need an application, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    // Malformed entries are warned about once per entry; at fuzzing speed that is noise.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Fonts and styles are set up once, on first use; do it here, where allocations that live
    // for the whole process are not taken for leaks of an input.
    checkPropertyJson(R"({"base": [{"treeItem": {"name": "x"}, "children": [
        {"treeItem": {}, "edit": {"type": "FrameEditQLineEdit", "command": "1", "validator": {"type": "int"}}},
        {"treeItem": {}, "edit": {"type": "FrameEditMComboBox", "command": "2", "items": "['a']", "editable": true}}]}]})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    if (input.startsWith('{'))
        checkPropertyJson(input);
    else
        checkCommandTable(input);
    return 0;
}
