#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimer>

#include "DlgFrameless.h"

class QSortFilterProxyModel;
class QStandardItemModel;

namespace Ui {
class DlgCmdHelp;
}

// A table of ready-made raw commands (name, hex data, send button), loaded from the command
// help files of the configure folder. Changed tables are kept in the user's file.
class DlgCmdHelp : public DlgFrameless
{
    Q_OBJECT
public:
    using Command = QPair<QString, QString>;

    explicit DlgCmdHelp(QWidget *parent = nullptr);
    ~DlgCmdHelp() override;

    static QString defaultFile();
    static QString userFile();

    // The valid lines of a command file: "name,data" with exactly one comma.
    static QList<Command> parseCommands(const QString &text);
    // Reads a command file; 0 with commands filled, or -1 with the operator's message in error.
    static int readCommandFile(const QString &path, QList<Command> &commands, QString &error);

    // Appends the rows of a file; shows the error box when it cannot be read.
    int loadFile(const QString &path);
    // Writes every row to the user's file; 0 or -1 with the operator's message in error.
    int saveUserFile(QString &error);

signals:
    void sendCmd(const QByteArray &data);

public slots:
    void slotFilterTextChanged(const QString &arg1);
    void slotAddRowClicked();
    void slotDeleteRowClicked();
    void slotImportCfgClicked();
    void slotResetClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void appendRow(const QString &name, const QString &hexText);
    void placeSendButtons();
    void sendRow(const QModelIndex &dataIndex);

    Ui::DlgCmdHelp *ui;
    QStandardItemModel *rows;
    QSortFilterProxyModel *proxy;
    bool changed = false;
    QTimer placeTimer;
};
