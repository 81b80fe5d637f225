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

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

CliProperties::CliProperties(CliSession &cliSession, const CliOptions &cliOptions, const CliOutput &out)
    : session(cliSession), options(cliOptions), output(out)
{
}

int CliProperties::targetAddress(QByteArray &address) const
{
    if (!options.has(QStringLiteral("address"))) {
        address.clear();
        return CliSession::Ok;
    }
    return session.parseAddress(options.value(QStringLiteral("address")), address);
}

QJsonObject CliProperties::commandObject(int cmd) const
{
    return QJsonObject{{QStringLiteral("code"), commandCodeText(cmd)}, {QStringLiteral("name"), session.commandName(cmd)}};
}

int CliProperties::info()
{
    QByteArray address;
    if (targetAddress(address) != CliSession::Ok)
        return CliSession::Usage;
    FrameProtocol reply = session.localReply();
    if (!address.isEmpty()) {
        if (session.exchange(FrameProtocol::readRequest(Command::BasicProperties, address), reply) != CliSession::Ok)
            return CliSession::Refused;
        if (reply.kind() != FrameProtocol::KindNormalResponse) {
            output.error(abnormalResponseText(reply, session.serial()->commandName(reply.cmd)));
            return CliSession::Refused;
        }
    }
    const QMap<int, QByteArray> tags = basicPropertyMap(reply);
    const QByteArray block = tags.value(BasicTag::AddressBlock);
    const QByteArray type = tags.value(BasicTag::DeviceType);

    QJsonObject tagObject;
    for (auto it = tags.begin(); it != tags.end(); ++it)
        tagObject.insert(QString::number(it.key()), DeviceFormat::hex(it.value()));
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

int CliProperties::readValues(const QByteArray &address, const QList<int> &codes, QMap<int, QStringList> &values,
                              QMap<int, QString> &errors)
{
    PropertySequence sequence(session.serial(), session.frames(), &session.propertyModel());
    sequence.setTarget(session.target(address));
    sequence.setTimeout(session.timeout());
    if (session.isInterrupted())
        sequence.stop();
    QObject::connect(&session, &CliSession::interrupted, &sequence, &PropertySequence::stop);
    QObject::connect(&sequence, &PropertySequence::progress,
                     [this](int done, int total) { output.progress(tr("读取"), done, total); });
    QObject::connect(&sequence, &PropertySequence::exchangeFailed, [this](const QString &text) { output.error(text); });
    const int status = sequence.read(codes, values, errors);
    output.endProgress();
    return status == 0 ? CliSession::Ok : CliSession::Refused;
}

QStringList CliProperties::shownValues(int cmd, const QStringList &values) const
{
    const QList<PropertyModel::Field> fields = session.propertyModel().fields(cmd);
    QStringList shown;
    for (int i = 0; i < values.size(); ++i)
        shown << (i < fields.size() ? PropertyModel::toShownValue(fields.at(i), values.at(i)) : values.at(i));
    return shown;
}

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
    if (codes.isEmpty())
        codes = session.propertyModel().readableCommands();

    QMap<int, QStringList> values;
    QMap<int, QString> errors;
    const int status = readValues(address, codes, values, errors);
    for (int cmd : codes) {
        QJsonObject object = commandObject(cmd);
        if (values.contains(cmd))
            object.insert(QStringLiteral("values"), QJsonArray::fromStringList(shownValues(cmd, values.value(cmd))));
        else
            object.insert(QStringLiteral("error"), errors.value(cmd));
        output.print(object);
    }
    return status;
}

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
        if (fields.at(i).readOnly) {
            values << typed.at(i);
            continue;
        }
        if (PropertyModel::toScriptValue(fields.at(i), typed.at(i), value, errorText) != 0) {
            output.error(tr("命令%1：%2").arg(commandCodeText(cmd), errorText));
            const QString rules = PropertyModel::rulesText(fields.at(i));
            if (!rules.isEmpty())
                output.error(tr("%1：%2").arg(fields.at(i).name, QString(rules).replace(QLatin1Char('\n'), tr("；", "between the rules of one value on a line"))));
            return CliSession::Usage;
        }
        values << value;
    }
    return CliSession::Ok;
}

QString CliProperties::write(const QByteArray &address, int cmd, const QStringList &values)
{
    PropertySequence sequence(session.serial(), session.frames(), &session.propertyModel());
    sequence.setTarget(session.target(address));
    sequence.setTimeout(session.timeout());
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
        if (equals <= 0) {
            output.error(tr("应为 CMD=VALUE[,VALUE…]：%1").arg(assignment));
            return CliSession::Usage;
        }
        int cmd = 0;
        if (session.commandCode(assignment.left(equals), cmd) != CliSession::Ok)
            return CliSession::Usage;
        QStringList values;
        if (toScriptValues(cmd, assignment.mid(equals + 1).split(QLatin1Char(',')), values) != CliSession::Ok)
            return CliSession::Usage;
        writes.append({cmd, values});
    }
    if (session.login(address) != CliSession::Ok)
        return CliSession::Refused;

    int status = CliSession::Ok;
    for (const auto &entry : writes) {
        QJsonObject object = commandObject(entry.first);
        const QString failure = write(address, entry.first, entry.second);
        if (failure.isEmpty()) {
            object.insert(QStringLiteral("result"), QStringLiteral("written"));
            object.insert(QStringLiteral("values"), QJsonArray::fromStringList(shownValues(entry.first, entry.second)));
        } else {
            object.insert(QStringLiteral("result"), QStringLiteral("error"));
            object.insert(QStringLiteral("error"), failure);
            status = CliSession::Refused;
        }
        output.print(object);
    }
    return status;
}

