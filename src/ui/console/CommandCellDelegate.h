#pragma once

#include <QStyledItemDelegate>

// Edits the cells of the command table. The command files separate name and data by one
// comma, so a text holding a comma is not taken into the table: the cell keeps its old text
// and commaRefused tells the dialog to say why. The data column takes pasted hex by the hex
// paste rule.
class CommandCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

signals:
    void commaRefused() const;
};
