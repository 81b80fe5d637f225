#include "DlgCmdHelp.h"
#include "ui_DlgCmdHelp.h"

#include "AppPaths.h"
#include "Application.h"
#include "ByteHelpers.h"
#include "CommandCellDelegate.h"
#include "DlgMessageBox.h"
#include "ModelText.h"
#include "SafeFile.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>

namespace {
enum Column { NameColumn = 0, DataColumn = 1, SendColumn = 2 };

QString openFailedText(const QString &path, const QString &reason)
{
    return DlgCmdHelp::tr("打开%1失败：\n%2").arg(path, reason);
}
}

DlgCmdHelp::DlgCmdHelp(QWidget *parent)
    : DlgFrameless(parent), ui(new Ui::DlgCmdHelp)
{
    ui->setupUi(centerWidget());
    setTitle(tr("命令"));
    resize(650, 550);

    rows = new QStandardItemModel(0, 3, this);
    rows->setHorizontalHeaderLabels(
        {tr("命令"), tr("数据"), tr("操作")});
    proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(rows);
    proxy->setFilterKeyColumn(-1);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    ui->tableView->setModel(proxy);
    QHeaderView *header = ui->tableView->horizontalHeader();
    header->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(DataColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(SendColumn, QHeaderView::Fixed);
    ui->tableView->setColumnWidth(SendColumn, 78);

    auto *cells = new CommandCellDelegate(ui->tableView);
    ui->tableView->setItemDelegate(cells);
    connect(cells, &CommandCellDelegate::commaRefused, this, [this] {
        // Not from inside the view's commit of the edit.
        QTimer::singleShot(0, this, [this] {
            DlgMessageBox::error(this, tr("命令和数据中不能有逗号！"));
        });
    });

    // Rows that enter the view (an edit that now matches the filter, say) get their send
    // button; the view drops the buttons of rows that leave it. Placing walks every row, so
    // it is done once for a whole series of changes (loading a file is thousands).
    placeTimer.setSingleShot(true);
    placeTimer.setInterval(0);
    connect(&placeTimer, &QTimer::timeout, this, &DlgCmdHelp::placeSendButtons);
    connect(proxy, &QAbstractItemModel::rowsInserted, &placeTimer, qOverload<>(&QTimer::start));
    connect(proxy, &QAbstractItemModel::layoutChanged, &placeTimer, qOverload<>(&QTimer::start));
    connect(proxy, &QAbstractItemModel::modelReset, &placeTimer, qOverload<>(&QTimer::start));
    connect(ui->tableView->verticalScrollBar(), &QScrollBar::valueChanged, &placeTimer,
            qOverload<>(&QTimer::start));
    connect(ui->tableView->verticalScrollBar(), &QScrollBar::rangeChanged, &placeTimer,
            qOverload<>(&QTimer::start));

    connect(ui->filter, &QLineEdit::textChanged, this, &DlgCmdHelp::slotFilterTextChanged);
    connect(ui->addRow, &QPushButton::clicked, this, &DlgCmdHelp::slotAddRowClicked);
    connect(ui->deleteRow, &QPushButton::clicked, this, &DlgCmdHelp::slotDeleteRowClicked);
    connect(ui->importCfg, &QPushButton::clicked, this, &DlgCmdHelp::slotImportCfgClicked);
    connect(ui->reset, &QPushButton::clicked, this, &DlgCmdHelp::slotResetClicked);

    QTimer::singleShot(0, this, [this] {
        loadFile(QFile::exists(userFile()) ? userFile() : defaultFile());
    });
}

DlgCmdHelp::~DlgCmdHelp()
{
    // The program may end while the dialog is open: keep the operator's changes anyway.
    if (changed) {
        QString error;
        saveUserFile(error);
    }
    delete ui;
}

QString DlgCmdHelp::defaultFile()
{
    // The shipped table in the interface's language where there is one, else the Chinese one.
    const QString folder = Application::configureDir();
    const QString english = folder + QStringLiteral("/cmdHelp_en.txt");
    if (ModelText::english() && QFile::exists(english))
        return english;
    return folder + QStringLiteral("/cmdHelp.txt");
}

QString DlgCmdHelp::userFile()
{
    // The user's own table lives in the user's folder; the shipped one stays read-only.
    return AppPaths::userFile(QStringLiteral("usrcmdHelp.txt"));
}

QList<DlgCmdHelp::Command> DlgCmdHelp::parseCommands(const QString &text)
{
    QList<Command> commands;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList parts = line.trimmed().split(QLatin1Char(','));
        if (parts.size() == 2)
            commands.append({parts.at(0), parts.at(1)});
    }
    return commands;
}

int DlgCmdHelp::readCommandFile(const QString &path, QList<Command> &commands, QString &error)
{
    // A command table is a few kilobytes; a FIFO or a device chosen by mistake is refused at
    // once instead of holding the window.
    constexpr qint64 MaxTableBytes = 4 * 1024 * 1024;
    QByteArray bytes;
    QString reason;
    if (SafeFile::read(path, MaxTableBytes, &bytes, &reason) != 0) {
        error = openFailedText(path, reason);
        return -1;
    }
    // A table saved by a Windows editor may begin with a byte-order mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    commands = parseCommands(QString::fromUtf8(bytes));
    return 0;
}

