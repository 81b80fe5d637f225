/*
 * Builds a two-column tree from a section of the property model and indexes its editors by command
 * code. load() descends through the rows with addRow(), and createEditor() makes and registers a
 * binding for a row that has a field. JSON given to load() or addEntry() is first read into a
 * temporary model and then takes the same path. A command's values travel as a string list in
 * which position i belongs to part i, so setValues() and values() expect parts numbered from 0
 * without gaps.
 */
#include "PropertyWidget.h"

#include "FrameEditMComboBox.h"
#include "FrameEditQLineEdit.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QSize>

PropertyWidget::PropertyWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(2);
    setAlternatingRowColors(true);
    setFocusPolicy(Qt::NoFocus);
    header()->setSectionResizeMode(QHeaderView::Stretch);
}

int PropertyWidget::load(const PropertyModel &model, PropertyModel::Section section)
{
    if (!model.hasSection(section))
        return -1;
    // Rows are added to those already in the tree; nothing is cleared first.
    for (const PropertyModel::Row &row : model.rows(section))
        addRow(invisibleRootItem(), model, row);
    expandAll();
    return 0;
}

int PropertyWidget::load(const QJsonValue &section)
{
    PropertyModel model;
    model.loadSection(PropertyModel::Base, section);
    return load(model, PropertyModel::Base);
}

void PropertyWidget::addEntry(QTreeWidgetItem *parent, const QJsonValue &entry)
{
    PropertyModel model;
    model.loadSection(PropertyModel::Base, QJsonArray{entry});
    for (const PropertyModel::Row &row : model.rows(PropertyModel::Base))
        addRow(parent, model, row);
}

void PropertyWidget::addRow(QTreeWidgetItem *parent, const PropertyModel &model, const PropertyModel::Row &row)
{
    QTreeWidgetItem *item = createTreeItem(row.name, row.toolTip);
    // Attached before its editor is created, because FrameEditWidget::init() can place a widget
    // only in an item that already belongs to a tree.
    parent->addChild(item);
    // A negative index marks a row without an editor, such as one that only groups its children.
    if (row.field >= 0)
        createEditor(item, model.field(row.field));
    for (const PropertyModel::Row &child : row.children)
        addRow(item, model, child);
}

QTreeWidgetItem *PropertyWidget::createTreeItem(const QJsonValue &treeItem) const
{
    if (!treeItem.isObject())
        return nullptr;
    const QJsonObject object = treeItem.toObject();
    return createTreeItem(object.value(QStringLiteral("name")).toString(),
                          object.value(QStringLiteral("toolTip")).toString());
}

QTreeWidgetItem *PropertyWidget::createTreeItem(const QString &name, const QString &toolTip) const
{
    auto *item = new QTreeWidgetItem(0);
    item->setData(0, Qt::SizeHintRole, QSize(-1, 32));
    item->setText(0, name);
    if (!toolTip.isEmpty())
        item->setToolTip(0, toolTip);
    return item;
}

FrameEditBase *PropertyWidget::createEditor(QTreeWidgetItem *item, const QJsonValue &edit)
{
    if (!edit.isObject())
        return nullptr;
    // The type name is checked before the field is read; a name other than these two yields null
    // and registers nothing.
    const QJsonValue type = edit.toObject().value(QStringLiteral("type"));
    if (type != QJsonValue(QStringLiteral("FrameEditQLineEdit")) && type != QJsonValue(QStringLiteral("FrameEditMComboBox")))
        return nullptr;
    return createEditor(item, PropertyModel::fieldFrom(edit));
}

FrameEditBase *PropertyWidget::createEditor(QTreeWidgetItem *item, const PropertyModel::Field &field)
{
    FrameEditBase *editor = nullptr;
    if (field.combo)
        editor = new FrameEditMComboBox(this);
    else
        editor = new FrameEditQLineEdit(this);
    editor->init(item, field);
    // Registered after init(), since command() is still -1 before it. Editors for different parts
    // of one command share the key.
    editors.insert(editor->command(), editor);
    if (!field.itemsError.isEmpty())
        scriptErrors.append({editor->command(), field.itemsError});
    return editor;
}

FrameEditBase *PropertyWidget::findEditor(int command, int part) const
{
    // Equal keys are adjacent in a QMultiMap, so the scan starts at the first match and stops when
    // the key changes.
    for (auto it = editors.constFind(command); it != editors.cend() && it.key() == command; ++it) {
        if (it.value()->commandPart() == part)
            return it.value();
    }
    return nullptr;
}

bool PropertyWidget::setValues(int command, const QStringList &values)
{
    const int n = editors.count(command);
    // The list must hold one value per editor of the command; a mismatch changes nothing. For a
    // command without editors, only an empty list passes.
    if (values.size() != n)
        return false;
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        // setValue() stands to the left of && so that later parts still receive their values after
        // one has refused; with ok first, a failure would skip the rest.
        if (FrameEditBase *editor = findEditor(command, i))
            ok = editor->setValue(values.at(i)) && ok;
    }
    return ok;
}

QStringList PropertyWidget::values(int command) const
{
    QStringList result;
    const int n = editors.count(command);
    for (int i = 0; i < n; ++i) {
        // Looked up by part number because a QMultiMap returns entries with the same key newest
        // first, not in part order.
        if (FrameEditBase *editor = findEditor(command, i))
            result << editor->value();
    }
    return result;
}

void PropertyWidget::setCommandState(int command, int state)
{
    for (auto it = editors.constFind(command); it != editors.cend() && it.key() == command; ++it)
        it.value()->setState(state);
}

QList<FrameEditBase *> PropertyWidget::invalidEditors() const
{
    QList<FrameEditBase *> result;
    for (FrameEditBase *editor : editors) {
        if (editor->isInvalid())
            result << editor;
    }
    return result;
}

QList<int> PropertyWidget::readableCommands() const
{
    QList<int> result;
    // Each code comes once, in ascending order. Part 0 speaks for its whole command: a command is
    // left out if that part is missing or write-only.
    const QList<int> codes = editors.uniqueKeys();
    for (int code : codes) {
        const FrameEditBase *first = findEditor(code, 0);
        if (first && first->isReadable())
            result << code;
    }
    return result;
}

QList<int> PropertyWidget::changedCommands() const
{
    QList<int> result;
    for (auto it = editors.cbegin(); it != editors.cend(); ++it) {
        // One changed part is enough to list the command, and the contains() test keeps a command
        // with two changed parts from appearing twice.
        if (it.value()->isChanged() && !result.contains(it.key()))
            result << it.key();
    }
    return result;
}
