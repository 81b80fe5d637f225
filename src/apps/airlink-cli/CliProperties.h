#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

class CliOptions;
class CliOutput;
class CliSession;
class FrameProtocol;

// The property commands of airlink-cli: info, get, set, export and import. Values go through
// the model's frame.js and are checked with the rules of the model's editors.
class CliProperties
{
    Q_DECLARE_TR_FUNCTIONS(CliProperties)
public:
    // The profile layout export writes; import reads it and every earlier one.
    static constexpr int ProfileFormat = 2;

    CliProperties(CliSession &session, const CliOptions &options, const CliOutput &output);
    // "-" names standard output (export) or input (import), as shell tools take it.
    static bool isStandardStream(const QString &path);

    // A profile is a few kilobytes; one past this is refused as such rather than read cut off,
    // which would read as broken JSON.
    static constexpr qint64 MaxProfileBytes = 16 * 1024 * 1024;

    int info();
    int get();
    int set();
    int exportProfile();
    int importProfile();

private:
    int targetAddress(QByteArray &address) const;
    // Reads the values of commands (as the script gives them); failures go to errors, and
    // with sayFailures each failed exchange is also said as it happens.
    int readValues(const QByteArray &address, const QList<int> &codes, QMap<int, QStringList> &values,
                   QMap<int, QString> &errors, bool sayFailures = true);
    // Checks typed values against the editors; Usage with the message printed.
    int toScriptValues(int cmd, const QStringList &typed, QStringList &values) const;
    // "values" (the same in every language) and "text" (as the editors show them) of a command.
    void addValues(int cmd, const QStringList &values, QJsonObject &object) const;
    // Writes one command; empty on success, else the error text.
    QString write(const QByteArray &address, int cmd, const QStringList &values);
    QJsonObject commandObject(int cmd) const;
    // The profile files: Ok, or Usage/Refused with the message printed. A target must be a
    // regular file or nothing; it is replaced whole or left as it was.
    int checkProfileTarget(const QString &path) const;
    int writeProfile(const QString &path, const QByteArray &text) const;
    int readProfile(const QString &path, QByteArray &text) const;

    CliSession &session;
    const CliOptions &options;
    const CliOutput &output;
};
