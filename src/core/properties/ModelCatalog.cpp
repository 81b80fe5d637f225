/*
 * Loads a product's property description, names and script from its folder and caches the outcome
 * until one of the files changes. model() compares a stamp of the three files with the cached one
 * and calls load() on a difference. load() checks the JSON structure first, then runs the frame
 * script and the item scripts in one sandbox batch, and finally puts the item results into the
 * tree handed to the property model. Faults in the structure or the frame script reject the model,
 * while a failing item script costs only its own list. The cache is shared between threads under
 * one lock.
 */
#include "ModelCatalog.h"

#include "AppCore.h"
#include "CommandCodes.h"
#include "SafeFile.h"
#include "ScriptSandbox.h"
#include "ScriptWatchdog.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <sys/stat.h>

namespace {

const char *const PropertyFileName = "property.json";
const char *const ScriptFileName = "frame.js";
const char *const NamesFileName = "commandString.json";

// An item script's place in the tree and where its items go.
struct ItemScript {
    // Path used in fault messages: "base/Radio" for a named entry, "base[2]" for an unnamed one.
    QString entry;
    int command = 0;
};

// The sections' entries with each items script replaced by what it yielded (an empty list when
// it failed), so that the property model never runs script itself.
QJsonValue withItems(const QJsonValue &entries, const QList<ScriptSandbox::Result> &results, int &next)
{
    if (!entries.isArray())
        return entries;
    QJsonArray out;
    for (const QJsonValue &value : entries.toArray()) {
        QJsonObject entry = value.toObject();
        QJsonObject edit = entry.value(QStringLiteral("edit")).toObject();
        if (edit.value(QStringLiteral("items")).isString()) {
            // Results are matched by position alone, so this walk must visit entries in the same
            // order as collectItemScripts(): an entry's own items first, then its children.
            // Changing the order in one function only would give entries each other's lists.
            const ScriptSandbox::Result &result = results.at(next++);
            edit.insert(QStringLiteral("items"), QJsonArray::fromStringList(result.ok ? result.items : QStringList()));
            entry.insert(QStringLiteral("edit"), edit);
        }
        if (entry.contains(QStringLiteral("children")))
            entry.insert(QStringLiteral("children"), withItems(entry.value(QStringLiteral("children")), results, next));
        out.append(entry);
    }
    return out;
}

// Appends to scripts and places together, so the n-th place describes the n-th item script. The
// caller may already have put the frame script into scripts, which shifts its indexes against
// places by one.
void collectItemScripts(const QJsonValue &entries, const QString &where, QList<ScriptSandbox::Script> &scripts,
                        QList<ItemScript> &places, const QString &file)
{
    const QJsonArray array = entries.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject entry = array.at(i).toObject();
        const QString name = entry.value(QStringLiteral("treeItem")).toObject().value(QStringLiteral("name")).toString();
        const QString here = name.isEmpty() ? QStringLiteral("%1[%2]").arg(where).arg(i) : QStringLiteral("%1/%2").arg(where, name);
        const QJsonObject edit = entry.value(QStringLiteral("edit")).toObject();
        const QJsonValue items = edit.value(QStringLiteral("items"));
        if (items.isString()) {
            scripts.append({ScriptSandbox::Items, items.toString(), file});
            places.append({here, PropertyModel::parseCommand(edit.value(QStringLiteral("command")))});
        }
        collectItemScripts(entry.value(QStringLiteral("children")), here, scripts, places, file);
    }
}

// Adds one file's identity to the stamp. The change time is included because a file rewritten with
// the same size and a restored modification time would otherwise look unchanged. A file that
// cannot be examined adds "-;", so its appearing or vanishing alters the stamp as well.
void stampFile(QByteArray &stamp, const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        stamp += "-;";
        return;
    }
    stamp += QByteArray::number(qulonglong(info.st_ino)) + ',' + QByteArray::number(qlonglong(info.st_size)) + ','
             + QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(info.st_mtim.tv_nsec))
             + ',' + QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + '.'
             + QByteArray::number(qlonglong(info.st_ctim.tv_nsec)) + ';';
}

}

// An empty result means that the code is not reserved for an action; checkEdit() relies on this to
// accept it as a property command.
QString ModelCatalog::actionName(int cmd)
{
    switch (cmd) {
    case Command::Password:
        return tr("修改密码");
    case Command::BasicProperties:
        return tr("读基本属性");
    case Command::Echo:
    case Command::SignalStrength:
        return tr("链路测试");
    case Command::Reset:
        return tr("复位");
    case Command::FactoryRestore:
        return tr("恢复出厂设置");
    case Command::Search:
        return tr("搜索");
    case Command::Login:
        return tr("登陆");
    case Command::UpgradeStart:
    case Command::UpgradeChunk:
    case Command::UpgradeEnd:
        return tr("升级");
    case Command::ChannelScan:
    case Command::StopScan:
        return tr("信道扫描");
    default:
        return QString();
    }
}