int CliProperties::exportProfile()
{
    QByteArray address;
    if (targetAddress(address) != CliSession::Ok)
        return CliSession::Usage;
    if (options.positional.size() > 1) {
        output.error(tr("export 只接受一个文件"));
        return CliSession::Usage;
    }
    const QList<int> codes = session.propertyModel().readableCommands();
    QMap<int, QStringList> values;
    QMap<int, QString> errors;
    const int status = readValues(address, codes, values, errors);
    for (auto it = errors.begin(); it != errors.end(); ++it)
        output.error(it.value());

    QJsonObject valueObject;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (session.propertyModel().isWritable(it.key()))
            valueObject.insert(commandCodeText(it.key()), QJsonArray::fromStringList(shownValues(it.key(), it.value())));
    }
    const QJsonObject profile{{QStringLiteral("model"), session.model()}, {QStringLiteral("values"), valueObject}};
    const QByteArray text = QJsonDocument(profile).toJson(QJsonDocument::Indented);
    if (options.positional.isEmpty()) {
        output.printText(QString::fromUtf8(text));
        return status;
    }
    QSaveFile file(options.positional.first());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        output.error(tr("写%1失败：%2").arg(options.positional.first(), file.errorString()));
        return CliSession::Usage;
    }
    output.print(QJsonObject{{QStringLiteral("file"), options.positional.first()},
                             {QStringLiteral("model"), session.model()},
                             {QStringLiteral("commands"), valueObject.size()}});
    return status;
}

int CliProperties::importProfile()
{
    QByteArray address;
    if (targetAddress(address) != CliSession::Ok)
        return CliSession::Usage;
    if (options.positional.size() != 1) {
        output.error(tr("import 需要一个配置文件"));
        return CliSession::Usage;
    }
    QFile file(options.positional.first());
    if (!file.open(QIODevice::ReadOnly)) {
        output.error(tr("打开%1失败：%2").arg(file.fileName(), file.errorString()));
        return CliSession::Usage;
    }
    // A profile is a few kilobytes; one past the bound is refused as such rather than read
    // cut off, which would read as broken JSON.
    constexpr qint64 MaxProfileBytes = 16 * 1024 * 1024;
    const QByteArray text = file.read(MaxProfileBytes + 1);
    if (text.size() > MaxProfileBytes) {
        output.error(tr("%1过大：配置文件最多%2 MB").arg(file.fileName()).arg(MaxProfileBytes / (1024 * 1024)));
        return CliSession::Usage;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (!doc.isObject()) {
        output.error(tr("%1不是配置文件：%2").arg(file.fileName(), parseError.errorString()));
        return CliSession::Usage;
    }
    const QJsonObject profile = doc.object();
    if (profile.value(QStringLiteral("model")).toString() != session.model()) {
        output.error(tr("%1是%2型号的配置，模块是%3")
                         .arg(file.fileName(), profile.value(QStringLiteral("model")).toString(), session.model()));
        return CliSession::Usage;
    }
    // Every entry is checked before anything is written.
    if (!profile.value(QStringLiteral("values")).isObject()) {
        output.error(profile.contains(QStringLiteral("values"))
                         ? tr("%1：\"values\"应为对象（命令 → 值数组）").arg(file.fileName())
                         : tr("%1：缺少\"values\"（命令 → 值数组）").arg(file.fileName()));
        return CliSession::Usage;
    }
    const QJsonObject valueObject = profile.value(QStringLiteral("values")).toObject();
    QMap<int, QStringList> wanted;
    // The key each command was given by: "0x04" and "4" are one command, and which of the two
    // values was meant cannot be told.
    QMap<int, QString> keys;
    for (auto it = valueObject.begin(); it != valueObject.end(); ++it) {
        int cmd = 0;
        if (session.commandCode(it.key(), cmd) != CliSession::Ok)
            return CliSession::Usage;
        if (keys.contains(cmd)) {
            output.error(tr("%1：\"%2\"和\"%3\"是同一个命令，只能给一次")
                             .arg(file.fileName(), keys.value(cmd), it.key()));
            return CliSession::Usage;
        }
        keys.insert(cmd, it.key());
        if (!it.value().isArray()) {
            output.error(tr("%1：命令%2的值应为数组").arg(file.fileName(), it.key()));
            return CliSession::Usage;
        }
        QStringList typed;
        for (const QJsonValue &value : it.value().toArray())
            typed << value.toString();
        QStringList values;
        if (toScriptValues(cmd, typed, values) != CliSession::Ok)
            return CliSession::Usage;
        wanted.insert(cmd, values);
    }

    QMap<int, QStringList> current;
    QMap<int, QString> readErrors;
    QList<int> readable;
    for (int cmd : wanted.keys()) {
        if (session.propertyModel().readableCommands().contains(cmd))
            readable << cmd;
    }
    readValues(address, readable, current, readErrors);

    bool loggedIn = false;
    int status = CliSession::Ok;
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        QJsonObject object = commandObject(it.key());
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
        if (!failure.isEmpty()) {
            object.insert(QStringLiteral("error"), failure);
            status = CliSession::Refused;
        }
        output.print(object);
    }
    return status;
}
