#include "SimOptions.h"

namespace {

bool takeInt(const QString &text, int min, int max, int *out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < min || value > max)
        return false;
    *out = value;
    return true;
}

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

QStringList SimOptions::modelNames()
{
    return {QStringLiteral("HR17"), QStringLiteral("TQV30S"), QStringLiteral("TQV300"),
            QStringLiteral("TQV301"), QStringLiteral("TQV700"), QStringLiteral("TQV701")};
}

QString SimOptions::usage()
{
    return QStringLiteral(
        "usage: airlink-sim [options]\n"
        "Simulates a radio module (and remote modules reachable through it) on a serial line.\n"
        "  --model NAME            HR17, TQV30S, TQV300, TQV301, TQV700 or TQV701 (default HR17)\n"
        "  --remotes N             remote modules, 0..1000 (default 3)\n"
        "  --link PATH             make PATH a symbolic link to the line once it answers\n"
        "  --port DEVICE           attach to an existing serial device instead of a new pty\n"
        "  --data DIR              folder of the per-model data files (default: simdata beside the program)\n"
        "  --baud RATE             delay every reply by the line time at RATE (10 bits per byte)\n"
        "  --latency MS            extra delay before every reply\n"
        "  --drop P                drop each outgoing frame with probability P (0..1)\n"
        "  --corrupt P             damage each outgoing frame with probability P (0..1)\n"
        "  --seed N                seed of the random faults and signal values\n"
        "  --disconnect-after N    close the line after answering N frames\n"
        "  --report-replies        send every normal reply as an active report of its command\n"
        "  --frame-pattern         0x0F replies carry the bytes of a whole frame and arrive in pieces\n"
        "  --password TEXT         starting login password of every module (TQV30S family)\n"
        "  --chunk-size N          firmware upgrade chunk size, 1..4096 (default 128)\n"
        "  --firmware-out FILE     write each completed firmware image to FILE\n"
        "  --networks N            neighbour networks a channel scan hears, 0..1000 (default 4)\n"
        "Runs until SIGTERM or SIGINT. Prints the device path on standard output.\n");
}

bool SimOptions::parse(const QStringList &arguments, QString *error, bool *helpRequested)
{
    if (helpRequested)
        *helpRequested = false;
    for (int i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        QString value;
        bool hasValue = false;
        const int eq = name.indexOf(QLatin1Char('='));
        if (name.startsWith(QLatin1String("--")) && eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            hasValue = true;
        }
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            if (helpRequested)
                *helpRequested = true;
            return true;
        }
        // Switches without a value.
        if (name == QLatin1String("--report-replies") && !hasValue) {
            reportReplies = true;
            continue;
        }
        if (name == QLatin1String("--frame-pattern") && !hasValue) {
            framePattern = true;
            continue;
        }
        static const QStringList known = {
            QStringLiteral("--model"), QStringLiteral("--remotes"), QStringLiteral("--link"),
            QStringLiteral("--port"), QStringLiteral("--data"), QStringLiteral("--baud"),
            QStringLiteral("--latency"), QStringLiteral("--drop"), QStringLiteral("--corrupt"),
            QStringLiteral("--seed"), QStringLiteral("--disconnect-after"),
            QStringLiteral("--password"), QStringLiteral("--chunk-size"),
            QStringLiteral("--firmware-out"), QStringLiteral("--networks")};
        if (!known.contains(name)) {
            *error = QStringLiteral("unknown option \"%1\"").arg(arguments.at(i));
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("option %1 needs a value").arg(name);
                return false;
            }
            value = arguments.at(++i);
        }
        const auto bad = [&](const QString &what) {
            *error = QStringLiteral("invalid value \"%1\" for %2: %3").arg(value, name, what);
            return false;
        };
        if (name == QLatin1String("--model")) {
            if (!modelNames().contains(value))
                return bad(QStringLiteral("expected one of ") + modelNames().join(QLatin1String(", ")));
            model = value;
        } else if (name == QLatin1String("--remotes")) {
            if (!takeInt(value, 0, MaxRemotes, &remotes))
                return bad(QStringLiteral("expected 0..%1").arg(MaxRemotes));
        } else if (name == QLatin1String("--link")) {
            if (value.isEmpty())
                return bad(QStringLiteral("expected a path"));
            link = value;
        } else if (name == QLatin1String("--port")) {
            if (value.isEmpty())
                return bad(QStringLiteral("expected a device path"));
            port = value;
        } else if (name == QLatin1String("--data")) {
            dataDir = value;
        } else if (name == QLatin1String("--baud")) {
            if (!takeInt(value, 1, 100000000, &baud))
                return bad(QStringLiteral("expected a positive number"));
        } else if (name == QLatin1String("--latency")) {
            if (!takeInt(value, 0, 600000, &latencyMs))
                return bad(QStringLiteral("expected 0..600000"));
        } else if (name == QLatin1String("--drop")) {
            if (!takeProbability(value, &drop))
                return bad(QStringLiteral("expected a probability 0..1"));
        } else if (name == QLatin1String("--corrupt")) {
            if (!takeProbability(value, &corrupt))
                return bad(QStringLiteral("expected a probability 0..1"));
        } else if (name == QLatin1String("--seed")) {
            bool ok = false;
            seed = value.toUInt(&ok);
            if (!ok)
                return bad(QStringLiteral("expected an unsigned number"));
            seedGiven = true;
        } else if (name == QLatin1String("--disconnect-after")) {
            if (!takeInt(value, 1, 1000000000, &disconnectAfter))
                return bad(QStringLiteral("expected a positive number"));
        } else if (name == QLatin1String("--password")) {
            password = value;
        } else if (name == QLatin1String("--chunk-size")) {
            if (!takeInt(value, 1, MaxChunkSize, &chunkSize))
                return bad(QStringLiteral("expected 1..%1").arg(MaxChunkSize));
        } else if (name == QLatin1String("--firmware-out")) {
            if (value.isEmpty())
                return bad(QStringLiteral("expected a file path"));
            firmwareOut = value;
        } else if (name == QLatin1String("--networks")) {
            if (!takeInt(value, 0, MaxNetworks, &networks))
                return bad(QStringLiteral("expected 0..%1").arg(MaxNetworks));
        }
    }
    if (!link.isEmpty() && !port.isEmpty()) {
        *error = QStringLiteral("--link and --port cannot be combined");
        return false;
    }
    return true;
}
