#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

// The command line of airlink-cli: options before the command apply to the session (port,
// time-out, password, output), the rest belong to the command.
class CliOptions
{
    Q_DECLARE_TR_FUNCTIONS(CliOptions)
public:
    // 0 when parsed; -1 with errorText for bad usage.
    int parse(const QStringList &arguments, QString &errorText);

    QString command;
    QStringList positional;
    QMap<QString, QString> values;   // command options with a value, by name without "--"
    QStringList flags;               // command options without a value

    QString port;        // --port, else AIRLINK_PORT from the environment
    bool portGiven = false;   // named by --port itself
    QStringList ports;   // every --port in order (paths or globs)
    QString portsFrom;   // --ports-from: a file of ports, one a line ("-": standard input)
    int jobs = 0;        // --jobs: most ports at once; 0: all
    int baud = 0;        // 0: as stored in settings.ini
    int timeout = 0;     // 0: as stored
    // --password, --password-file or AIRLINK_PASSWORD; never printed.
    QString password;
    bool hasPassword = false;
    // A password file is one line; nothing past this is read.
    static constexpr qint64 MaxPasswordFileBytes = 4096;
    bool quiet = false;
    bool help = false;
    bool version = false;

    bool has(const QString &name) const { return values.contains(name) || flags.contains(name); }
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        return values.value(name, fallback);
    }
    // A whole number option; -1 with errorText when it is not one or is out of range.
    int intValue(const QString &name, int fallback, int min, int max, int &result, QString &errorText) const;

    // The language --lang names (the last one), else AIRLINK_LANG; empty when neither does.
    // Read ahead of parse(), so that what parse() finds wrong is said in that language.
    static QString languageChoice(const QStringList &arguments);
    // Several ports in one run: --port repeated or a glob, or --ports-from.
    bool manyPorts() const;
    static bool isGlob(const QString &text);

    static QString usage();
    // The first line of a file as the password; -1 with errorText when it cannot be read.
    int readPasswordFile(const QString &path, QString &errorText);
    static QString manyPortsUsage();
    static QString commandUsage(const QString &command);
    static bool isCommand(const QString &name);
};
