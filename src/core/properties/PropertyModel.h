#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// A model's property.json, read once: the rows of both tabs, every editor with its command,
// part, rules and items, the device-type names, and the checks for a value. The property
// window builds its editors from it, the command-line tool checks and shows values with it.
class PropertyModel
{
public:
    enum Section { Base, Other };
    enum Mode { ReadOnly = 1, WriteOnly = 2, ReadWrite = 3 };
    // Items rulesText() lists one by one; a longer list is named by its ends.
    static constexpr int MaxListedItems = 12;

    // One editor of a row, bound to one part of a command's value list.
    struct Field {
        int command = 0;
        int part = 0;
        QString name;             // the row's name
        QString path;             // group/…/name, for messages
        bool combo = false;
        bool editable = false;    // a combo box that takes typed text
        bool readOnly = false;    // a read-only line edit
        int mode = ReadWrite;
        bool hexInput = false;
        QStringList items;
        QStringList otherItems;   // the same items in the other interface language
        QString itemsError;       // why an items script gave no items
        QString validatorType;    // "int", "regular" or empty
        int min = 0;
        int max = 0;
        QString pattern;
        QString toolTip;          // the file's own tool tip of the editor
        QString placeholder;

        bool readable() const { return mode & ReadOnly; }
        // A non-editable combo box exchanges the index of its item.
        bool byIndex() const { return combo && !editable; }
    };

    // One row of a tab; field is an index into fields() or -1 for a row without editor.
    struct Row {
        QString name;
        QString toolTip;
        int field = -1;
        QList<Row> children;
    };

    // 0 on success; -1 with errorText (the file's reader text, as the window shows it).
    int load(const QString &path, QString &errorText);
    void loadSections(const QJsonValue &base, const QJsonValue &other);
    // Rows of one section alone (a tab built from a JSON value).
    void loadSection(Section section, const QJsonValue &value);

    // False when the section was not an array.
    bool hasSection(Section section) const { return sectionLoaded[section]; }
    const QList<Row> &rows(Section section) const { return sectionRows[section]; }
    const Field &field(int index) const { return allFields.at(index); }

    QList<int> commands() const;
    QList<int> readableCommands() const;
    QList<int> readableCommands(Section section) const;
    bool isWritable(int command) const;
    // The fields of a command in part order; empty for an unknown command.
    QList<Field> fields(int command) const;
    QString commandTitle(int command) const;
    // Names of the device types, as the device-type editor offers them.
    QStringList deviceTypeNames() const;
    // Item scripts that failed while loading: command code and reason, in file order.
    QList<QPair<int, QString>> itemScriptErrors() const;

    // The editor an "edit" object describes; the type decides combo or line edit.
    static Field fieldFrom(const QJsonValue &edit);
    // A hexadecimal code with or without "0x"; 0 for anything else.
    static int parseCommand(const QJsonValue &command);
    // What the editor accepts, in words: range, pattern, items, hex bytes; empty when anything goes.
    static QString rulesText(const Field &field);
    // True when the editor would hold value (as exchanged with the script) as valid input.
    // Values are read by PropertyValue; these keep their callers.
    static bool accepts(const Field &field, const QString &value);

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
    void addEntries(const QJsonValue &entries, const QString &group, QList<Row> &into);

    QList<Row> sectionRows[2];
    bool sectionLoaded[2] = {false, false};
    QList<Field> allFields;
    QMap<int, QList<int>> byCommand;   // field indexes in part order
};
