/*
 * Turns the argument list into a session's settings, a command name, its options and its
 * positional arguments, and builds the help texts. languageChoice() goes over the same arguments
 * ahead of parse(), because messages and usage texts are translated at the moment they are made.
 * parse() works in two loops that share one index: the first takes session options until it meets
 * a command, the second sorts what follows by the tables for that command. Only then do
 * environment variables fill in what the command line left open. Failures come back as -1 with a
 * message in errorText.
 */
#include "CliOptions.h"

#include "Translation.h"
#include <QCoreApplication>
#include <QFile>

namespace {

// Options of each command that take a value; every other "--x" is a flag.
const QMap<QString, QStringList> &valueOptions()
{
    // The keys double as the list of known commands: isCommand() looks here, so a command without
    // such options still needs its entry with an empty list. Built on the first call and shared by
    // reference afterwards.
    static const QMap<QString, QStringList> options{
        {QStringLiteral("info"), {QStringLiteral("address")}},
        {QStringLiteral("search"), {QStringLiteral("seconds")}},
        {QStringLiteral("get"), {QStringLiteral("address")}},
        {QStringLiteral("set"), {QStringLiteral("address")}},
        {QStringLiteral("export"), {QStringLiteral("address")}},
        {QStringLiteral("import"), {QStringLiteral("address")}},
        {QStringLiteral("upgrade"), {QStringLiteral("address"), QStringLiteral("id"), QStringLiteral("save-addr"),
                                     QStringLiteral("retries")}},
        {QStringLiteral("linktest"), {QStringLiteral("address"), QStringLiteral("mode"), QStringLiteral("count"),
                                      QStringLiteral("interval"), QStringLiteral("timeout"), QStringLiteral("data")}},
        {QStringLiteral("scan"), {QStringLiteral("channels"), QStringLiteral("time")}},
        {QStringLiteral("send"), {}},
        {QStringLiteral("monitor"), {QStringLiteral("seconds")}},
        {QStringLiteral("ports"), {}},
        {QStringLiteral("help"), {}},
    };
    return options;
}

const QMap<QString, QStringList> &flagOptions()
{
    static const QMap<QString, QStringList> options{
        {QStringLiteral("upgrade"), {QStringLiteral("later")}},
    };
    return options;
}

// Options before the command that take a value, besides --lang.
const QStringList &sessionValueOptions()
{
    // Must name the same options as the takeValue() chain in parse(). If "password" were missing
    // here, languageChoice() would read the second word of "--password --lang" as a language
    // option instead of as the password.
    static const QStringList options{QStringLiteral("port"), QStringLiteral("ports-from"), QStringLiteral("jobs"),
                                     QStringLiteral("baud"), QStringLiteral("timeout"), QStringLiteral("password"),
                                     QStringLiteral("password-file"), QStringLiteral("lang")};
    return options;
}

// "--x" of an option that takes its value from the next argument.
bool takesNextValue(const QString &argument)
{
    // An argument like "--baud=9600" carries its value inside itself, so the one after it must not
    // be skipped.
    if (!argument.startsWith(QLatin1String("--")) || argument.contains(QLatin1Char('=')))
        return false;
    const QString name = argument.mid(2);
    if (sessionValueOptions().contains(name))
        return true;
    for (const QStringList &options : valueOptions()) {
        if (options.contains(name))
            return true;
    }
    return false;
}

// 0 when choice is a language choice; -1 with errorText naming where it came from.
int checkLanguage(const QString &source, const QString &choice, QString &errorText)
{
    if (Translation::isChoice(choice))
        return 0;
    errorText = CliOptions::tr("%1 应为 zh、en 或 auto：%2").arg(source, choice);
    return -1;
}

// The commands as the usage lists them.
struct CommandSummary {
    const char *name;
    // The source text, kept untranslated: usage() passes it through tr() when it is called, so the
    // table does not depend on the language installed at start-up.
    const char *text;
};
// A new command needs an entry here for the list in usage(), one in valueOptions() to be
// recognised and one in commandUsage() for its own help; nothing ties the three together.
const CommandSummary commandSummaries[] = {
    {"info", QT_TRANSLATE_NOOP("CliOptions", "读本地或远程模块的基本属性")},
    {"search", QT_TRANSLATE_NOOP("CliOptions", "搜索远程模块")},
    {"get", QT_TRANSLATE_NOOP("CliOptions", "读属性")},
    {"set", QT_TRANSLATE_NOOP("CliOptions", "写属性")},
    {"export", QT_TRANSLATE_NOOP("CliOptions", "导出模块设置为配置文件")},
    {"import", QT_TRANSLATE_NOOP("CliOptions", "从配置文件写入模块设置")},
    {"upgrade", QT_TRANSLATE_NOOP("CliOptions", "固件升级")},
    {"linktest", QT_TRANSLATE_NOOP("CliOptions", "链路测试")},
    {"scan", QT_TRANSLATE_NOOP("CliOptions", "信道扫描")},
    {"send", QT_TRANSLATE_NOOP("CliOptions", "发送一帧")},
    {"monitor", QT_TRANSLATE_NOOP("CliOptions", "显示收到的帧")},
    {"ports", QT_TRANSLATE_NOOP("CliOptions", "列出串口（路径、描述、USB 标识、by-id 链接、是否被占用）")},
};

}

