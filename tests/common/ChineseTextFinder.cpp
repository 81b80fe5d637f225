/*
 * Walks a widget tree, an action, a menu or an item model, collects the texts found there as pairs
 * of place and text, and turns them into "where: text" lines. The collecting functions gather
 * non-empty texts whether Chinese or not; lines() alone decides whether to filter, so find() and
 * texts() rest on the same walk. Menus nest through actionTexts and menuTexts, which call each
 * other, and item trees through walkModel, which calls itself. A set of models already visited is
 * shared by the widgets of one walk, so a model shown in two places is read once.
 */
#include "ChineseTextFinder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace ChineseTextFinder {

namespace {

// Takes a whole code point, not a UTF-16 unit, with both ends of each range included: 中 is U+4E2D
// and falls in the first range, ， is U+FF0C and falls in the last. The last range also takes in
// full-width Latin letters and digits, so those count as Chinese here.
bool isChinese(uint code)
{
    return (code >= 0x4e00 && code <= 0x9fff)      // CJK ideographs
        || (code >= 0x3400 && code <= 0x4dbf)      // extension A
        || (code >= 0x20000 && code <= 0x2ebef)    // extensions B to F
        || (code >= 0xf900 && code <= 0xfaff)      // compatibility ideographs
        || (code >= 0x3000 && code <= 0x303f)      // CJK punctuation: 。、「」 and the ideographic space
        || (code >= 0xff00 && code <= 0xffef);     // full-width forms: ，：（）！？
}

// Every text shown, with where it is; the finders keep those that hold Chinese.
using Texts = QList<QPair<QString, QString>>;

// Empty texts are dropped here, so callers can pass whatever a getter returns without testing it
// first.
void check(Texts &found, const QString &where, const QString &text)
{
    if (!text.isEmpty())
        found << qMakePair(where, text);
}

// Both values go into one arg() call, which fills the two places at once, so a "%1" or "%2" inside
// a shown text is left as it is.
QStringList lines(const Texts &texts, bool chineseOnly)
{
    QStringList result;
    for (const auto &text : texts) {
        if (!chineseOnly || hasChinese(text.second))
            result << QStringLiteral("%1: %2").arg(text.first, text.second);
    }
    // Whole lines are compared, so the same text at two places stays as two findings. Two unnamed
    // QLabel siblings with the same text share a path and become one line.
    result.removeDuplicates();
    return result;
}

// Declared ahead because widgetTexts uses them before their definitions, and actionTexts and
// menuTexts call each other.
Texts modelTexts(const QAbstractItemModel *model, const QString &where);
Texts actionTexts(const QAction *action, const QString &where);
Texts menuTexts(const QMenu *menu, const QString &where);

// Item data may be of any type; only strings and string lists count as text, and icons, colours,
// sizes and invalid values are passed over. A list becomes one finding: "a" and "b" give "a|b".
void checkValue(Texts &found, const QString &where, const QVariant &value)
{
    if (value.type() == QVariant::String)
        check(found, where, value.toString());
    else if (value.type() == QVariant::StringList)
        check(found, where, value.toStringList().join(QLatin1Char('|')));
}

// Goes depth first and adds each level's position to the place: under "tree", the item at row 2,
// column 0 is "tree[2,0]", and its child at row 0, column 1 is "tree[2,0][0,1]". An invalid parent
// stands for the top level.
void walkModel(Texts &found, const QAbstractItemModel *model, const QModelIndex &parent, const QString &where)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            const QString at = QStringLiteral("%1[%2,%3]").arg(where).arg(row).arg(column);
            QMap<int, QVariant> data = model->itemData(index);
            // A model whose itemData leaves out roles of its own still answers data().
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::StatusTipRole), int(Qt::WhatsThisRole)}) {
                // A value that itemData did give is kept. An invalid one inserted here does no
                // harm, since checkValue skips it.
                if (!data.contains(role))
                    data.insert(role, model->data(index, role));
            }
            // The place carries the role's number, so a display text of the item above reads
            // "tree[2,0] role 0" and its tool tip "tree[2,0] role 3".
            for (auto it = data.cbegin(); it != data.cend(); ++it)
                checkValue(found, QStringLiteral("%1 role %2").arg(at).arg(it.key()), it.value());
            // By Qt's convention children hang below the first column. Without the column test, a
            // model that ignores the parent's column would have the same subtree walked once for
            // each column.
            if (column == 0 && model->hasChildren(index))
                walkModel(found, model, index, at);
        }
    }
}

