#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A model's property.json without widgets: every editor with its command, part, rules and
// items, so that values can be checked and shown as the property window's editors would
// (used by the command-line tool, which has no window).
class PropertyCatalog
{
public:
    struct Field {
        int command = 0;
        int part = 0;
        QString name;
        bool combo = false;
        bool editable = false;    // a combo box that takes typed text
        bool readOnly = false;    // a read-only line edit
        bool readable = true;     // lowest bit of ReadWriteMode
        bool hexInput = false;
        QStringList items;
        QString validatorType;    // "int", "regular" or empty
        int min = 0;
        int max = 0;
        QString pattern;
    };

    // 0 on success; -1 with errorText (the file's reader text, as the window shows it).
    int load(const QString &path, QString &errorText);
    void loadSections(const QJsonValue &base, const QJsonValue &other);

    QList<int> commands() const;
    QList<int> readableCommands() const;
    bool isWritable(int command) const;
    // The fields of a command in part order; empty for an unknown command.
    QList<Field> fields(int command) const;
    QString commandTitle(int command) const;

    // The value the editor exchanges with the script for what an operator types: a combo
    // box's item text or index becomes its index; hex input is regrouped. 0, or -1 with
    // errorText when the editor would refuse the text.
    static int toScriptValue(const Field &field, const QString &typed, QString &value, QString &errorText);
    // What the editor shows for a value from the script (a combo box's item text).
    static QString toShownValue(const Field &field, const QString &value);

    // Items of a combo box: an array of strings, or a script that yields one. The script runs
    // in an engine of its own under the same deadline and bound as the model's frame.js; when
    // it runs over or yields too much there are no items and error says why.
    static QStringList itemsFrom(const QJsonValue &items, QString *error = nullptr);

private:
    void addEntries(const QJsonValue &section, const QString &group);

    QMap<int, QList<Field>> byCommand;
};