bool CliOptions::isCommand(const QString &name)
{
    return valueOptions().contains(name);
}

// Skips values by the same rules as parse() but reports nothing: with several --lang the last one
// wins, and it looks past the command because session options may stand there too. AIRLINK_LANG
// counts only when no --lang was met, which is why named is kept apart from choice.
QString CliOptions::languageChoice(const QStringList &arguments)
{
    QString choice;
    bool named = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--lang")) {
            named = true;
            // value() gives an empty string when --lang is the last argument, where at() would be
            // out of range; parse() reports the missing value later.
            choice = arguments.value(++i);
        } else if (argument.startsWith(QLatin1String("--lang="))) {
            named = true;
            choice = argument.mid(7);
        } else if (takesNextValue(argument)) {
            ++i;   // a value, even one that reads "--lang"
        }
    }
    return named ? choice : qEnvironmentVariable("AIRLINK_LANG");
}

// Expects a freshly made object and an empty errorText: the first loop runs only while command is
// empty, and sessionOption() takes a non-empty errorText for a failure. On -1 the fields may
// already be partly filled, so they should not be used.
int CliOptions::parse(const QStringList &arguments, QString &errorText)
{
    int i = 1;
    // Accepts "--name=value" and "--name value"; the second form moves i onto the value, and the
    // loop's own increment then steps past it. False means either another option or a missing
    // value, and only the latter sets errorText. "port" does not catch "--ports-from=x", since the
    // whole name must match up to the "=" or the end.
    auto takeValue = [&](const QString &argument, const QString &name, QString &result) -> bool {
        const QString prefix = QStringLiteral("--") + name;
        if (argument.startsWith(prefix + QLatin1Char('='))) {
            result = argument.mid(prefix.size() + 1);
            return true;
        }
        if (argument == prefix) {
            if (i + 1 >= arguments.size()) {
                errorText = tr("%1 需要一个值").arg(prefix);
                return false;
            }
            result = arguments.at(++i);
            return true;
        }
        return false;
    };

    bool languageNamed = false;
    // An option of the session, before or after the command: 1 taken, 0 not one, -1 wrong.
    auto sessionOption = [&](const QString &argument) -> int {
        QString text;
        if (takeValue(argument, QStringLiteral("port"), text)) {
            port = text;
            portGiven = true;
            ports << text;
        } else if (takeValue(argument, QStringLiteral("ports-from"), text)) {
            portsFrom = text;
        } else if (takeValue(argument, QStringLiteral("jobs"), text)) {
            bool ok = false;
            jobs = text.toInt(&ok);
            if (!ok || jobs <= 0) {
                errorText = QCoreApplication::translate("CliOptions", "--jobs 需要正整数：%1").arg(text);
                return -1;
            }
        } else if (takeValue(argument, QStringLiteral("baud"), text)) {
            bool ok = false;
            baud = text.toInt(&ok);
            if (!ok || baud <= 0) {
                errorText = tr("--baud 需要正整数：%1").arg(text);
                return -1;
            }
        } else if (takeValue(argument, QStringLiteral("timeout"), text)) {
            bool ok = false;
            timeout = text.toInt(&ok);
            if (!ok || timeout <= 0) {
                errorText = tr("--timeout 需要正整数（毫秒）：%1").arg(text);
                return -1;
            }
        } else if (takeValue(argument, QStringLiteral("password-file"), text)) {
            // Both password options write the same field, so whichever comes last on the line
            // wins.
            if (readPasswordFile(text, errorText) != 0)
                return -1;
        } else if (takeValue(argument, QStringLiteral("password"), text)) {
            password = text;
            hasPassword = true;
        } else if (takeValue(argument, QStringLiteral("lang"), text)) {
            // Read ahead and installed already (languageChoice); here it is only checked.
            languageNamed = true;
            if (checkLanguage(QStringLiteral("--lang"), text, errorText) != 0)
                return -1;
        } else if (argument == QLatin1String("--quiet") || argument == QLatin1String("-q")) {
            quiet = true;
        } else if (argument == QLatin1String("--json")) {
            // JSON is the only output form.
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-V")) {
            version = true;
        } else {
            // A final "--port" without a value ends up here: takeValue() set errorText and
            // returned false, and no other branch matches. The message is what turns "not a
            // session option" into a failure.
            return errorText.isEmpty() ? 0 : -1;
        }
        return errorText.isEmpty() ? 1 : -1;
    };

    // The increment still runs after command is set, so i then points at the first argument behind
    // the command, where the second loop starts.
    for (; i < arguments.size() && command.isEmpty(); ++i) {
        const QString argument = arguments.at(i);
        const int taken = sessionOption(argument);
        if (taken < 0)
            return -1;
        if (taken > 0)
            continue;
        if (argument.startsWith(QLatin1String("-"))) {
            errorText = tr("未知选项：%1").arg(argument);
            return -1;
        }
        if (!isCommand(argument)) {
            errorText = tr("未知命令：%1").arg(argument);
            return -1;
        }
        command = argument;
    }

    const QStringList withValue = valueOptions().value(command);
    const QStringList asFlag = flagOptions().value(command);
    for (; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        // "--retries=3" gives "retries". A plain word loses two characters here as well, which
        // does not matter, as the test for "--" below sends it to positional whole.
        const QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
        // The session's options may follow the command too, as shell tools allow; a command's
        // own option of the same name (linktest --timeout) stays the command's.
        if (!withValue.contains(name) && !asFlag.contains(name)) {
            const int taken = sessionOption(argument);
            if (taken < 0)
                return -1;
            if (taken > 0)
                continue;
        }
        if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("--")) {
            positional << argument;
            continue;
        }
        if (asFlag.contains(name)) {
            flags << name;
            continue;
        }
        if (!withValue.contains(name)) {
            errorText = tr("%1 没有选项 %2").arg(command, argument);
            return -1;
        }
        QString text;
        if (!takeValue(argument, name, text))
            return -1;
        // A repeated option replaces the earlier value.
        values.insert(name, text);
    }
    // "help COMMAND" is "COMMAND --help".
    if (command == QLatin1String("help")) {
        help = true;
        // Cleared so that plain "help" ends with no command and help set, which the check for a
        // missing command lets through. "help get" leaves command as "get" with help set.
        command.clear();
        if (!positional.isEmpty()) {
            if (!isCommand(positional.first()) || positional.first() == QLatin1String("help")) {
                errorText = tr("未知命令：%1").arg(positional.first());
                return -1;
            }
            command = positional.takeFirst();
        }
    }
    // This port sets neither portGiven nor ports, so manyPorts() does not count it and a caller
    // can still tell it from one named by --port.
    if (!portGiven)
        port = qEnvironmentVariable("AIRLINK_PORT");
    // An empty variable counts as not set; a password from the command line or a file goes first.
    if (!hasPassword && !qEnvironmentVariableIsEmpty("AIRLINK_PASSWORD")) {
        password = qEnvironmentVariable("AIRLINK_PASSWORD");
        hasPassword = true;
    }
    // A bad AIRLINK_LANG is reported only when no --lang overrides it.
    const QString environmentLanguage = qEnvironmentVariable("AIRLINK_LANG");
    if (!languageNamed && !environmentLanguage.isEmpty()
        && checkLanguage(QStringLiteral("AIRLINK_LANG"), environmentLanguage, errorText) != 0)
        return -1;
    if (command.isEmpty() && !help && !version) {
        errorText = tr("缺少命令");
        return -1;
    }
    return 0;
}

