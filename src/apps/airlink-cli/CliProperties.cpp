/*
 * Carries out the property commands of a run: info, get, set, export and import. Each one resolves
 * the target address, checks its arguments, then moves values between the module and JSON. In
 * between, values travel as script strings: toScriptValues() makes them from typed text for a
 * write, and addValues() turns them into output. Every read batch and every single write builds
 * its own PropertySequence on the session's port, tied to the session's interrupt. The session
 * must have been opened first, since that supplies the property table and the frames used here.
 * Bad arguments give Usage, while a module that fails or refuses gives Refused.
 */
#include "CliProperties.h"

#include "ByteHelpers.h"
#include "CliOptions.h"
#include "CliOutput.h"
#include "CliSession.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "DeviceFormat.h"
#include "FrameManager.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "PropertySequence.h"
#include "PropertyValue.h"
#include "SafeFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cstdio>

namespace {

// The keys of a profile as written, duplicates kept: those of the top object and those of
// its "values" object. QJsonDocument keeps only the last of two equal keys, so the text is
// scanned for them; it has been parsed already, so it is well formed.
struct ProfileKeys {
    // In the order written, so that importProfile() can look for a later twin of each key.
    QStringList top;
    // importProfile() resolves these rather than the parsed object's keys, in which equal ones are
    // already merged.
    QStringList values;
};

// Walks the text once with a stack of open containers and ignores the values. For
// {"format":2,"values":{"4":[1],"0x04":[2]}} it returns format and values as top, and 4 and 0x04
// as values; the arrays open a third level, where nothing is collected.
ProfileKeys profileKeys(const QByteArray &text)
{
    ProfileKeys keys;
    QVector<char> open;          // '{' or '[' of each container around the scan
    QVector<bool> expectingKey;  // per container: the next string is a key
    QString lastTopKey;
    bool inValues = false;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"') {
            // A backslash takes the character after it along, so an escaped quote does not end the
            // string. The scan goes on from the closing quote, which keeps braces and commas
            // inside strings from counting as structure.
            int end = i + 1;
            while (end < text.size() && text.at(end) != '"')
                end += text.at(end) == '\\' ? 2 : 1;
            const QByteArray token = text.mid(i, end - i + 1);
            i = end;
            // A string is a key only directly inside an object and before its value; strings in
            // arrays and strings used as values are passed over.
            if (open.isEmpty() || open.last() != '{' || !expectingKey.last())
                continue;
            expectingKey.last() = false;
            const QString key = QJsonDocument::fromJson("[" + token + "]").array().at(0).toString();
            if (open.size() == 1) {
                keys.top << key;
                lastTopKey = key;
            } else if (open.size() == 2 && inValues) {
                keys.values << key;
            }
        } else if (c == '{' || c == '[') {
            // Only an object that is itself the value of the top key "values" sets the flag. An
            // object nested deeper opens at a depth of two or more and adds no keys.
            if (c == '{' && open.size() == 1 && lastTopKey == QLatin1String("values"))
                inValues = true;
            open << c;
            expectingKey << (c == '{');
        } else if (c == '}' || c == ']') {
            if (!open.isEmpty()) {
                open.removeLast();
                expectingKey.removeLast();
            }
            // The depth falls below two only when a direct child of the top object closes. The end
            // of an array inside "values" leaves it at two and the flag stays set.
            if (open.size() < 2)
                inValues = false;
        } else if (c == ',' && !open.isEmpty() && open.last() == '{') {
            // In an object the string after a comma is a key again; a comma in an array changes
            // nothing.
            expectingKey.last() = true;
        }
    }
    return keys;
}

}

bool CliProperties::isStandardStream(const QString &path)
{
    return path == QLatin1String("-");
}

// Keeps references only: the session, the options and the output must outlive this object.
CliProperties::CliProperties(CliSession &cliSession, const CliOptions &cliOptions, const CliOutput &out)
    : session(cliSession), options(cliOptions), output(out)
{
}

// An empty address means the local module. It is the result when no address option was given;
// otherwise the session parses the text and prints the message if it is malformed.
int CliProperties::targetAddress(QByteArray &address) const
{
    if (!options.has(QStringLiteral("address"))) {
        address.clear();
        return CliSession::Ok;
    }
    return session.parseAddress(options.value(QStringLiteral("address")), address);
}