// Reports this widget alone; windowTexts brings in its children. The set of models is both read
// and extended, so it has to be the same one for all widgets of a walk.
Texts widgetTexts(const QWidget *widget, const QString &where, QSet<const QAbstractItemModel *> &models)
{
    Texts found;
    check(found, where + QStringLiteral(" windowTitle"), widget->windowTitle());
    check(found, where + QStringLiteral(" toolTip"), widget->toolTip());
    check(found, where + QStringLiteral(" statusTip"), widget->statusTip());
    check(found, where + QStringLiteral(" whatsThis"), widget->whatsThis());

    // The type tests are separate ifs and not an else chain because one widget can match several:
    // a QSpinBox gives its prefix and suffix below and, as a QAbstractSpinBox, its special value
    // text too.
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        check(found, where, label->text());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        check(found, where, button->text());
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        check(found, where, edit->text());
        check(found, where + QStringLiteral(" placeholder"), edit->placeholderText());
    }
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget)) {
        check(found, where, edit->toPlainText());
        check(found, where + QStringLiteral(" placeholder"), edit->placeholderText());
    }
    // QPlainTextEdit does not derive from QTextEdit, so the cast above misses it and it needs its
    // own branch.
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget)) {
        check(found, where, edit->toPlainText());
        check(found, where + QStringLiteral(" placeholder"), edit->placeholderText());
    }
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
        check(found, where, box->title());
    if (const auto *spin = qobject_cast<const QSpinBox *>(widget)) {
        check(found, where + QStringLiteral(" prefix"), spin->prefix());
        check(found, where + QStringLiteral(" suffix"), spin->suffix());
    }
    if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(widget)) {
        check(found, where + QStringLiteral(" prefix"), spin->prefix());
        check(found, where + QStringLiteral(" suffix"), spin->suffix());
    }
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        check(found, where + QStringLiteral(" specialValueText"), spin->specialValueText());
    // A QTabWidget needs no case of its own: its tab bar is a child widget and comes up in the
    // walk by itself.
    if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            check(found, QStringLiteral("%1 tab %2").arg(where).arg(i), tabs->tabText(i));
            check(found, QStringLiteral("%1 tab %2 toolTip").arg(where).arg(i), tabs->tabToolTip(i));
        }
    }
    const QAbstractItemModel *model = nullptr;
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        model = combo->model();
    else if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
        model = view->model();
    // A combo box and its popup's view share one model. Whichever widget comes first in the walk
    // gives the place under which the model's texts are reported.
    if (model && !models.contains(model)) {
        models.insert(model);
        found << modelTexts(model, where);
    }
    if (const auto *menu = qobject_cast<const QMenu *>(widget))
        check(found, where + QStringLiteral(" title"), menu->title());
    // Menu bars, menus and context menus show their actions; menus among them are walked as
    // the children they are, or through the action when owned elsewhere.
    const QList<QAction *> actions = widget->actions();
    for (const QAction *action : actions)
        found << actionTexts(action, where + QStringLiteral(" action"));
    return found;
}

// Reads the headers of the top level, then hands the items to walkModel with an invalid parent. A
// null model, as of a view that has none set, gives an empty list.
Texts modelTexts(const QAbstractItemModel *model, const QString &where)
{
    Texts found;
    if (!model)
        return found;
    for (int section = 0; section < model->columnCount(); ++section) {
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
            checkValue(found, QStringLiteral("%1 header %2").arg(where).arg(section),
                       model->headerData(section, Qt::Horizontal, role));
    }
    for (int section = 0; section < model->rowCount(); ++section) {
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
            checkValue(found, QStringLiteral("%1 row header %2").arg(where).arg(section),
                       model->headerData(section, Qt::Vertical, role));
    }
    walkModel(found, model, QModelIndex(), where);
    return found;
}

