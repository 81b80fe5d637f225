// airlink-frame: encodes and decodes module frames from the command line.
#include "ByteHelpers.h"
#include "FrameJson.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {
QString usage()
{
    return QCoreApplication::translate("airlink-frame",
        "用法：airlink-frame [--lang zh|en|auto] decode [--all] [HEX ...]\n"
        "      airlink-frame [--lang zh|en|auto] encode [JSON ...]\n"
        "没有参数时，标准输入的每个非空行是一个输入。\n"
        "decode 每帧输出一行 JSON（cmd 写成 \"0x..\"）；--all 接着解码剩下的字节。\n"
        "语言：--lang zh|en|auto，否则取环境变量 AIRLINK_LANG，否则取窗口程序的语言设置。\n");
}

QString exitText()
{
    return QCoreApplication::translate("airlink-frame", "退出码：0 全部输入都已转换；1 有输入不是一帧或不是帧对象；2 用法错误。\n");
}

// The language named by --lang (taken out of the arguments), else AIRLINK_LANG, else the
// window program's; empty with the wrong text when a choice is not one.
QString languageChoice(QStringList &arguments, QString &wrong)
{
    // --lang outranks the environment because the loop below overwrites this value. The last one
    // wins: "--lang zh --lang=en" leaves en.
    QString choice = qEnvironmentVariable("AIRLINK_LANG");
    for (int i = 0; i < arguments.size();) {
        const QString &argument = arguments.at(i);
        // A --lang with nothing after it does not match here and stays in the arguments, where
        // main takes it for a mode or an input.
        if (argument == QLatin1String("--lang") && i + 1 < arguments.size()) {
            choice = arguments.at(i + 1);
            // The value was copied out first, because argument refers into the list being
            // shortened. Both entries go and i stays, since the next argument has moved into this
            // position.
            arguments.erase(arguments.begin() + i, arguments.begin() + i + 2);
        } else if (argument.startsWith(QLatin1String("--lang="))) {
            // Seven characters are the length of "--lang=". With nothing after the sign the choice
            // becomes empty, which drops the AIRLINK_LANG value too and leads to the stored choice
            // below.
            choice = argument.mid(7);
            arguments.removeAt(i);
        } else {
            ++i;
        }
    }
    if (choice.isEmpty())
        return Translation::storedChoice();
    // The bad value is returned as well, so the caller has to look at wrong before it uses the
    // result.
    if (!Translation::isChoice(choice))
        wrong = choice;
    return choice;
}

// Standard input is read only when no arguments are left, and then to its end, so nothing is
// converted before the writer closes the pipe.
QStringList inputs(const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return arguments;
    QStringList lines;
    QTextStream in(stdin);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        // Trimming only serves the test for a blank line; the line itself is kept with its spaces.
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

void printLine(QTextStream &stream, const QString &text)
{
    stream << text << '\n';
    // Flushing per line lets a reader on a pipe see each result at once and keeps results and
    // errors in order when both streams go to one place.
    stream.flush();
}

// True only if each frame parsed without error. A frame with an error still gets its JSON line on
// out; text that is not hex gets a message on err and no output line.
bool decodeOne(const QString &input, bool all, QTextStream &out, QTextStream &err)
{
    if (!FrameJson::isHexText(input)) {
        printLine(err, QCoreApplication::translate("airlink-frame", "airlink-frame：不是十六进制：“%1”").arg(input));
        return false;
    }
    QByteArray bytes = hexTextToBytes(input);
    bool frames = true;
    // The body runs before the test, so the first parse always gives a line, even a failed one.
    // With all set, each round parses what the last one left; the loop ends only because
    // remaining() runs empty, so the parser must use up bytes on every round, errors included.
    do {
        const FrameProtocolParser parser(bytes);
        printLine(out, FrameJson::decodeLine(parser));
        // A bad checksum, a bad header or bytes cut short: the input was not (all) frames.
        frames = frames && parser.error() == FrameProtocolParser::NoError;
        bytes = parser.remaining();
    } while (all && !bytes.isEmpty());
    return frames;
}

bool encodeOne(const QString &input, QTextStream &out, QTextStream &err)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(input.toUtf8(), &parseError);
    // Two cases fail here: text that is not JSON, and JSON such as [1] that parses but is no
    // object. Only the first has a parser message, so the second gets its own reason.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        const QString reason = parseError.error != QJsonParseError::NoError
            ? parseError.errorString() : QCoreApplication::translate("airlink-frame", "不是 JSON 对象");
        // Both texts go into one arg() call, which fills the places in a single pass: a "%2"
        // inside the input stays as typed.
        printLine(err, QCoreApplication::translate("airlink-frame", "airlink-frame：JSON 不对“%1”：%2").arg(input, reason));
        return false;
    }
    FrameProtocol frame;
    QString errorText;
    if (!FrameJson::frameFromJson(doc.object(), frame, errorText)) {
        printLine(err, QCoreApplication::translate("airlink-frame", "airlink-frame：不是帧对象“%1”：%2").arg(input, errorText));
        return false;
    }
    printLine(out, bytesToHexText(frame.toByteArray()));
    return true;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
    QString wrongLanguage;
    // This comes before the mode is looked at because it takes the language options out: after
    // "--lang en decode" the first argument left is decode.
    const QString language = languageChoice(arguments, wrongLanguage);
    // With a wrong choice the stored language is installed, so that the complaint below can still
    // be worded.
    Translation::install(&app, wrongLanguage.isEmpty() ? language : Translation::storedChoice());
    if (!wrongLanguage.isEmpty()) {
        err << QCoreApplication::translate("airlink-frame", "airlink-frame：--lang 应为 zh、en 或 auto：%1\n").arg(wrongLanguage);
        return 2;
    }

    if (arguments.isEmpty()) {
        err << usage();
        return 2;
    }
    if (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        out << usage() << exitText();
        return 0;
    }
    if (arguments.first() == QLatin1String("--version")) {
        out << "airlink-frame " << AIRLINK_VERSION << "\n";
        return 0;
    }
    const QString mode = arguments.takeFirst();
    bool all = false;
    // --all counts only right after decode; anywhere else it stays in the list as an input.
    if (mode == QLatin1String("decode") && !arguments.isEmpty() && arguments.first() == QLatin1String("--all")) {
        all = true;
        arguments.removeFirst();
    }
    if (mode != QLatin1String("decode") && mode != QLatin1String("encode")) {
        err << usage();
        return 2;
    }

    bool allGood = true;
    for (const QString &input : inputs(arguments)) {
        const bool good = mode == QLatin1String("decode") ? decodeOne(input, all, out, err)
                                                          : encodeOne(input, out, err);
        // The input has already been converted at this point, so one failure sets the exit code to
        // 1 without stopping the inputs after it.
        allGood = allGood && good;
    }
    return allGood ? 0 : 1;
}
