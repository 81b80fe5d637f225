#pragma once

#include "PropertyModel.h"

#include <QJsonValue>
#include <QList>
#include <QMultiMap>
#include <QPair>
#include <QStringList>
#include <QTreeWidget>

class FrameEditBase;

// The tree of one section of property.json: rows with names, editors bound to commands.
class PropertyWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit PropertyWidget(QWidget *parent = nullptr);

    // The rows of one section of the model, with their editors; -1 when the file's section
    // was not an array (nothing is built).
    int load(const PropertyModel &model, PropertyModel::Section section);
    // A section given as JSON, read through the model.
    int load(const QJsonValue &section);
    void addEntry(QTreeWidgetItem *parent, const QJsonValue &entry);
    void addRow(QTreeWidgetItem *parent, const PropertyModel &model, const PropertyModel::Row &row);
    QTreeWidgetItem *createTreeItem(const QJsonValue &treeItem) const;
    QTreeWidgetItem *createTreeItem(const QString &name, const QString &toolTip) const;
    FrameEditBase *createEditor(QTreeWidgetItem *item, const QJsonValue &edit);
    FrameEditBase *createEditor(QTreeWidgetItem *item, const PropertyModel::Field &field);

    FrameEditBase *findEditor(int command, int part) const;
    bool setValues(int command, const QStringList &values);
    QStringList values(int command) const;
    int editorCount(int command) const { return editors.count(command); }
    void setCommandState(int command, int state);
    QList<FrameEditBase *> invalidEditors() const;
    QList<int> readableCommands() const;
    QList<int> changedCommands() const;
    // Item scripts that ran over their deadline or yielded too much while loading:
    // command code and reason, in load order.
    QList<QPair<int, QString>> itemScriptErrors() const { return scriptErrors; }

private:
    // Every binding under its command code; one per part of that command's value list.
    QMultiMap<int, FrameEditBase *> editors;
    QList<QPair<int, QString>> scriptErrors;
};
