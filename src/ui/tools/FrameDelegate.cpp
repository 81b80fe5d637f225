/*
 * Shows a cell's value in a viewer chosen by the type of its edit-role data: the view asks
 * createEditor for the widget, has setEditorData fill it and updateEditorGeometry place it, and
 * ends in the empty setModelData when the editor commits.
 */
#include "FrameDelegate.h"

#include "ByteHelpers.h"

#include <QLineEdit>
#include <QTextBrowser>

FrameDelegate::FrameDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Strings get a one-line field; command data, which may be long, a scrolling text view.
QWidget *FrameDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                     const QModelIndex &index) const
{
    if (index.column() != 1)
        return nullptr;
    const QVariant value = index.data(Qt::EditRole);
    if (value.userType() == QMetaType::QString) {
        auto *edit = new QLineEdit(parent);
        edit->setReadOnly(true);
        return edit;
    }
    // QTextBrowser is read-only from the start, so it needs no setReadOnly.
    if (value.userType() == QMetaType::QByteArray)
        return new QTextBrowser(parent);
    return nullptr;
}

void FrameDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(index.data(Qt::DisplayRole).toString());
    else if (auto *browser = qobject_cast<QTextBrowser *>(editor))
        browser->setPlainText(bytesToHexText(index.data(Qt::EditRole).toByteArray()));
}

// The base class would write the editor's content back to the model; this empty override prevents
// that.
void FrameDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
}

void FrameDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                         const QModelIndex &) const
{
    editor->setGeometry(option.rect.adjusted(3, 3, -3, -3));
}