// get, set and import start each printed object from this one and add the values, the result or
// the error to it.
QJsonObject CliProperties::commandObject(int cmd) const
{
    return QJsonObject{{QStringLiteral("code"), commandCodeText(cmd)}, {QStringLiteral("name"), session.commandName(cmd)}};
}

// Starts from the session's local reply and sends a request of its own only for a remote address.
int CliProperties::info()
{
    QByteArray address;
    if (targetAddress(address) != CliSession::Ok)
        return CliSession::Usage;
    FrameProtocol reply = session.localReply();
    if (!address.isEmpty()) {
        if (session.exchange(FrameProtocol::readRequest(Command::BasicProperties, address), reply) != CliSession::Ok)
            return CliSession::Refused;
        // A completed exchange is not yet a normal response: the module may have answered with a
        // refusal, whose tags must not be read as properties.
        if (reply.kind() != FrameProtocol::KindNormalResponse) {
            output.error(abnormalResponseText(reply, session.serial()->commandName(reply.cmd)));
            return CliSession::Refused;
        }
    }
    const QMap<int, QByteArray> tags = basicPropertyMap(reply);
    // A tag the reply lacks comes back as an empty array, and the formatters below are then given
    // that.
    const QByteArray block = tags.value(BasicTag::AddressBlock);
    const QByteArray type = tags.value(BasicTag::DeviceType);

    // Every tag is also printed raw in hex, so those without a named field below can still be
    // seen.
    QJsonObject tagObject;
    for (auto it = tags.begin(); it != tags.end(); ++it)
        tagObject.insert(commandCodeText(it.key()), DeviceFormat::hex(it.value()));
    QJsonObject object{
        {QStringLiteral("model"), DeviceFormat::text(tags.value(BasicTag::ModelName))},
        {QStringLiteral("location"), address.isEmpty() ? QStringLiteral("local") : QStringLiteral("remote")},
        {QStringLiteral("shortAddress"), DeviceFormat::shortAddress(block)},
        {QStringLiteral("longAddress"), DeviceFormat::longAddress(block)},
        {QStringLiteral("deviceType"), session.deviceType(type)},
        {QStringLiteral("deviceName"), DeviceFormat::text(tags.value(BasicTag::DeviceName))},
        {QStringLiteral("networkNumber"), DeviceFormat::hex(tags.value(BasicTag::NetworkNumber))},
        {QStringLiteral("tags"), tagObject},
    };
    output.print(object);
    return CliSession::Ok;
}

// Runs one sequence over all the codes and returns when it has ended. Callers must look at both
// maps, since some commands may have values while others have an error.
int CliProperties::readValues(const QByteArray &address, const QList<int> &codes, QMap<int, QStringList> &values,
                              QMap<int, QString> &errors, bool sayFailures)
{
    PropertySequence sequence(session.serial(), session.frames(), &session.propertyModel());
    sequence.setTarget(session.target(address));
    sequence.setTimeout(session.timeout());
    // An interrupt that came before this sequence existed cannot reach it through the signal
    // connected below, so it is carried over by hand.
    if (session.isInterrupted())
        sequence.stop();
    // The sequence is a local object, so this connection and those below end with it on return.
    // They have to be in place before read() starts.
    QObject::connect(&session, &CliSession::interrupted, &sequence, &PropertySequence::stop);
    QObject::connect(&sequence, &PropertySequence::progress,
                     [this](int done, int total) { output.progress(tr("读取"), done, total); });
    if (sayFailures)
        QObject::connect(&sequence, &PropertySequence::exchangeFailed, [this](const QString &text) { output.error(text); });
    const int status = sequence.read(codes, values, errors);
    // Ended on success and failure alike, before the caller prints its results.
    output.endProgress();
    return status == 0 ? CliSession::Ok : CliSession::Refused;
}