// password and hasPassword change only when the file could be opened. Line ends are cut off but
// other blanks stay: "abc \r\n" loses "\n", then "\r", and leaves "abc ". The bytes are read as
// UTF-8.
int CliOptions::readPasswordFile(const QString &path, QString &errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = tr("--password-file：打开%1失败：%2").arg(path, file.errorString());
        return -1;
    }
    // The first line; its line end is not part of the password.
    QByteArray line = file.readLine(MaxPasswordFileBytes);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    password = QString::fromUtf8(line);
    hasPassword = true;
    return 0;
}

// An option left out yields fallback, which is not checked against min and max. Base 0 lets the
// prefix choose the notation: "16" and "0x10" both give 16, and "010" gives 8. On -1 result has
// already been overwritten (with 0 for text that is no number), so callers must check the return
// value first.
int CliOptions::intValue(const QString &name, int fallback, int min, int max, int &result, QString &errorText) const
{
    if (!values.contains(name)) {
        result = fallback;
        return 0;
    }
    bool ok = false;
    result = values.value(name).toInt(&ok, 0);
    if (!ok || result < min || result > max) {
        errorText = tr("--%1 需要 %2~%3 的整数：%4").arg(name).arg(min).arg(max).arg(values.value(name));
        return -1;
    }
    return 0;
}

