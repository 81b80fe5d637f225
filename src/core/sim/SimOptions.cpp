/*
 * Turns the command line into checked settings and supplies the help text, the model names and the
 * language choice. parse() walks the arguments once from left to right, converts each value,
 * checks its range and stores it in the matching field. It stops at the first mistake, so after a
 * failure the fields set by earlier arguments keep their new values. languageChoice() makes its
 * own pass and touches no fields, so it can run before parse() and decide the language of
 * parse()'s messages.
 */
#include "SimOptions.h"

#include <QCoreApplication>

namespace {

// Both limits are inclusive. Text that is no number, or a number too large for int, clears ok and
// counts as out of range. On failure *out keeps its old value, so a field keeps its default.
bool takeInt(const QString &text, int min, int max, int *out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max)
        return false;
    *out = value;
    return true;
}

// Same contract as takeInt(), with both 0 and 1 allowed.
bool takeProbability(const QString &text, double *out)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value >= 0.0 && value <= 1.0))
        return false;
    *out = value;
    return true;
}

}

// parse() compares --model with these names exactly, including case, so "hr17" is refused. The
// same list is joined into the error message.
QStringList SimOptions::modelNames()
{
    return {QStringLiteral("HR17"), QStringLiteral("TQV30S"), QStringLiteral("TQV300"),
            QStringLiteral("TQV301"), QStringLiteral("TQV700"), QStringLiteral("TQV701")};
}

// The whole text is one translation key: changing a character here makes existing translations
// miss, and the Chinese source is shown instead. The limits written in it repeat MaxRemotes,
// MaxChunkSize, MaxNetworks and the defaults in the header, so both places have to change
// together.
QString SimOptions::usage()
{
    return QCoreApplication::translate("SimOptions",
        "用法：airlink-sim [选项]\n"
        "在串口线上模拟一个无线模块（以及通过它能到达的远程模块）。\n"
        "  --model NAME            HR17、TQV30S、TQV300、TQV301、TQV700 或 TQV701（默认 HR17）\n"
        "  --remotes N             远程模块数，0..1000（默认 3）\n"
        "  --link PATH             线路能应答后，建立指向它的符号链接 PATH\n"
        "  --port DEVICE           接到已有的串口设备上，而不是新建伪终端\n"
        "  --data DIR              各型号数据文件的目录（默认：程序旁边的 simdata）\n"
        "  --baud RATE             每个应答按 RATE 的线路时间延迟（每字节 10 位）\n"
        "  --latency MS            每个应答前再延迟 MS 毫秒\n"
        "  --drop P                以概率 P（0..1）丢弃每个发出的帧\n"
        "  --corrupt P             以概率 P（0..1）损坏每个发出的帧\n"
        "  --seed N                随机故障和信号值的种子\n"
        "  --disconnect-after N    应答 N 帧后关闭线路\n"
        "  --report-replies        每个正常应答都作为该命令的主动上报发送\n"
        "  --frame-pattern         0x0F 的应答带有一整帧的字节，并分成小段到达\n"
        "  --password TEXT         每个模块的初始登陆密码（TQV30S 系列）\n"
        "  --chunk-size N          固件升级的块大小，1..4096（默认 128）\n"
        "  --firmware-out FILE     把每个完成的固件映像写到 FILE\n"
        "  --networks N            信道扫描能听到的邻近网络数，0..1000（默认 4）\n"
        "  --lang zh|en|auto       帮助和消息的语言（否则取环境变量 AIRLINK_LANG，否则取窗口程序的语言设置）\n"
        "运行到收到 SIGTERM 或 SIGINT 为止。在标准输出上打印设备路径。\n");
}

QString SimOptions::languageChoice(const QStringList &arguments)
{
    // The environment supplies the starting value; an option found below replaces it, and a later
    // option replaces an earlier one.
    QString choice = qEnvironmentVariable("AIRLINK_LANG");
    for (int i = 1; i < arguments.size(); ++i) {
        // A trailing --lang without a value is passed over here; parse() is what reports it. The
        // ++i keeps the value from being examined as an option itself.
        if (arguments.at(i) == QLatin1String("--lang") && i + 1 < arguments.size())
            choice = arguments.at(++i);
        else if (arguments.at(i).startsWith(QLatin1String("--lang=")))
            choice = arguments.at(i).mid(7);
    }
    return choice;
}