// Pairs values with fields by position. Values beyond the model's fields are kept as raw script
// text in both arrays: with two fields and three values, the third appears unchanged in each.
void CliProperties::addValues(int cmd, const QStringList &values, QJsonObject &object) const
{
    const QList<PropertyModel::Field> fields = session.propertyModel().fields(cmd);
    QJsonArray machine;
    QJsonArray shown;
    for (int i = 0; i < values.size(); ++i) {
        if (i < fields.size()) {
            machine.append(PropertyValue::machineValue(fields.at(i), values.at(i)));
            shown.append(PropertyModel::toShownValue(fields.at(i), values.at(i)));
        } else {
            machine.append(values.at(i));
            shown.append(values.at(i));
        }
    }
    object.insert(QStringLiteral("values"), machine);
    object.insert(QStringLiteral("text"), shown);
}

// All names are resolved before the first read, so one unknown name ends the command with nothing
// asked of the module.
int CliProperties::get()
{
    QByteArray address;
    if (targetAddress(address) != CliSession::Ok)
        return CliSession::Usage;
    QList<int> codes;
    for (const QString &name : options.positional) {
        int cmd = 0;
        if (session.commandCode(name, cmd) != CliSession::Ok)
            return CliSession::Usage;
        codes << cmd;
    }
    // No names given means every command the model can read.
    if (codes.isEmpty())
        codes = session.propertyModel().readableCommands();

    QMap<int, QStringList> values;
    QMap<int, QString> errors;
    const int status = readValues(address, codes, values, errors);
    // Prints one object per requested code in the order asked for, so a code named twice appears
    // twice. A command without values carries its error text and does not hold back the others.
    for (int cmd : codes) {
        QJsonObject object = commandObject(cmd);
        if (values.contains(cmd))
            addValues(cmd, values.value(cmd), object);
        else
            object.insert(QStringLiteral("error"), errors.value(cmd));
        output.print(object);
    }
    return status;
}

// The typed list must match the model's fields one to one, read-only ones included: a command with
// three fields takes three values. On Usage the result list may be untouched or half filled, so
// callers use it only after Ok.
int CliProperties::toScriptValues(int cmd, const QStringList &typed, QStringList &values) const
{
    const QList<PropertyModel::Field> fields = session.propertyModel().fields(cmd);
    if (!session.propertyModel().isWritable(cmd)) {
        output.error(tr("命令%1是只读的").arg(commandCodeText(cmd)));
        return CliSession::Usage;
    }
    if (typed.size() != fields.size()) {
        output.error(tr("命令%1需要%2个值（%3），给了%4个")
                         .arg(commandCodeText(cmd))
                         .arg(fields.size())
                         .arg(session.propertyModel().commandTitle(cmd))
                         .arg(typed.size()));
        return CliSession::Usage;
    }
    values.clear();
    for (int i = 0; i < fields.size(); ++i) {
        QString value;
        QString errorText;
        // A read-only field keeps its place so that later values stay with their own fields; its
        // text is passed on without being parsed.
        if (fields.at(i).readOnly) {
            values << typed.at(i);
            continue;
        }
        if (PropertyValue::parse(fields.at(i), typed.at(i), value, errorText) != 0) {
            output.error(tr("命令%1：%2").arg(commandCodeText(cmd), errorText));
            return CliSession::Usage;
        }
        values << value;
    }
    return CliSession::Ok;
}

// Does not log in by itself: set() and importProfile() call session.login() for the address before
// they come here.
QString CliProperties::write(const QByteArray &address, int cmd, const QStringList &values)
{
    PropertySequence sequence(session.serial(), session.frames(), &session.propertyModel());
    sequence.setTarget(session.target(address));
    sequence.setTimeout(session.timeout());
    // As in readValues(), an earlier interrupt has to be handed on. After Ctrl-C in a run of
    // several writes, each remaining sequence is stopped before its write is called.
    if (session.isInterrupted())
        sequence.stop();
    QObject::connect(&session, &CliSession::interrupted, &sequence, &PropertySequence::stop);
    QObject::connect(&sequence, &PropertySequence::exchangeFailed, [this](const QString &text) { output.error(text); });
    return sequence.write(cmd, values);
}