QStringList ModelCatalog::deviceTypeNamesOf(const QVariant &product)
{
    AppCore *core = AppCore::instance();
    if (core && core->catalog()) {
        const QSharedPointer<const ModelData> data = core->catalog()->model(product);
        return data ? data->deviceTypeNames() : QStringList();
    }
    // A program without a catalog of its own reads the model for this once.
    ModelCatalog once;
    // The shared pointer keeps the data alive on its own; the temporary catalog goes when this
    // function returns.
    const QSharedPointer<const ModelData> data = once.model(product);
    return data ? data->deviceTypeNames() : QStringList();
}

QSharedPointer<const ModelData> ModelCatalog::model(const QVariant &product, QString *errorText)
{
    const QString key = AppCore::productKey(product);
    if (key.isEmpty()) {
        if (errorText)
            *errorText = tr("没有型号");
        return QSharedPointer<const ModelData>();
    }
    const QString folder = QStringLiteral("%1/%2").arg(AppCore::configureDir(), key);
    // One reader at a time: a model asked for by several threads at once is read by the first.
    QMutexLocker locker(&lock);
    // Taken before the files are read: if one changes during the load, the entry keeps the older
    // stamp and the next call reads again.
    const QByteArray stamp = stampOf(folder);
    auto found = entries.find(folder);
    // A failed load is stored too, with null data and its error text, so it is not repeated on
    // every call but only once a file changes. Replacing an entry leaves callers that still hold
    // the old data unaffected.
    if (found == entries.end() || found->stamp != stamp) {
        Entry entry;
        entry.stamp = stamp;
        entry.data = load(product, folder, entry.error);
        found = entries.insert(folder, entry);
    }
    if (errorText)
        *errorText = found->error;
    return found->data;
}

QByteArray ModelCatalog::stampOf(const QString &folder)
{
    QByteArray stamp;
    for (const char *name : {PropertyFileName, ScriptFileName, NamesFileName})
        stampFile(stamp, folder + QLatin1Char('/') + QLatin1String(name));
    return stamp;
}

// Returns an empty text for a valid edit, otherwise the first fault found. The command is
// required; commandPart, items and validator may be absent but must have the right type when
// present.
QString ModelCatalog::checkEdit(const QJsonObject &edit)
{
    const QJsonValue command = edit.value(QStringLiteral("command"));
    if (!command.isString())
        return tr("缺少command（如\"0x20\"）");
    QString digits = command.toString();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const uint code = digits.toUInt(&ok, 16);
    if (!ok || digits.isEmpty())
        return tr("command不是十六进制的命令码：%1").arg(command.toString());
    if (code > 0xFF)
        return tr("命令%1超出一个字节（0x00~0xff）").arg(command.toString());
    const QString action = actionName(int(code));
    if (!action.isEmpty())
        return tr("命令%1是%2，不是可读写的属性").arg(command.toString(), action);
    const QJsonValue part = edit.value(QStringLiteral("commandPart"));
    // toInt() gives 0 for a number that is not whole or does not fit an int, so the comparison
    // refuses both: 1.5 becomes 0 and differs, while 2 stays 2.
    if (!part.isUndefined() && (!part.isDouble() || part.toDouble() < 0 || part.toDouble() != double(part.toInt())))
        return tr("commandPart应为不小于0的整数");
    const QJsonValue items = edit.value(QStringLiteral("items"));
    if (!items.isUndefined() && !items.isString()) {
        bool strings = items.isArray();
        // toArray() is empty for anything but an array, so the loop can only turn the flag off. An
        // empty array passes, a number or an object does not.
        for (const QJsonValue &item : items.toArray())
            strings = strings && item.isString();
        if (!strings)
            return tr("items应为字符串数组或脚本");
    }
    const QJsonValue validator = edit.value(QStringLiteral("validator"));
    if (!validator.isUndefined() && !validator.isObject())
        return tr("validator应为对象");
    return QString();
}

// Walks the tree depth first and stops at the first fault, whose text names the entry by its path.
// Empty means that the whole section passed.
QString ModelCatalog::checkEntries(const QString &file, const QJsonValue &entries, const QString &where)
{
    if (!entries.isArray())
        return tr("%1：%2应为数组").arg(file, where);
    const QJsonArray array = entries.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QJsonValue value = array.at(i);
        QString here = QStringLiteral("%1[%2]").arg(where).arg(i);
        if (!value.isObject())
            return tr("%1：条目%2：应为对象").arg(file, here);
        const QJsonObject entry = value.toObject();
        const QString name = entry.value(QStringLiteral("treeItem")).toObject().value(QStringLiteral("name")).toString();
        if (!name.isEmpty())
            here = QStringLiteral("%1/%2").arg(where, name);
        const QJsonValue edit = entry.value(QStringLiteral("edit"));
        if (!edit.isUndefined()) {
            if (!edit.isObject())
                return tr("%1：条目%2：edit应为对象").arg(file, here);
            const QString why = checkEdit(edit.toObject());
            if (!why.isEmpty())
                return tr("%1：条目%2：%3").arg(file, here, why);
        }
        if (entry.contains(QStringLiteral("children"))) {
            const QString fault = checkEntries(file, entry.value(QStringLiteral("children")), here);
            if (!fault.isEmpty())
                return fault;
        }
    }
    return QString();
}