bool CliOptions::isGlob(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('['));
}

// One plain path is an ordinary run. A glob counts as many even if it would match a single device,
// since only the text is looked at here.
bool CliOptions::manyPorts() const
{
    return ports.size() > 1 || !portsFrom.isEmpty() || (ports.size() == 1 && isGlob(ports.first()));
}

QString CliOptions::manyPortsUsage()
{
    return QCoreApplication::translate("CliOptions",
        "多个端口：--port 可重复，也可用通配符（--port '/dev/serial/by-id/usb-*'），或 --ports-from FILE（每行一个端口）；\n"
        "info、get、set、export DIR、import、upgrade、linktest 在所有端口上同时运行，--jobs N 限制同时运行的端口数。\n"
        "每个结果一行 JSON，带 \"port\"；每个端口结束时一行 {\"port\",\"done\",\"status\"}，最后一行汇总。\n"
        "全部端口成功时退出码为 0，否则为 1。\n");
}

QString CliOptions::usage()
{
    QString commands;
    // The negative width pads names on the right to ten columns, so "get" gets seven spaces; a
    // name of ten letters or more would touch its text.
    for (const CommandSummary &summary : commandSummaries)
        commands += QStringLiteral("  %1%2\n").arg(QLatin1String(summary.name), -10).arg(tr(summary.text));
    return tr("用法：airlink-cli [--port PATH] [--baud N] [--timeout MS] [--password TEXT | --password-file FILE] "
              "[--lang zh|en|auto] [--quiet] 命令 …\n"
              "      airlink-cli help [命令] | --help | --version\n")
        + tr("这些选项也可以写在命令之后。\n")
        + tr("密码：--password TEXT（会出现在 ps 和命令历史里），--password-file FILE（文件的第一行），"
             "否则取环境变量 AIRLINK_PASSWORD，否则在终端上提示输入（不回显）。密码不会出现在输出里。\n")
        + tr("端口：--port PATH，否则取环境变量 AIRLINK_PORT，否则取 ~/.config/airlinkpanel/settings.ini\n"
             "（窗口程序上次连接的端口）。都没有时不打开任何端口；airlink-cli ports 列出系统的串口。\n")
        + tr("语言：--lang zh|en|auto，否则取环境变量 AIRLINK_LANG，否则取窗口程序的语言设置，否则随系统语言。\n")
        + tr("命令：\n") + commands
        + tr("每个命令的用法：airlink-cli help 命令（或 airlink-cli 命令 --help）\n")
        + tr("输出：标准输出每行一个 JSON 对象；消息写到标准错误。\n")
        + tr("除 name、text、error 外，输出的每个字段在各种界面语言下都相同；命令码写成 \"0x..\"。\n")
        + tr("退出码：0 成功；1 模块拒绝、没有应答或端口打不开；2 用法或输入错误（包括没有指定端口）。\n")
        + tr("环境变量：AIRLINK_PORT 默认端口；AIRLINK_LANG 语言；AIRLINK_PASSWORD 密码；AIRLINKPANEL_CONFIGURE 型号数据目录。\n")
        + manyPortsUsage();
}

