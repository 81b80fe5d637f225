#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QAction;
class QMenu;
class QObject;
class QWidget;

// Finds the texts with Chinese characters that a person could see in a window: for a window
// built under English none should be left. It walks a widget and all its children, visible or
// not: window titles, tool tips, status tips and "what's this" texts, the texts of labels,
// buttons and editors (with their placeholders), group box titles, spin box prefixes and
// suffixes, tab texts and tips, menus and actions (also those only owned, such as the entries
// of a menu built on a click), combo box items, and every text of an item view's model (all
// rows, the item data of every role, and the header texts).
//
//     const QStringList found = ChineseTextFinder::find(&window);
//     QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
//
// Each finding reads "where: text", where names the widget by its object names from the root.
namespace ChineseTextFinder {

// True when text holds a Chinese character (CJK ideographs, and the full-width punctuation
// and forms the interface uses: 。，：（） and the like).
bool hasChinese(const QString &text);

QStringList find(const QWidget *root);
// Every text the walk sees, Chinese or not, as "where: text" (to show that a walk saw the
// window's texts at all).
QStringList texts(const QWidget *root);

// The texts of the model's items and headers that hold Chinese, each prefixed with where.
QStringList findInModel(const QAbstractItemModel *model, const QString &where);

// The texts of an action and, for a menu, of its entries and submenus.
QStringList findInAction(const QAction *action, const QString &where);
QStringList findInMenu(const QMenu *menu, const QString &where);

// The object names from root down to object ("MainWidget/mainBg/titleBar/title"); an object
// without a name shows its class.
QString pathOf(const QObject *object, const QObject *root);

} // namespace ChineseTextFinder