QSharedPointer<ModelData> ModelCatalog::load(const QVariant &product, const QString &folder, QString &errorText)
{
    auto data = QSharedPointer<ModelData>::create();
    data->productValue = product;
    data->modelKey = AppCore::productKey(product);
    data->propertyPath = folder + QLatin1Char('/') + QLatin1String(PropertyFileName);
    data->scriptPath = folder + QLatin1Char('/') + QLatin1String(ScriptFileName);
    const QString file = data->propertyPath;

    QJsonDocument doc;
    if (readJsonFile(file, doc, errorText) != 0)
        return QSharedPointer<ModelData>();
    if (!doc.isObject()) {
        errorText = tr("%1：顶层应为对象（含base和other两组属性）").arg(file);
        return QSharedPointer<ModelData>();
    }
    const QJsonObject root = doc.object();
    for (const QString &section : {QStringLiteral("base"), QStringLiteral("other")}) {
        if (!root.contains(section))
            continue;
        // The text doubles as the verdict: empty lets the load go on.
        errorText = checkEntries(file, root.value(section), section);
        if (!errorText.isEmpty())
            return QSharedPointer<ModelData>();
    }

    QJsonDocument names;
    QString ignored;
    // The names are optional: a file that is missing or unreadable leaves them empty and its error
    // is dropped.
    if (readJsonFile(folder + QLatin1Char('/') + QLatin1String(NamesFileName), names, ignored) == 0)
        data->names = names.object();

    QList<ScriptSandbox::Script> scripts;
    // Read like the JSON files: a FIFO or device in its place is refused, not waited on.
    constexpr qint64 MaxScriptBytes = 16 * 1024 * 1024;
    QString scriptProblem;
    const bool hasScript = SafeFile::read(data->scriptPath, MaxScriptBytes, &data->script, &scriptProblem) == 0;
    if (hasScript) {
        // Cut at the first NUL, so the script kept in the data and the text given to the sandbox
        // end at the same place.
        const int nul = data->script.indexOf('\0');
        if (nul >= 0)
            data->script.truncate(nul);
        // Must come before the item scripts are collected, because its result is later read as the
        // first one.
        scripts.append({ScriptSandbox::Load, QString::fromUtf8(data->script), data->scriptPath});
    } else {
        // A missing frame script does not reject the model; the reason is kept in the data and the
        // properties still load.
        data->scriptFailure = tr("打开%1失败:\n%2").arg(data->scriptPath, scriptProblem);
    }
    QList<ItemScript> places;
    for (const QString &section : {QStringLiteral("base"), QStringLiteral("other")})
        collectItemScripts(root.value(section), section, scripts, places, file);

    ScriptSandbox sandbox(ScriptWatchdog::DefaultDeadlineMs, ScriptMemoryBytes);
    QList<ScriptSandbox::Result> results;
    if (!sandbox.run(scripts, results)) {
        errorText = sandbox.errorString();
        return QSharedPointer<ModelData>();
    }
    // Skips the frame script's result: with it and three item scripts there are four results, and
    // items start at index 1. Without it they start at 0.
    const int first = hasScript ? 1 : 0;
    if (hasScript && !results.first().ok) {
        errorText = tr("%1：加载时失败，未使用：\n%2").arg(data->scriptPath, results.first().error);
        return QSharedPointer<ModelData>();
    }
    const QList<ScriptSandbox::Result> itemResults = results.mid(first);
    QStringList faults;
    for (int i = 0; i < places.size(); ++i) {
        if (itemResults.at(i).ok)
            continue;
        // Recorded for both uses: by command code for a single property, and as a line of the
        // joined message for the file.
        data->itemFailures.append({places.at(i).command, itemResults.at(i).error});
        faults << tr("条目%1的选项脚本：%2").arg(places.at(i).entry, itemResults.at(i).error);
    }
    if (!faults.isEmpty())
        data->itemMessage = tr("%1：%2").arg(file, faults.join(QLatin1Char('\n')));

    // One counter runs through both sections, base before other as when collecting. If base holds
    // two item scripts, other begins with result 2.
    int next = 0;
    const QJsonValue base = withItems(root.value(QStringLiteral("base")), itemResults, next);
    const QJsonValue other = withItems(root.value(QStringLiteral("other")), itemResults, next);
    data->model.loadSections(base, other);
    errorText.clear();
    return data;
}