// Puts the action's own text in quotes into the place and passes that on to its submenu, so nested
// entries read like a trail of menu names. The language test below depends on this form. The
// action must not be null.
Texts actionTexts(const QAction *action, const QString &where)
{
    Texts found;
    const QString at = QStringLiteral("%1 \"%2\"").arg(where, action->text());
    // The language menu names each language in itself, Chinese as 中文 in every interface
    // (the action's icon text and tool tip repeat it).
    const QString endonym = QStringLiteral("中文");
    // Looks at the place above the action, not at the action itself. An entry below the action
    // "Language" has "\"Language\"" in its where, while that action itself is still checked in
    // full. The second test matches an object path that runs through languageMenu.
    const bool inLanguageMenu = where.contains(QLatin1String("\"Language\""))
        || where.contains(QLatin1String("/languageMenu"));
    // Only the exact endonym is let through, and only in the language menu; a longer text that
    // merely contains it is still collected. Since the skip happens while collecting, texts()
    // leaves it out as well.
    const auto checkAction = [&](const QString &place, const QString &text) {
        if (!(inLanguageMenu && text == endonym))
            check(found, place, text);
    };
    checkAction(at, action->text());
    checkAction(at + QStringLiteral(" iconText"), action->iconText());
    checkAction(at + QStringLiteral(" toolTip"), action->toolTip());
    checkAction(at + QStringLiteral(" statusTip"), action->statusTip());
    checkAction(at + QStringLiteral(" whatsThis"), action->whatsThis());
    // The recursion ends at actions that have no submenu.
    if (action->menu())
        found << menuTexts(action->menu(), at);
    return found;
}

Texts menuTexts(const QMenu *menu, const QString &where)
{
    Texts found;
    check(found, where + QStringLiteral(" title"), menu->title());
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        found << actionTexts(action, where);
    return found;
}

// Takes the root first, since findChildren gives only its descendants, at any depth. A null root
// gives an empty list.
Texts windowTexts(const QWidget *root)
{
    Texts found;
    if (!root)
        return found;
    QSet<const QAbstractItemModel *> models;
    QList<const QWidget *> widgets{root};
    const QList<QWidget *> children = root->findChildren<QWidget *>();
    for (const QWidget *child : children)
        widgets << child;
    for (const QWidget *widget : qAsConst(widgets))
        found << widgetTexts(widget, pathOf(widget, root), models);
    // Actions owned by the window but shown only on demand (a menu built on a click).
    const QList<QAction *> actions = root->findChildren<QAction *>();
    // An action that is also attached to a widget was already met in the loop above, but under the
    // widget's path. The places differ, so both lines stay in the result.
    for (const QAction *action : actions)
        found << actionTexts(action, pathOf(action, root));
    return found;
}

} // namespace

bool hasChinese(const QString &text)
{
    // Surrogate pairs have to be joined before the test: a character of extension B is two UTF-16
    // units, and neither half lies in a range of isChinese.
    const QVector<uint> codes = text.toUcs4();
    for (uint code : codes) {
        if (isChinese(code))
            return true;
    }
    return false;
}

// Climbs from object through its parents, putting each name in front, and includes root itself. If
// root is not among the parents, the path starts at the topmost one; a null object gives an empty
// path.
QString pathOf(const QObject *object, const QObject *root)
{
    QStringList parts;
    for (const QObject *at = object; at; at = at->parent()) {
        parts.prepend(at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className())
                                                 : at->objectName());
        if (at == root)
            break;
    }
    return parts.join(QLatin1Char('/'));
}

QStringList findInModel(const QAbstractItemModel *model, const QString &where)
{
    return lines(modelTexts(model, where), true);
}

QStringList findInAction(const QAction *action, const QString &where)
{
    return lines(actionTexts(action, where), true);
}

QStringList findInMenu(const QMenu *menu, const QString &where)
{
    return lines(menuTexts(menu, where), true);
}

// Unfiltered counterpart of find(): an empty result here means that the walk met no text, so an
// empty find() would prove nothing.
QStringList texts(const QWidget *root)
{
    return lines(windowTexts(root), false);
}

QStringList find(const QWidget *root)
{
    return lines(windowTexts(root), true);
}

} // namespace ChineseTextFinder
