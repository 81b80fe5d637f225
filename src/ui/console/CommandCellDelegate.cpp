#include "CommandCellDelegate.h"

#include <QLineEdit>

void CommandCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    const auto *edit = qobject_cast<QLineEdit *>(editor);
    if (edit && edit->text().contains(QLatin1Char(','))) {
        emit commaRefused();
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
