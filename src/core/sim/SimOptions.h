#pragma once

#include <QString>
#include <QStringList>

// Command-line settings of airlink-sim, validated before anything is opened.
struct SimOptions
{
    QString model = QStringLiteral("HR17");
    int remotes = 3;
    QString link;            // symbolic link made to the line once it answers
    QString port;            // existing serial device to attach to instead of a new pty
    QString dataDir;         // folder of <MODEL>.json; empty: simdata beside the executable
    int baud = 0;            // 0: no line-time delay
    int latencyMs = 0;
    double drop = 0.0;
    double corrupt = 0.0;
    quint32 seed = 0;
    bool seedGiven = false;
    int disconnectAfter = 0; // 0: never
    QString password;
    int chunkSize = 128;
    QString firmwareOut;
    int networks = 4;        // neighbour networks heard by a channel scan
    bool reportReplies = false;
    bool framePattern = false;
    QString language;        // --lang

    static constexpr int MaxRemotes = 1000;
    static constexpr int MaxChunkSize = 4096;
    static constexpr int MaxNetworks = 1000;

    // Fills the options from the arguments (program name first). On failure returns false
    // and leaves a one-line reason in error. helpRequested is set for --help.
    bool parse(const QStringList &arguments, QString *error, bool *helpRequested = nullptr);
    static QString usage();
    // The language --lang names (the last one), else AIRLINK_LANG; empty when neither does.
    static QString languageChoice(const QStringList &arguments);
    static QStringList modelNames();
};
