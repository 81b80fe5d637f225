// airlink-frame: encodes and decodes module frames from the command line.
#include "ByteHelpers.h"
#include "FrameJson.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {
const char *const Usage =
    "usage: airlink-frame decode [--all] [HEX ...]\n"
    "       airlink-frame encode [JSON ...]\n"
    "Without arguments each non-empty line of standard input is one input.\n";

QStringList inputs(const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return arguments;
    QStringList lines;
    QTextStream in(stdin);
    in.setCodec("UTF-8");
    QString line;
    while (in.readLineInto(&line)) {
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

void printLine(QTextStream &stream, const QString &text)
{
    stream << text << '\n';
    stream.flush();
}

bool decodeOne(const QString &input, bool all, QTextStream &out, QTextStream &err)
{
    if (!FrameJson::isHexText(input)) {
        printLine(err, QStringLiteral("airlink-frame: not hex: \"%1\"").arg(input));
        return false;
    }
    QByteArray bytes = hexTextToBytes(input);
    do {
        const FrameProtocolParser parser(bytes);
        printLine(out, FrameJson::decodeLine(parser));
        bytes = parser.remaining();
    } while (all && !bytes.isEmpty());
    return true;
}

bool encodeOne(const QString &input, QTextStream &out, QTextStream &err)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(input.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        const QString reason = parseError.error != QJsonParseError::NoError
            ? parseError.errorString() : QStringLiteral("not a JSON object");
        printLine(err, QStringLiteral("airlink-frame: bad JSON \"%1\": %2").arg(input, reason));
        return false;
    }
    FrameProtocol frame;
    QString errorText;
    if (!FrameJson::frameFromJson(doc.object(), frame, errorText)) {
        printLine(err, QStringLiteral("airlink-frame: bad frame \"%1\": %2").arg(input, errorText));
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

    if (arguments.isEmpty()) {
        err << Usage;
        return 2;
    }
    if (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        out << Usage << "Exit status: 0 all inputs converted, 1 an input was not a frame or object, 2 usage.\n";
        return 0;
    }
    if (arguments.first() == QLatin1String("--version")) {
        out << "airlink-frame " << AIRLINK_VERSION << "\n";
        return 0;
    }
    const QString mode = arguments.takeFirst();
    bool all = false;
    if (mode == QLatin1String("decode") && !arguments.isEmpty() && arguments.first() == QLatin1String("--all")) {
        all = true;
        arguments.removeFirst();
    }
    if (mode != QLatin1String("decode") && mode != QLatin1String("encode")) {
        err << Usage;
        return 2;
    }

    bool allGood = true;
    for (const QString &input : inputs(arguments)) {
        const bool good = mode == QLatin1String("decode") ? decodeOne(input, all, out, err)
                                                          : encodeOne(input, out, err);
        allGood = allGood && good;
    }
    return allGood ? 0 : 1;
}