int CliProperties::set()
{
    QByteArray address;
    if (targetAddress(address) != CliSession::Ok)
        return CliSession::Usage;
    if (options.positional.isEmpty()) {
        output.error(tr("set 需要 CMD=VALUE"));
        return CliSession::Usage;
    }
    // Every assignment is checked before anything is written.
    QList<QPair<int, QStringList>> writes;
    for (const QString &assignment : options.positional) {
        const int equals = assignment.indexOf(QLatin1Char('='));
        // The position is -1 without an equals sign and 0 when nothing stands before it; neither
        // names a command.
        if (equals <= 0) {
            output.error(tr("应为 CMD=VALUE[,VALUE…]：%1").arg(assignment));
            return CliSession::Usage;
        }
        int cmd = 0;
        if (session.commandCode(assignment.left(equals), cmd) != CliSession::Ok)
            return CliSession::Usage;
        QStringList values;
        // Only the first equals sign splits, and every comma separates values: "4=a=b,c" gives
        // "a=b" and "c". "4=" gives one empty value, not none.
        if (toScriptValues(cmd, assignment.mid(equals + 1).split(QLatin1Char(',')), values) != CliSession::Ok)
            return CliSession::Usage;
        writes.append({cmd, values});
    }
    // Comes after all the checks, so a mistyped assignment ends the command before a password is
    // asked for.
    if (session.login(address) != CliSession::Ok)
        return CliSession::Refused;

    int status = CliSession::Ok;
    // Writes in the order given. One failed write does not end the loop, but it makes the whole
    // command return Refused.
    for (const auto &entry : writes) {
        QJsonObject object = commandObject(entry.first);
        const QString failure = write(address, entry.first, entry.second);
        if (failure.isEmpty()) {
            object.insert(QStringLiteral("result"), QStringLiteral("written"));
            // Shows the values that were sent; the module is not read again to confirm them.
            addValues(entry.first, entry.second, object);
        } else {
            object.insert(QStringLiteral("result"), QStringLiteral("error"));
            object.insert(QStringLiteral("error"), failure);
            status = CliSession::Refused;
        }
        output.print(object);
    }
    return status;
}

// Reads every readable command but keeps only the writable ones. A file is written only after a
// complete read, while standard output gets whatever was read, with the status telling whether
// that was everything.
int CliProperties::exportProfile()
{
    QByteArray address;
    if (targetAddress(address) != CliSession::Ok)
        return CliSession::Usage;
    if (options.positional.size() > 1) {
        output.error(tr("export 只接受一个文件"));
        return CliSession::Usage;
    }
    // A target that cannot take the profile is said before the module is asked anything.
    if (!options.positional.isEmpty() && checkProfileTarget(options.positional.first()) != CliSession::Ok)
        return CliSession::Usage;
    const QList<int> codes = session.propertyModel().readableCommands();
    QMap<int, QStringList> values;
    QMap<int, QString> errors;
    // Each failure once, as the read gives it per command; the commands that a lost line or
    // Ctrl-C left unread are not listed one by one.
    const int status = readValues(address, codes, values, errors, false);
    QSet<QString> said;
    // The errors are stored per command, so one cause can stand under many codes. The set of texts
    // already printed reduces them to one line each.
    for (auto it = errors.begin(); it != errors.end() && !session.isInterrupted(); ++it) {
        if (!said.contains(it.value()))
            output.error(it.value());
        said.insert(it.value());
    }

    // Only values the same in every language: a profile reads the same under any of them.
    QJsonObject valueObject;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Read-only commands are left out because toScriptValues() would refuse them, and with
        // them the whole profile, on import.
        if (session.propertyModel().isWritable(it.key())) {
            QJsonObject line;
            // A scratch object: only its "values" array goes into the profile, and the shown texts
            // are dropped.
            addValues(it.key(), it.value(), line);
            valueObject.insert(commandCodeText(it.key()), line.value(QStringLiteral("values")));
        }
    }
    const QJsonObject profile{{QStringLiteral("format"), ProfileFormat},
                              {QStringLiteral("model"), session.model()},
                              {QStringLiteral("values"), valueObject}};
    const QByteArray text = QJsonDocument(profile).toJson(QJsonDocument::Indented);
    if (options.positional.isEmpty() || isStandardStream(options.positional.first())) {
        output.printText(QString::fromUtf8(text));
        return status;
    }
    // Only a whole profile replaces the file; after a failed or interrupted read the old one
    // stays as it was.
    const QString path = options.positional.first();
    if (session.isInterrupted()) {
        output.error(tr("%1未写入：已中断").arg(path));
        return CliSession::Refused;
    }
    // Either sign is enough to keep the old file: a failed status, or an error for a single
    // command.
    if (status != CliSession::Ok || !errors.isEmpty()) {
        output.error(tr("%1未写入：没有读到全部设置").arg(path));
        return CliSession::Refused;
    }
    if (writeProfile(path, text) != CliSession::Ok)
        return CliSession::Refused;
    output.print(QJsonObject{{QStringLiteral("file"), path},
                             {QStringLiteral("model"), session.model()},
                             {QStringLiteral("commands"), valueObject.size()}});
    return status;
}