// The static map is built once, so it holds the descriptions as source text and they are
// translated on return; the synopsis is the same in each language.
QString CliOptions::commandUsage(const QString &command)
{
    // The synopsis, then what the command does.
    static const QMap<QString, QPair<QString, const char *>> texts{
        {QStringLiteral("info"),
         {QStringLiteral("airlink-cli info [--address SHORT]"),
          QT_TRANSLATE_NOOP("CliOptions", "读基本属性（0x0f），输出一个 JSON 对象。SHORT 为远程模块短地址（十六进制，如 12 34）。")}},
        {QStringLiteral("search"),
         {QStringLiteral("airlink-cli search [--seconds N]"),
          QT_TRANSLATE_NOOP("CliOptions", "搜索远程模块 N 秒（默认 5，至少 5），每找到一个输出一个 JSON 对象。")}},
        {QStringLiteral("get"),
         {QStringLiteral("airlink-cli get [--address SHORT] [CMD…]"),
          QT_TRANSLATE_NOOP("CliOptions", "读属性；不给 CMD 时读全部可读属性。CMD 为命令码（如 0x20）或命令名。")}},
        {QStringLiteral("set"),
         {QStringLiteral("airlink-cli set [--address SHORT] CMD=VALUE[,VALUE…]…"),
          QT_TRANSLATE_NOOP("CliOptions", "按属性表的规则检查后写入。值是编辑器显示的文字（任一语言）或它开头的数字：0x20=15 是 15 信道，"
                                          "0x21=8 是 8 dBm；第几项只用 #N（从 0 数起）。需要登陆的型号用 --password-file、"
                                          "AIRLINK_PASSWORD 或 --password。")}},
        {QStringLiteral("export"),
         {QStringLiteral("airlink-cli export [--address SHORT] [FILE|-]"),
          QT_TRANSLATE_NOOP("CliOptions", "把模块设置导出为配置文件（JSON，值与界面语言无关）；FILE 为 - 或不给时写到标准输出。")}},
        {QStringLiteral("import"),
         {QStringLiteral("airlink-cli import [--address SHORT] FILE|-"),
          QT_TRANSLATE_NOOP("CliOptions", "只写入与模块不同的设置；FILE 为 - 时读标准输入；拒绝其他型号的配置文件和重复的命令。")}},
        {QStringLiteral("upgrade"),
         {QStringLiteral("airlink-cli upgrade FILE [--address SHORT] [--id ID] [--save-addr HEX] [--later] [--retries N]"),
          QT_TRANSLATE_NOOP("CliOptions", "固件升级，从模块要求的块继续；Ctrl-C 发送结束命令（3）后退出。")}},
        {QStringLiteral("linktest"),
         {QStringLiteral("airlink-cli linktest --address SHORT [--mode rssi|echo] [--count N] [--interval MS] [--timeout MS] "
                         "[--data HEX]"),
          QT_TRANSLATE_NOOP("CliOptions", "每帧输出一个 JSON 对象（是否被确认 acknowledged、模块报告的信号强度 rssi），最后输出统计。")}},
        {QStringLiteral("scan"),
         {QStringLiteral("airlink-cli scan [--channels LIST] [--time MS]"),
          QT_TRANSLATE_NOOP("CliOptions", "信道扫描；LIST 如 11,15,20-26（默认全部）；MS 为每个信道的扫描时间（默认 506，与窗口程序相同）；每个网络输出一个 JSON 对象。")}},
        {QStringLiteral("send"),
         {QStringLiteral("airlink-cli send HEX"), QT_TRANSLATE_NOOP("CliOptions", "发送一帧（缺校验和时补上），输出收到的帧。")}},
        {QStringLiteral("monitor"),
         {QStringLiteral("airlink-cli monitor [--seconds N]"), QT_TRANSLATE_NOOP("CliOptions", "输出收到的帧，直到 N 秒或 Ctrl-C。")}},
        {QStringLiteral("ports"),
         {QStringLiteral("airlink-cli ports"),
          QT_TRANSLATE_NOOP("CliOptions", "每个串口输出一个 JSON 对象：path、name、description、manufacturer、vendorId、productId、"
                                          "serialNumber、byId（/dev/serial/by-id 链接）、busy（被其他程序占用）。用 --port 给出的路径也列出。")}},
    };
    // An empty command comes here too, as parse() leaves it for plain "help", and gets the general
    // usage.
    if (!texts.contains(command))
        return usage();
    const QPair<QString, const char *> &text = texts.value(command);
    return QStringLiteral("%1\n  %2\n").arg(text.first, tr(text.second));
}
