/*
 * Flattens the entry tree of a property.json into lists of editor fields keyed by command code,
 * and converts values between what an operator types and what the script exchanges. load() parses
 * the file and passes its two sections to loadSections(), which empties the map and sends both
 * through the recursive addEntries(). The queries read that map, so they come back empty or false
 * until something is loaded. toScriptValue(), toShownValue() and itemsFrom() are static and work
 * on their arguments alone; a Field from fields() is a copy and stays usable after a reload.
 */
#include "PropertyCatalog.h"

#include "AppCore.h"
#include "ByteHelpers.h"
#include "FrameManager.h"
#include "ScriptWatchdog.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegExp>

#include <algorithm>

int PropertyCatalog::load(const QString &path, QString &errorText)
{
    QJsonDocument doc;
    // A failed read returns before loadSections(), so the fields of an earlier load stay in place.
    if (readJsonFile(path, doc, errorText) != 0)
        return -1;
    const QJsonObject root = doc.object();
    loadSections(root.value(QStringLiteral("base")), root.value(QStringLiteral("other")));
    return 0;
}

void PropertyCatalog::loadSections(const QJsonValue &base, const QJsonValue &other)
{
    byCommand.clear();
    addEntries(base, QString());
    addEntries(other, QString());
}

void PropertyCatalog::addEntries(const QJsonValue &section, const QString &group)
{
    // A missing section or an entry without children arrives as an undefined value, which ends the
    // recursion here.
    if (!section.isArray())
        return;
    for (const QJsonValue &value : section.toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = entry.value(QStringLiteral("treeItem")).toObject().value(QStringLiteral("name")).toString();
        const QJsonObject edit = entry.value(QStringLiteral("edit")).toObject();
        const QString type = edit.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("FrameEditQLineEdit") || type == QLatin1String("FrameEditMComboBox")) {
            Field field;
            QString code = edit.value(QStringLiteral("command")).toString();
            if (code.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                code = code.mid(2);
            // "0x1A" has become "1A" and gives 26. Text that is not hexadecimal gives 0, so its
            // editor is filed under command 0.
            field.command = code.toInt(nullptr, 16);
            field.part = edit.value(QStringLiteral("commandPart")).toInt(0);
            field.name = group.isEmpty() ? name : group + QLatin1Char('/') + name;
            const QString mode = edit.value(QStringLiteral("ReadWriteMode")).toString(QStringLiteral("ReadWrite"));
            field.readable = mode != QLatin1String("WriteOnly");
            field.combo = type == QLatin1String("FrameEditMComboBox");
            if (field.combo) {
                field.items = itemsFrom(edit.value(QStringLiteral("items")));
                field.editable = edit.value(QStringLiteral("editable")).toBool(false);
            } else {
                field.readOnly = edit.value(QStringLiteral("readOnly")).toBool(false);
                field.hexInput = edit.value(QStringLiteral("hexInput")).toBool(false);
            }
            // A fixed combo box exchanges an index that is checked against its items, so its
            // validator is not read and validatorType stays empty.
            if (!field.combo || field.editable) {
                const QJsonObject validator = edit.value(QStringLiteral("validator")).toObject();
                const QString validatorType = validator.value(QStringLiteral("type")).toString();
                if (validatorType == QLatin1String("int")) {
                    field.validatorType = validatorType;
                    field.min = validator.value(QStringLiteral("min")).toInt(0);
                    field.max = validator.value(QStringLiteral("max")).toInt(0);
                } else if (validatorType == QLatin1String("regular")) {
                    field.validatorType = validatorType;
                    field.pattern = validator.value(QStringLiteral("regular")).toString();
                }
            }
            QList<Field> &list = byCommand[field.command];
            list.append(field);
            // readableCommands() looks at the first field alone, so the lowest part must lead. The
            // stable sort keeps file order among equal parts, with base before other.
            std::stable_sort(list.begin(), list.end(), [](const Field &a, const Field &b) { return a.part < b.part; });
        }
        // Children are walked even when the entry has no known editor, so a plain group row still
        // adds its name to their path.
        addEntries(entry.value(QStringLiteral("children")), group.isEmpty() ? name : group + QLatin1Char('/') + name);
    }
}

QList<int> PropertyCatalog::commands() const
{
    return byCommand.keys();
}