// error must point to a string, since it is written without a check; helpRequested may be null.
bool SimOptions::parse(const QStringList &arguments, QString *error, bool *helpRequested)
{
    if (helpRequested)
        *helpRequested = false;
    for (int i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        QString value;
        bool hasValue = false;
        // Splits at the first '=' only, so a value may contain more of them. "--baud=9600" has eq
        // = 6 and gives the name "--baud" and the value "9600"; "--link=" gives an empty value
        // that still counts as given.
        const int eq = name.indexOf(QLatin1Char('='));
        if (name.startsWith(QLatin1String("--")) && eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            hasValue = true;
        }
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            if (helpRequested)
                *helpRequested = true;
            // Help ends parsing with success at once: arguments after it are not checked, and the
            // check of --link against --port is skipped. A caller has to look at helpRequested
            // before using the options.
            return true;
        }
        // Switches without a value.
        if (name == QLatin1String("--report-replies") && !hasValue) {
            // A switch written with a value, such as "--report-replies=1", does not match here. It
            // is missing from the list below too, so it ends as an unknown option.
            reportReplies = true;
            continue;
        }
        if (name == QLatin1String("--frame-pattern") && !hasValue) {
            framePattern = true;
            continue;
        }
        // Each name here needs a branch in the chain below. A name without one would be accepted
        // and its value silently lost, while a branch whose name is missing here would never be
        // reached.
        static const QStringList known = {
            QStringLiteral("--model"), QStringLiteral("--remotes"), QStringLiteral("--link"),
            QStringLiteral("--port"), QStringLiteral("--data"), QStringLiteral("--baud"),
            QStringLiteral("--latency"), QStringLiteral("--drop"), QStringLiteral("--corrupt"),
            QStringLiteral("--seed"), QStringLiteral("--disconnect-after"),
            QStringLiteral("--password"), QStringLiteral("--chunk-size"),
            QStringLiteral("--firmware-out"), QStringLiteral("--networks"), QStringLiteral("--lang")};
        if (!known.contains(name)) {
            *error = QCoreApplication::translate("SimOptions", "未知选项“%1”").arg(arguments.at(i));
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                *error = QCoreApplication::translate("SimOptions", "选项%1需要一个值").arg(name);
                return false;
            }
            // The next argument is taken whatever it looks like, so "--link --port" makes "--port"
            // the link path. The ++i keeps the loop from reading it again as an option.
            value = arguments.at(++i);
        }
        // Always returns false so that a branch can report and leave in one statement. The three
        // texts go into one arg() call, which fills all places in a single pass; chained calls
        // would also replace a "%1" typed by the user inside the value.
        const auto bad = [&](const QString &what) {
            *error = QCoreApplication::translate("SimOptions", "%2的值“%1”不对：%3").arg(value, name, what);
            return false;
        };
        if (name == QLatin1String("--lang")) {
            // Read ahead by languageChoice(); checked by the program, which knows the choices.
            language = value;
        } else if (name == QLatin1String("--model")) {
            if (!modelNames().contains(value))
                return bad(QCoreApplication::translate("SimOptions", "应为其中之一：") + modelNames().join(QLatin1String(", ")));
            model = value;
        } else if (name == QLatin1String("--remotes")) {
            if (!takeInt(value, 0, MaxRemotes, &remotes))
                return bad(QCoreApplication::translate("SimOptions", "应为0..%1").arg(MaxRemotes));
        } else if (name == QLatin1String("--link")) {
            // Empty paths are refused because an empty link or port means "not given" in the check
            // after the loop.
            if (value.isEmpty())
                return bad(QCoreApplication::translate("SimOptions", "应为一个路径"));
            link = value;
        } else if (name == QLatin1String("--port")) {
            if (value.isEmpty())
                return bad(QCoreApplication::translate("SimOptions", "应为一个设备路径"));
            port = value;
        } else if (name == QLatin1String("--data")) {
            // Not checked: an empty value is the same as leaving the option out.
            dataDir = value;
        } else if (name == QLatin1String("--baud")) {
            // Starts at 1 because 0 is the field's own mark for "no delay", reached only by
            // leaving the option out. --disconnect-after does the same with its "never".
            if (!takeInt(value, 1, 100000000, &baud))
                return bad(QCoreApplication::translate("SimOptions", "应为正数"));
        } else if (name == QLatin1String("--latency")) {
            if (!takeInt(value, 0, 600000, &latencyMs))
                return bad(QCoreApplication::translate("SimOptions", "应为0..600000"));
        } else if (name == QLatin1String("--drop")) {
            if (!takeProbability(value, &drop))
                return bad(QCoreApplication::translate("SimOptions", "应为0..1的概率"));
        } else if (name == QLatin1String("--corrupt")) {
            if (!takeProbability(value, &corrupt))
                return bad(QCoreApplication::translate("SimOptions", "应为0..1的概率"));
        } else if (name == QLatin1String("--seed")) {
            bool ok = false;
            // toUInt() refuses negative numbers and those above 4294967295. seedGiven is set only
            // after success and tells an explicit "--seed 0" from the default, which is also 0.
            seed = value.toUInt(&ok);
            if (!ok)
                return bad(QCoreApplication::translate("SimOptions", "应为非负整数"));
            seedGiven = true;
        } else if (name == QLatin1String("--disconnect-after")) {
            if (!takeInt(value, 1, 1000000000, &disconnectAfter))
                return bad(QCoreApplication::translate("SimOptions", "应为正数"));
        } else if (name == QLatin1String("--password")) {
            password = value;
        } else if (name == QLatin1String("--chunk-size")) {
            if (!takeInt(value, 1, MaxChunkSize, &chunkSize))
                return bad(QCoreApplication::translate("SimOptions", "应为1..%1").arg(MaxChunkSize));
        } else if (name == QLatin1String("--firmware-out")) {
            if (value.isEmpty())
                return bad(QCoreApplication::translate("SimOptions", "应为一个文件路径"));
            firmwareOut = value;
        } else if (name == QLatin1String("--networks")) {
            if (!takeInt(value, 0, MaxNetworks, &networks))
                return bad(QCoreApplication::translate("SimOptions", "应为0..%1").arg(MaxNetworks));
        }
    }
    // Tested after the loop because the two options may come in either order.
    if (!link.isEmpty() && !port.isEmpty()) {
        *error = QCoreApplication::translate("SimOptions", "--link 和 --port 不能同时使用");
        return false;
    }
    return true;
}
