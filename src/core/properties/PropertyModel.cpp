/*
 * Turns a property.json into a tree of rows for each of its two sections and one flat list of
 * fields, which the rows and the command map refer to by index. loadSections() empties these and
 * fills them section by section: addEntries() recurses through the entries and fieldFrom() reads
 * each editor, with names taken in the interface language through ModelText. Because indexes are
 * shared, fields are appended and not moved or removed until the next loadSections(). Queries by
 * command go through the map into the list. Checking typed text is left to PropertyValue, while
 * itemsFrom() runs item scripts under a watchdog.
 */
#include "PropertyModel.h"

#include "AppCore.h"
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "FrameManager.h"
#include "ModelText.h"
#include "PropertyValue.h"
#include "ScriptWatchdog.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>

namespace {

// "ReadOnly", "WriteOnly", "ReadWrite", or several joined by '|'; anything unknown is ReadWrite.
int parseMode(const QJsonValue &value)
{
    // An absent ReadWriteMode is undefined and not a string, so an editor that doesn't name a mode
    // can be read and written.
    if (!value.isString())
        return PropertyModel::ReadWrite;
    int mode = 0;
    const QStringList keys = value.toString().split(QLatin1Char('|'));
    // The bits of the keys are joined: "ReadOnly|WriteOnly" gives 1 | 2 = 3, the same as
    // ReadWrite. Keys must match exactly, so a blank beside the bar makes a key unknown and the
    // whole value ReadWrite.
    for (const QString &key : keys) {
        if (key == QLatin1String("ReadOnly"))
            mode |= PropertyModel::ReadOnly;
        else if (key == QLatin1String("WriteOnly"))
            mode |= PropertyModel::WriteOnly;
        else if (key == QLatin1String("ReadWrite"))
            mode |= PropertyModel::ReadWrite;
        else
            return PropertyModel::ReadWrite;
    }
    return mode;
}

QString stringOf(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

}

int PropertyModel::load(const QString &path, QString &errorText)
{
    QJsonDocument doc;
    // On a failed read the rows and fields of an earlier load are left untouched.
    if (readJsonFile(path, doc, errorText) != 0)
        return -1;
    const QJsonObject root = doc.object();
    loadSections(root.value(QStringLiteral("base")), root.value(QStringLiteral("other")));
    return 0;
}

void PropertyModel::loadSections(const QJsonValue &base, const QJsonValue &other)
{
    // Rows and map hold positions in allFields, so they are emptied together with it; a row left
    // over would point at another field or past the end.
    allFields.clear();
    byCommand.clear();
    for (Section section : {Base, Other}) {
        sectionRows[section].clear();
        sectionLoaded[section] = false;
    }
    loadSection(Base, base);
    loadSection(Other, other);
}

void PropertyModel::loadSection(Section section, const QJsonValue &value)
{
    // Only this section's rows are replaced. allFields is appended to and not cleared, because the
    // other section's rows refer into it.
    sectionRows[section].clear();
    // An empty array counts as loaded, so hasSection() tells a tab without rows from a section
    // that is missing or of the wrong type.
    sectionLoaded[section] = value.isArray();
    addEntries(value, QString(), sectionRows[section]);
}

int PropertyModel::parseCommand(const QJsonValue &command)
{
    if (!command.isString())
        return 0;
    QString text = command.toString();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const int code = text.toInt(&ok, 16);
    // "0x0F" and "0f" both give 15. A result of 0 can be a real code 0 or unreadable text; the
    // caller can't tell them apart.
    return ok ? code : 0;
}

PropertyModel::Field PropertyModel::fieldFrom(const QJsonValue &editValue)
{
    Field field;
    const QJsonObject edit = editValue.toObject();
    field.command = parseCommand(edit.value(QStringLiteral("command")));
    field.part = edit.value(QStringLiteral("commandPart")).toInt(0);
    field.mode = parseMode(edit.value(QStringLiteral("ReadWriteMode")));
    // Anything but the combo type, a missing type included, is read as a line edit. addEntries()
    // lets just the two known types through; another caller has to check the type itself.
    field.combo = edit.value(QStringLiteral("type")) == QJsonValue(QStringLiteral("FrameEditMComboBox"));
    if (field.combo) {
        field.items = itemsFrom(edit.value(QStringLiteral("items")), &field.itemsError);
        field.editable = edit.value(QStringLiteral("editable")).toBool(false);
        // An editable combo box exchanges its item text: those items stay as they are.
        if (!field.editable) {
            // Both calls below need the items as read, and the first one overwrites field.items,
            // hence the copy.
            const QStringList chinese = field.items;
            field.items = ModelText::items(chinese, edit, QStringLiteral("items"), ModelText::english());
            field.otherItems = ModelText::items(chinese, edit, QStringLiteral("items"), !ModelText::english());
        }
    } else {
        field.readOnly = edit.value(QStringLiteral("readOnly")).toBool(false);
        field.hexInput = edit.value(QStringLiteral("hexInput")).toBool(false);
    }
    // A fixed combo box has no text of its own: its tool tip, placeholder and validator are not read.
    if (!field.byIndex()) {
        field.toolTip = ModelText::text(edit, QStringLiteral("toolTip"));
        field.placeholder = ModelText::text(edit, QStringLiteral("placeholder"));
        const QJsonObject validator = edit.value(QStringLiteral("validator")).toObject();
        const QJsonValue type = validator.value(QStringLiteral("type"));
        if (type == QJsonValue(QStringLiteral("int"))) {
            field.validatorType = type.toString();
            // A missing bound becomes 0, so a validator with only a max of 10 gives the range 0 to
            // 10.
            field.min = validator.value(QStringLiteral("min")).toInt(0);
            field.max = validator.value(QStringLiteral("max")).toInt(0);
        } else if (type == QJsonValue(QStringLiteral("regular"))) {
            field.validatorType = type.toString();
            field.pattern = stringOf(validator, "regular");
        }
    }
    return field;
}

void PropertyModel::addEntries(const QJsonValue &entries, const QString &group, QList<Row> &into)
{
    if (!entries.isArray())
        return;
    for (const QJsonValue &value : entries.toArray()) {
        const QJsonObject entry = value.toObject();
        const QJsonValue treeItem = entry.value(QStringLiteral("treeItem"));
        // Without a row there is nothing to hang an editor or children on.
        if (!treeItem.isObject()) {
            // The entry's children are dropped with it. One that has neither key loses nothing and
            // is passed over without a warning.
            if (entry.contains(QStringLiteral("edit")) || entry.contains(QStringLiteral("children")))
                qWarning("property.json: an entry without \"treeItem\" was skipped");
            continue;
        }
        Row row;
        row.name = ModelText::text(treeItem.toObject(), QStringLiteral("name"));
        row.toolTip = ModelText::text(treeItem.toObject(), QStringLiteral("toolTip"));
        const QString path = group.isEmpty() ? row.name : group + QLatin1Char('/') + row.name;
        const QJsonValue edit = entry.value(QStringLiteral("edit"));
        const QJsonValue type = edit.toObject().value(QStringLiteral("type"));
        // An entry with another kind of editor still gets its row, with field left at -1, and its
        // children are still read.
        if (edit.isObject()
            && (type == QJsonValue(QStringLiteral("FrameEditQLineEdit"))
                || type == QJsonValue(QStringLiteral("FrameEditMComboBox")))) {
            Field field = fieldFrom(edit);
            field.name = row.name;
            field.path = path;
            // Taken before the append, the size is the position the field is about to get.
            row.field = allFields.size();
            allFields.append(field);
            // A command shown in both tabs has one value list: its first editor of each part counts.
            QList<int> &list = byCommand[field.command];
            // A duplicate is kept out of the map alone: it stays in allFields and its own row
            // points to it, while fields() returns the earlier editor of that part.
            const bool known = std::any_of(list.begin(), list.end(),
                                           [&](int index) { return allFields.at(index).part == field.part; });
            if (!known)
                list.append(row.field);
            // Sorting the indexes leaves the fields where the rows expect them. If field 3 is part
            // 1 and field 5 is part 0, the list becomes 5, 3.
            std::stable_sort(list.begin(), list.end(),
                             [this](int a, int b) { return allFields.at(a).part < allFields.at(b).part; });
        }
        // Children have to be in place before the append, which copies the row; added to the local
        // row later, they would be lost.
        addEntries(entry.value(QStringLiteral("children")), path, row.children);
        into.append(row);
    }
}

QList<int> PropertyModel::commands() const
{
    return byCommand.keys();
}

QList<int> PropertyModel::readableCommands() const
{
    QList<int> result;
    for (auto it = byCommand.begin(); it != byCommand.end(); ++it) {
        // first() needs a list that isn't empty. That holds because addEntries() creates a
        // command's list and puts the first index into it in the same pass.
        const Field &first = allFields.at(it->first());
        if (first.part == 0 && first.readable())
            result << it.key();
    }
    return result;
}

QList<int> PropertyModel::readableCommands(Section section) const
{
    // The commands whose part-0 editor sits in the section's rows.
    QList<int> inSection;
    // A named std::function, since the lambda has to call itself for the children.
    std::function<void(const QList<Row> &)> walk = [&](const QList<Row> &rows) {
        for (const Row &row : rows) {
            if (row.field >= 0 && allFields.at(row.field).part == 0)
                inSection << allFields.at(row.field).command;
            walk(row.children);
        }
    };
    walk(sectionRows[section]);
    QList<int> result;
    // Filtering the overall list gives each code once and in ascending order, even if the section
    // holds it twice. Whether it is readable is decided by the command's first editor in either
    // section, not by the one found in this section.
    for (int code : readableCommands()) {
        if (inSection.contains(code))
            result << code;
    }
    return result;
}

bool PropertyModel::isWritable(int command) const
{
    const QList<int> list = byCommand.value(command);
    // The readOnly flag decides here, and ReadWriteMode plays no part. fieldFrom() sets the flag
    // for line edits alone, so a command with a combo box counts as writable.
    return std::any_of(list.begin(), list.end(), [this](int index) { return !allFields.at(index).readOnly; });
}

QList<PropertyModel::Field> PropertyModel::fields(int command) const
{
    QList<Field> result;
    for (int index : byCommand.value(command))
        result << allFields.at(index);
    return result;
}

QString PropertyModel::commandTitle(int command) const
{
    QStringList names;
    for (int index : byCommand.value(command))
        names << allFields.at(index).name;
    return names.join(QLatin1Char(','));
}

QStringList PropertyModel::deviceTypeNames() const
{
    for (int index : byCommand.value(Command::DeviceType)) {
        const Field &field = allFields.at(index);
        // A line edit has no items to offer, so a device-type command edited that way gives an
        // empty list, as does a model without the command.
        if (field.part == 0 && field.combo)
            return field.items;
    }
    return QStringList();
}

QList<QPair<int, QString>> PropertyModel::itemScriptErrors() const
{
    QList<QPair<int, QString>> result;
    // Going through allFields and not the map keeps file order and also reports duplicates that
    // the map leaves out.
    for (const Field &field : allFields) {
        if (!field.itemsError.isEmpty())
            result.append({field.command, field.itemsError});
    }
    return result;
}

QString PropertyModel::rulesText(const Field &field)
{
    // A read-only editor takes no input, so its range, pattern and hex format are not worth
    // listing.
    if (field.readOnly)
        return QCoreApplication::translate("PropertyModel", "只读");
    QStringList rules;
    if (field.combo && !field.items.isEmpty()) {
        // A long list (a channel per item) is named by its ends, not spelled out in full.
        QString items = field.items.join(QCoreApplication::translate("PropertyModel", "，"));
        // Twelve items are still spelled out; thirteen named "1" to "13" come out as 1, 2, …, 13
        // with the total. The bound also guarantees that items 0 and 1 exist.
        if (field.items.size() > MaxListedItems)
            items = QCoreApplication::translate("PropertyModel", "%1，%2，…，%3（共%4项）")
                        .arg(field.items.at(0), field.items.at(1), field.items.last())
                        .arg(field.items.size());
        rules << (field.editable ? QCoreApplication::translate("PropertyModel", "可选（也可输入）：%1") : QCoreApplication::translate("PropertyModel", "可选：%1")).arg(items);
    }
    if (field.validatorType == QLatin1String("int"))
        rules << QCoreApplication::translate("PropertyModel", "%1~%2的整数").arg(field.min).arg(field.max);
    else if (field.validatorType == QLatin1String("regular"))
        rules << QCoreApplication::translate("PropertyModel", "格式：%1").arg(PropertyValue::patternText(field));
    if (field.hexInput)
        rules << QCoreApplication::translate("PropertyModel", "十六进制字节，两位一组，空格分开");
    return rules.join(QLatin1Char('\n'));
}

bool PropertyModel::accepts(const Field &field, const QString &value)
{
    // value is an index here, not item text: with three items "2" is accepted, while "3" and an
    // empty string are not.
    if (field.byIndex()) {
        bool ok = false;
        const int index = value.toInt(&ok);
        return ok && index >= 0 && index < field.items.size();
    }
    return PropertyValue::check(field, value) == PropertyValue::Acceptable;
}

int PropertyModel::toScriptValue(const Field &field, const QString &typed, QString &value, QString &errorText)
{
    return PropertyValue::parse(field, typed, value, errorText);
}

QString PropertyModel::toShownValue(const Field &field, const QString &value)
{
    if (field.byIndex()) {
        bool ok = false;
        const int index = value.toInt(&ok);
        // An index outside the list falls through and is shown as it came: with three items, "7"
        // stays "7".
        if (ok && index >= 0 && index < field.items.size())
            return field.items.at(index);
    }
    return value;
}

QStringList PropertyModel::itemsFrom(const QJsonValue &items, QString *error)
{
    QStringList result;
    if (items.isArray()) {
        const QJsonArray array = items.toArray();
        for (const QJsonValue &item : array)
            result << item.toString();
    } else if (items.isString()) {
        // A throw-away engine: an item script must not see or leave anything behind.
        QJSEngine engine;
        // Declared after the engine it points to, so it is destroyed before it.
        ScriptWatchdog watchdog(&engine);
        QString reason;
        watchdog.arm();
        const QJSValue value = engine.evaluate(items.toString(), QString(), 1);
        if (!value.isError() && value.isArray()) {
            for (quint32 i = 0; i < value.property(QStringLiteral("length")).toUInt(); ++i) {
                // Tested before the append, so an array of exactly MaxValues items passes and the
                // first one beyond it sets the reason.
                if (i == quint32(FrameManager::MaxValues)) {
                    reason = QCoreApplication::translate("PropertyModel", "结果超过%1项").arg(FrameManager::MaxValues);
                    break;
                }
                result << value.property(i).toString();
            }
        }
        // The deadline covers the reading loop as well, since a getter in the array can run script
        // code. If both limits are hit, the watchdog's reason replaces the one about size.
        if (watchdog.disarm())
            reason = watchdog.reasonText();
        if (!reason.isEmpty()) {
            // Items gathered before the stop are dropped, so a caller doesn't mistake a cut-off
            // list for the full one.
            result.clear();
            if (error)
                *error = reason;
        }
    }
    return result;
}