// Returns Usage where writeProfile() returns Refused: at this point the module has not been read
// and only the argument is at fault.
int CliProperties::checkProfileTarget(const QString &path) const
{
    QString reason;
    if (SafeFile::checkTarget(path, &reason) == 0)
        return CliSession::Ok;
    output.error(tr("写%1失败：%2").arg(path, reason));
    return CliSession::Usage;
}

int CliProperties::writeProfile(const QString &path, const QByteArray &text) const
{
    QString reason;
    if (SafeFile::write(path, text, &reason) == 0)
        return CliSession::Ok;
    output.error(tr("写%1失败：%2").arg(path, reason));
    return CliSession::Refused;
}

// Failure counts as Usage, since the file was named by the user. The size bound is handed to the
// read itself.
int CliProperties::readProfile(const QString &path, QByteArray &text) const
{
    QString reason;
    if (SafeFile::read(path, MaxProfileBytes, &text, &reason) == 0)
        return CliSession::Ok;
    output.error(tr("打开%1失败：%2").arg(path, reason));
    return CliSession::Usage;
}

// Works in stages: load the text, check all of it, read the module's present values, then write
// only the commands that differ. A profile with one bad entry therefore changes nothing on the
// module.
int CliProperties::importProfile()
{
    QByteArray address;
    if (targetAddress(address) != CliSession::Ok)
        return CliSession::Usage;
    if (options.positional.size() != 1) {
        output.error(tr("import 需要一个配置文件"));
        return CliSession::Usage;
    }
    const bool fromInput = isStandardStream(options.positional.first());
    const QString source = fromInput ? tr("标准输入") : options.positional.first();
    QByteArray text;
    if (fromInput) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            output.error(tr("打开%1失败：%2").arg(source, input.errorString()));
            return CliSession::Usage;
        }
        // A profile is a few kilobytes; one past the bound is refused as such rather than read
        // cut off, which would read as broken JSON.
        text = input.read(MaxProfileBytes + 1);
        // One byte more than the bound was asked for: a text of exactly 16777216 bytes passes, and
        // one byte more shows that the input is too large.
        if (text.size() > MaxProfileBytes) {
            output.error(tr("%1过大：配置文件最多%2 MB").arg(source).arg(MaxProfileBytes / (1024 * 1024)));
            return CliSession::Usage;
        }
    } else if (readProfile(source, text) != CliSession::Ok) {
        return CliSession::Usage;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    // Refuses broken JSON as well as valid JSON with an array at the top.
    if (!doc.isObject()) {
        output.error(tr("%1不是配置文件：%2").arg(source, parseError.errorString()));
        return CliSession::Usage;
    }
    const QJsonObject profile = doc.object();
    // Two equal keys would leave one value unseen: which was meant cannot be told.
    const ProfileKeys keys = profileKeys(text);
    for (int i = 0; i < keys.top.size(); ++i) {
        // The search starts behind the key itself and gives -1 when there is no twin, which is not
        // above i even for the first key.
        if (keys.top.indexOf(keys.top.at(i), i + 1) > i) {
            output.error(tr("%1：\"%2\"给了两次").arg(source, keys.top.at(i)));
            return CliSession::Usage;
        }
    }
    const QJsonValue format = profile.value(QStringLiteral("format"));
    // A profile without a format is accepted. toInt(-1) gives -1 for a number that is not whole,
    // so 1.5 is refused along with 0 and 3, while 1 and 2 pass.
    if (!format.isUndefined() && (!format.isDouble() || format.toInt(-1) < 1 || format.toInt(-1) > ProfileFormat)) {
        output.error(tr("%1：格式版本%2不认识（这个版本认识1~%3）")
                         .arg(source, PropertyValue::typedText(format))
                         .arg(ProfileFormat));
        return CliSession::Usage;
    }
    // A "model" that is missing or is not text reads as an empty string here and is compared as
    // such.
    if (profile.value(QStringLiteral("model")).toString() != session.model()) {
        output.error(tr("%1是%2型号的配置，模块是%3")
                         .arg(source, profile.value(QStringLiteral("model")).toString(), session.model()));
        return CliSession::Usage;
    }
    // Every entry is checked before anything is written.
    if (!profile.value(QStringLiteral("values")).isObject()) {
        output.error(profile.contains(QStringLiteral("values"))
                         ? tr("%1：\"values\"应为对象（命令 → 值数组）").arg(source)
                         : tr("%1：缺少\"values\"（命令 → 值数组）").arg(source));
        return CliSession::Usage;
    }
    const QJsonObject valueObject = profile.value(QStringLiteral("values")).toObject();
    QMap<int, QStringList> wanted;
    // The key each command was given by: "0x04", "0X4" and "4" are one command, and which of
    // the values was meant cannot be told.
    QMap<int, QString> given;
    // Goes over the scanned keys, so different spellings of a command meet here. With "0x04" and
    // then "4", both resolve to 4 and the second finds the first in the map.
    for (const QString &key : keys.values) {
        int cmd = 0;
        if (session.commandCode(key, cmd) != CliSession::Ok)
            return CliSession::Usage;
        if (given.contains(cmd)) {
            output.error(tr("%1：\"%2\"和\"%3\"是同一个命令，只能给一次")
                             .arg(source, given.value(cmd), key));
            return CliSession::Usage;
        }
        given.insert(cmd, key);
    }
    // The pass above has left one key per command, so no entry of wanted overwrites another.
    for (auto it = valueObject.begin(); it != valueObject.end(); ++it) {
        int cmd = 0;
        if (session.commandCode(it.key(), cmd) != CliSession::Ok)
            return CliSession::Usage;
        if (!it.value().isArray()) {
            output.error(tr("%1：命令%2的值应为数组").arg(source, it.key()));
            return CliSession::Usage;
        }
        QStringList typed;
        // Values of this version are numbers, "#N" or text; earlier ones wrote the texts the
        // editors showed, in either language: both read as typed.
        for (const QJsonValue &value : it.value().toArray())
            typed << PropertyValue::typedText(value);
        QStringList values;
        // The same check as for set. It leaves script strings in wanted, the form in which
        // readValues() delivers the current values, so the two can be compared directly.
        if (toScriptValues(cmd, typed, values) != CliSession::Ok)
            return CliSession::Usage;
        wanted.insert(cmd, values);
    }

    QMap<int, QStringList> current;
    QMap<int, QString> readErrors;
    QList<int> readable;
    // A command that can be written but not read is not asked for. It has no current value to
    // compare with and is written.
    for (int cmd : wanted.keys()) {
        if (session.propertyModel().readableCommands().contains(cmd))
            readable << cmd;
    }
    // The status is not used: a command whose read failed is missing from current and goes on to
    // the write.
    readValues(address, readable, current, readErrors);

    // The login waits for the first difference, so a profile that matches the module needs no
    // password.
    bool loggedIn = false;
    int status = CliSession::Ok;
    // The map is sorted by code, so commands are handled in ascending order, whatever their order
    // in the profile.
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        QJsonObject object = commandObject(it.key());
        addValues(it.key(), it.value(), object);
        // All values of the command are compared at once; one that differs causes the whole
        // command to be written.
        if (current.contains(it.key()) && current.value(it.key()) == it.value()) {
            object.insert(QStringLiteral("result"), QStringLiteral("unchanged"));
            output.print(object);
            continue;
        }
        if (!loggedIn) {
            if (session.login(address) != CliSession::Ok)
                return CliSession::Refused;
            loggedIn = true;
        }
        const QString failure = write(address, it.key(), it.value());
        object.insert(QStringLiteral("result"), failure.isEmpty() ? QStringLiteral("written") : QStringLiteral("error"));
        // The remaining commands are still tried after a failure, and the import as a whole
        // returns Refused.
        if (!failure.isEmpty()) {
            object.insert(QStringLiteral("error"), failure);
            status = CliSession::Refused;
        }
        output.print(object);
    }
    return status;
}