QList<int> PropertyCatalog::readableCommands() const
{
    QList<int> result;
    for (auto it = byCommand.begin(); it != byCommand.end(); ++it) {
        // A command whose parts are 1 and 2 is left out: its first field is not part 0.
        if (!it->isEmpty() && it->first().part == 0 && it->first().readable)
            result << it.key();
    }
    return result;
}

bool PropertyCatalog::isWritable(int command) const
{
    const QList<Field> list = byCommand.value(command);
    // One field that takes input is enough. Combo boxes leave readOnly false and so count as
    // writable; an unknown command has an empty list and gives false.
    return std::any_of(list.begin(), list.end(), [](const Field &field) { return !field.readOnly; });
}

QList<PropertyCatalog::Field> PropertyCatalog::fields(int command) const
{
    return byCommand.value(command);
}

QString PropertyCatalog::commandTitle(int command) const
{
    QStringList names;
    for (const Field &field : byCommand.value(command))
        names << field.name.section(QLatin1Char('/'), -1);
    return names.join(QLatin1Char(','));
}

int PropertyCatalog::toScriptValue(const Field &field, const QString &typed, QString &value, QString &errorText)
{
    if (field.readOnly) {
        errorText = QStringLiteral("%1是只读的").arg(field.name);
        return -1;
    }
    if (field.combo && !field.editable) {
        // Item text wins over index. With the items "1", "2", "4", typing "2" matches the second
        // text and gives index 1, while "0" matches no text and is taken as index 0.
        const int byText = field.items.indexOf(typed);
        bool isNumber = false;
        const int index = byText >= 0 ? byText : typed.toInt(&isNumber);
        if (byText < 0 && (!isNumber || index < 0 || index >= field.items.size())) {
            errorText = QStringLiteral("%1：“%2”不是可选值（%3）")
                            .arg(field.name, typed, field.items.join(QStringLiteral("，")));
            return -1;
        }
        value = QString::number(index);
        return 0;
    }
    // Regrouping comes before the validator, so the range or pattern is tested on the text that
    // will be exchanged, not on the text as typed.
    value = field.hexInput ? formatHexText(typed) : typed;
    if (field.validatorType == QLatin1String("int")) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < field.min || number > field.max) {
            errorText = QStringLiteral("%1：“%2”不是%3~%4的整数")
                            .arg(field.name, typed).arg(field.min).arg(field.max);
            return -1;
        }
    } else if (field.validatorType == QLatin1String("regular")) {
        QRegExp pattern(field.pattern, Qt::CaseSensitive);
        // exactMatch() wants the whole value to fit, so a pattern needs no anchors of its own.
        if (!pattern.exactMatch(value)) {
            errorText = QStringLiteral("%1：“%2”格式不对（%3）").arg(field.name, typed, field.pattern);
            return -1;
        }
    }
    return 0;
}

QString PropertyCatalog::toShownValue(const Field &field, const QString &value)
{
    if (field.combo && !field.editable) {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (ok && index >= 0 && index < field.items.size())
            return field.items.at(index);
    }
    return value;
}

QStringList PropertyCatalog::itemsFrom(const QJsonValue &items, QString *error)
{
    QStringList result;
    if (items.isArray()) {
        const QJsonArray array = items.toArray();
        for (const QJsonValue &item : array)
            result << item.toString();
    } else if (items.isString()) {
        // A throw-away engine: an item script must not see or leave anything behind.
        QJSEngine engine;
        ScriptWatchdog watchdog(&engine);
        QString reason;
        watchdog.arm();
        const QJSValue value = engine.evaluate(items.toString(), QString(), 1);
        // A script that throws or yields no array ends with an empty list; error is written just
        // for the deadline and the bound.
        if (!value.isError() && value.isArray()) {
            for (quint32 i = 0; i < value.property(QStringLiteral("length")).toUInt(); ++i) {
                if (i == quint32(FrameManager::MaxValues)) {
                    reason = QStringLiteral("结果超过%1项").arg(FrameManager::MaxValues);
                    break;
                }
                result << value.property(i).toString();
            }
        }
        // Disarmed after the loop, because reading elements can run script code too, such as a
        // getter.
        if (watchdog.disarm())
            reason = QStringLiteral("运行超过%1毫秒，已中止").arg(watchdog.deadline());
        if (!reason.isEmpty()) {
            result.clear();
            if (error)
                *error = reason;
        }
    }
    return result;
}
