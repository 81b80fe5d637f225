#include "PropertyWidget.h"

#include "FrameEditMComboBox.h"
#include "FrameEditQLineEdit.h"
#include "MComboBox.h"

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

int PropertyWidget::load(const QJsonValue &section)
{
    if (!section.isArray())
        return -1;
    const QJsonArray entries = section.toArray();
    for (const QJsonValue &entry : entries)
        addEntry(invisibleRootItem(), entry);
    expandAll();
    return 0;
}

void PropertyWidget::addEntry(QTreeWidgetItem *parent, const QJsonValue &entry)
{
    const QJsonObject object = entry.toObject();
    QTreeWidgetItem *item = createTreeItem(object.value(QStringLiteral("treeItem")));
    if (!item) {
        // Without a row there is nothing to hang an editor or children on.
        if (object.contains(QStringLiteral("edit")) || object.contains(QStringLiteral("children")))
            qWarning("property.json: an entry without \"treeItem\" was skipped");
        return;
    }
    parent->addChild(item);
    createEditor(item, object.value(QStringLiteral("edit")));
    const QJsonArray children = object.value(QStringLiteral("children")).toArray();
    for (const QJsonValue &child : children)
        addEntry(item, child);
}

QTreeWidgetItem *PropertyWidget::createTreeItem(const QJsonValue &treeItem) const
{
    if (!treeItem.isObject())
        return nullptr;
    const QJsonObject object = treeItem.toObject();
    auto *item = new QTreeWidgetItem(0);
    item->setData(0, Qt::SizeHintRole, QSize(-1, 32));
    item->setText(0, object.value(QStringLiteral("name")).toString());
    const QString toolTip = object.value(QStringLiteral("toolTip")).toString();
    if (!toolTip.isEmpty())
        item->setToolTip(0, toolTip);
    return item;
}

FrameEditBase *PropertyWidget::createEditor(QTreeWidgetItem *item, const QJsonValue &edit)
{
    if (!edit.isObject())
        return nullptr;
    const QJsonValue type = edit.toObject().value(QStringLiteral("type"));
    FrameEditBase *editor = nullptr;
    if (type == QJsonValue(QStringLiteral("FrameEditQLineEdit")))
        editor = new FrameEditQLineEdit(this);
    else if (type == QJsonValue(QStringLiteral("FrameEditMComboBox")))
        editor = new FrameEditMComboBox(this);
    else
        return nullptr;
    editor->init(item, edit);
    editors.insert(editor->command(), editor);
    if (auto *combo = qobject_cast<MComboBox *>(static_cast<FrameEditWidget *>(editor)->editor())) {
        if (!combo->itemsError().isEmpty())
            scriptErrors.append({editor->command(), combo->itemsError()});
    }
    return editor;
}

FrameEditBase *PropertyWidget::findEditor(int command, int part) const
{
    for (auto it = editors.constFind(command); it != editors.cend() && it.key() == command; ++it) {
        if (it.value()->commandPart() == part)
            return it.value();
    }
    return nullptr;
}

bool PropertyWidget::setValues(int command, const QStringList &values)
{
    const int n = editors.count(command);
    if (values.size() != n)
        return false;
    bool ok = true;
    for (int i = 0; i < n; ++i) {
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
        if (it.value()->isChanged() && !result.contains(it.key()))
            result << it.key();
    }
    return result;
}