int DlgCmdHelp::loadFile(const QString &path)
{
    if (path.isEmpty())
        return -1;
    QList<Command> commands;
    QString error;
    if (readCommandFile(path, commands, error) != 0) {
        DlgMessageBox::error(this, error);
        return -1;
    }
    for (const Command &command : qAsConst(commands))
        appendRow(command.first, command.second);
    placeSendButtons();
    return 0;
}

int DlgCmdHelp::saveUserFile(QString &error)
{
    QString text;
    for (int row = 0; row < rows->rowCount(); ++row)
        text += rows->item(row, NameColumn)->text() + QLatin1Char(',') + rows->item(row, DataColumn)->text()
            + QLatin1Char('\n');
    // Whole or not at all, and never over something that is not a file.
    QString reason;
    if (SafeFile::write(userFile(), text.toUtf8(), &reason) != 0) {
        error = openFailedText(userFile(), reason);
        return -1;
    }
    return 0;
}

void DlgCmdHelp::appendRow(const QString &name, const QString &hexText)
{
    rows->appendRow({new QStandardItem(name), new QStandardItem(hexText),
                     new QStandardItem(tr("删除"))});
}

void DlgCmdHelp::placeSendButtons()
{
    placeTimer.stop();
    // Only the rows on screen get their button now (a widget per row of a large table costs
    // seconds); scrolling and resizing place the buttons of the rows that come into view.
    QTableView *view = ui->tableView;
    const int count = proxy->rowCount();
    const int first = qMax(0, view->rowAt(0));
    int last = view->rowAt(view->viewport()->height() - 1);
    if (last < 0) {
        const int rowHeight = qMax(1, view->verticalHeader()->defaultSectionSize());
        last = first + qMax(view->viewport()->height(), 600) / rowHeight + 1;
    }
    last = qMin(count - 1, last + 1);
    for (int row = first; row <= last; ++row) {
        const QModelIndex cell = proxy->index(row, SendColumn);
        if (ui->tableView->indexWidget(cell))
            continue;
        auto *holder = new QWidget;
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(2, 2, 2, 2);
        auto *button = new QPushButton(tr("发送"), holder);
        // The program's buttons are wider than this column; this one fits its cell.
        button->setStyleSheet(QStringLiteral("QPushButton { min-width: 0px; padding: 0px 4px; }"));
        layout->addWidget(button);
        // The persistent index follows the row through filtering, inserts and deletes.
        const QPersistentModelIndex dataIndex(
            rows->index(proxy->mapToSource(cell).row(), DataColumn));
        connect(button, &QPushButton::clicked, this, [this, dataIndex] { sendRow(dataIndex); });
        ui->tableView->setIndexWidget(cell, holder);
    }
}

void DlgCmdHelp::sendRow(const QModelIndex &dataIndex)
{
    if (!dataIndex.isValid())
        return;
    QByteArray bytes = hexTextToBytes(dataIndex.data().toString());
    // A row without data would go out as a lone checksum byte, or as nothing.
    if (bytes.isEmpty()) {
        DlgMessageBox::error(this, tr("发送数据为空！"));
        return;
    }
    if (ui->checkBox->isChecked())
        bytes.append(char(byteSum(bytes) & 0xFF));
    emit sendCmd(bytes);
}

void DlgCmdHelp::slotFilterTextChanged(const QString &arg1)
{
    proxy->setFilterRegularExpression(
        QRegularExpression(arg1, QRegularExpression::CaseInsensitiveOption));
    placeSendButtons();
}

void DlgCmdHelp::slotAddRowClicked()
{
    appendRow(QString(), QString());
    ui->tableView->scrollToBottom();
    placeSendButtons();
    changed = true;
}

void DlgCmdHelp::slotDeleteRowClicked()
{
    const QModelIndexList selected = ui->tableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    rows->removeRow(proxy->mapToSource(selected.first()).row());
    changed = true;
}

void DlgCmdHelp::slotImportCfgClicked()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("选择文件"), QDir::currentPath(), tr("文本(*.txt)"));
    // Imported rows count as a change, so they are kept like added ones.
    if (loadFile(path) == 0)
        changed = true;
}

void DlgCmdHelp::slotResetClicked()
{
    // Read the defaults first: if they cannot be read the table keeps its rows.
    QList<Command> commands;
    QString error;
    if (readCommandFile(defaultFile(), commands, error) != 0) {
        DlgMessageBox::error(this, error);
        return;
    }
    rows->removeRows(0, rows->rowCount());
    for (const Command &command : qAsConst(commands))
        appendRow(command.first, command.second);
    placeSendButtons();
    changed = true;
}

void DlgCmdHelp::closeEvent(QCloseEvent *event)
{
    if (changed) {
        QString error;
        if (saveUserFile(error) == 0)
            changed = false;
        else
            DlgMessageBox::error(this, error);
    }
    DlgFrameless::closeEvent(event);
}
