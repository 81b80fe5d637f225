/*
 * Gives the data column a hex editor and stands between editors and the model, so that a text with
 * a comma is never committed.
 */
#include "CommandCellDelegate.h"

#include "HexLineEdit.h"

#include <QLineEdit>

namespace {
const int DataColumn = 1;
}

QWidget *CommandCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    if (index.column() != DataColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *edit = new HexLineEdit(parent);
    edit->setFrame(false);
    return edit;
}

void CommandCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    const auto *edit = qobject_cast<QLineEdit *>(editor);
    // Editors that are not line edits skip this check. For "01,02" the early return leaves the
    // model untouched.
    if (edit && edit->text().contains(QLatin1Char(','))) {
        emit commaRefused();
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
