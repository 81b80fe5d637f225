// The command help table: its file format, filtering, the send buttons, the user's file.
#include "ByteHelpers.h"
#include "DlgCmdHelp.h"
#include "FrameProtocolParser.h"
#include "ModalAnswer.h"
#include "TestEnv.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QClipboard>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {
// Six lines that load as four rows: the line with two commas and the empty one are skipped, and
// the spaces around the third are trimmed. Tests refer to the rows by position, 0 to 3 in this
// order, so a change here shifts their indexes and counts.
const QByteArray Defaults = QStringLiteral("读取基本属性,7e 00 00 00 03 00 00 0f 00\n"
                                           "读取RSSI,7E 01\n"
                                           "  信号强度 rssi 查询,7e02  \n"
                                           "坏行,7e,00\n"
                                           "\n"
                                           "复位,7e 00 00 00 03 00 01 11 00\n")
                                .toUtf8();

// Replaces the whole file, which is closed on return and so ready for a dialog to read. A failed
// QVERIFY marks the test as failed but leaves just this helper, not the caller.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A missing file and an empty one both give an empty array, so existence has to be checked
// separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// Works the dialog as a user would, through its table, buttons and filter, and checks the result
// in the visible rows, the sendCmd signal and the files on disk. Before each run init lays out a
// new folder with the default table, so no user's file carries over. The dialog loads from the
// event loop, so tests call waitLoaded before touching rows. Message boxes and file dialogs block
// the action that opens them, so their answer is always arranged through ModalAnswer beforehand.
class TestDlgCmdHelp : public QObject
{
    Q_OBJECT
private:
    // Owns the folder of the current run; replacing it in init deletes the previous one with its
    // files.
    std::unique_ptr<QTemporaryDir> dir;
    // The folder inside dir where the dialog looks for cmdHelp.txt.
    QString configure;

    static QTableView *table(DlgCmdHelp &dlg)
    {
        return dlg.findChild<QTableView *>(QStringLiteral("tableView"));
    }
    // Reads the model the view shows, so rows hidden by the filter are left out and the order is
    // the one on screen.
    static QStringList names(DlgCmdHelp &dlg)
    {
        QStringList list;
        QAbstractItemModel *model = table(dlg)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            list << model->index(row, 0).data().toString();
        return list;
    }
    // Waits for the table that the dialog loads once the event loop runs.
    static void waitLoaded(DlgCmdHelp &dlg, int rows)
    {
        // Polls while running the event loop. The row count is the sole sign of loading, so the
        // expected number must differ from the zero rows at the start.
        QTRY_COMPARE(table(dlg)->model()->rowCount(), rows);
    }
    // A double click as the view receives it from a mouse: a click, then the double click.
    static void doubleClick(QTableView *view, const QModelIndex &cell)
    {
        // visualRect is in viewport coordinates, which is why the events go to the viewport and
        // not to the view. The cell has to be scrolled into sight.
        const QPoint at = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // visibleRow counts rows as shown, so the same number means another command once a filter or a
    // deletion has moved them. The button is looked up anew on every call for that reason.
    static void clickSend(DlgCmdHelp &dlg, int visibleRow)
    {
        QTableView *view = table(dlg);
        // Null for a row that has no button yet, as can happen far down a long table before it is
        // scrolled into view.
        QWidget *cell = view->indexWidget(view->model()->index(visibleRow, 2));
        QVERIFY2(cell, "row has no send button");
        auto *button = cell->findChild<QPushButton *>();
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("发送"));
        button->click();
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows of one
    // table cannot affect each other.
    void init()
    {
        dir.reset(new QTemporaryDir);
        configure = TestEnv::useEmptyConfigure(*dir);
        writeFile(configure + QStringLiteral("/cmdHelp.txt"), Defaults);
    }

    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("row"); // empty: the line is skipped
        QTest::newRow("plain") << "读取,7e 00" << QStringList{"读取", "7e 00"};
        QTest::newRow("spaces around the line") << "  读取,7e 00 \t" << QStringList{"读取", "7e 00"};
        // Trimming applies to the line as a whole, not to the two parts after the split.
        QTest::newRow("inner spaces kept") << "读取 ,  7e" << QStringList{"读取 ", "  7e"};
        QTest::newRow("empty name") << ",7e" << QStringList{"", "7e"};
        QTest::newRow("empty data") << "名称," << QStringList{"名称", ""};
        // A second comma rejects the line; the rest is not joined into the data.
        QTest::newRow("two commas") << "a,7e,00" << QStringList{};
        QTest::newRow("no comma") << "7e 00 01" << QStringList{};
        QTest::newRow("empty line") << "" << QStringList{};
        QTest::newRow("blank line") << "   " << QStringList{};
        QTest::newRow("full-width comma is no separator") << "a，7e" << QStringList{};
    }
    // A skipped line must give an empty list, not a command with empty parts; the "empty name" and
    // "empty data" rows show that an empty part by itself is accepted.
    void parseLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, row);
        const QList<DlgCmdHelp::Command> commands = DlgCmdHelp::parseCommands(line);
        if (row.isEmpty()) {
            QVERIFY(commands.isEmpty());
        } else {
            QCOMPARE(commands.size(), 1);
            QCOMPARE(commands.first().first, row.at(0));
            QCOMPARE(commands.first().second, row.at(1));
        }
    }

    // The shipped defaults are well-formed frames once the dialog adds the checksum.
    void shippedDefaultsAreFrames()
    {
        QList<DlgCmdHelp::Command> commands;
        QString error;
        // 0 means success; the rows come back through commands.
        QCOMPARE(DlgCmdHelp::readCommandFile(TestEnv::sourceDir() + "/configure/cmdHelp.txt",
                                             commands, error),
                 0);
        QVERIFY(commands.size() >= 5);
        QStringList seen;
        for (const DlgCmdHelp::Command &command : qAsConst(commands)) {
            QByteArray bytes = hexTextToBytes(command.second);
            // Appends the low byte of the sum of all bytes. For 7e 00 00 00 03 00 00 0f 00 that is
            // 7e + 03 + 0f = 90 in hex.
            bytes.append(char(byteSum(bytes) & 0xFF));
            const FrameProtocolParser parser(bytes);
            QVERIFY2(parser.error() == FrameProtocolParser::NoError, qPrintable(command.first));
            // Nothing may be left over, so each row holds exactly one frame.
            QVERIFY(parser.remaining().isEmpty());
            // Records cmd as two hex digits and the lowest bit of the frame type: cmd 0x0F with an
            // even type becomes "0f/0".
            seen << QStringLiteral("%1/%2").arg(parser.frame().cmd, 2, 16, QLatin1Char('0'))
                        .arg(parser.frame().frameType & 1);
        }
        // These have to be present; further commands in the shipped table are allowed.
        for (const char *expected : {"0f/0", "06/0", "11/1", "12/1", "84/1"})
            QVERIFY2(seen.contains(QLatin1String(expected)), expected);
        QCOMPARE(commands.first().second, QStringLiteral("7e 00 00 00 03 00 00 0f 00"));
    }

    // Defaults first; after a change the user's file is written on close and read next time.
    void userFileAfterAddAndClose()
    {
        const QString user = DlgCmdHelp::userFile();
        {
            DlgCmdHelp dlg;
            dlg.show();
            waitLoaded(dlg, 4);
            QCOMPARE(names(dlg), (QStringList{"读取基本属性", "读取RSSI", "信号强度 rssi 查询", "复位"}));
            QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("labelTitle"))->text(), QStringLiteral("命令"));

            // An edit alone is not a change.
            table(dlg)->model()->setData(table(dlg)->model()->index(0, 0), "改名");
            dlg.close();
            QVERIFY(!QFile::exists(user));

            // Showing the same dialog again does not reload it: the edited name is still there and
            // is written out below.
            dlg.show();
            dlg.findChild<QPushButton *>(QStringLiteral("addRow"))->click();
            // The new row has an empty name and empty data, which the file stores as a lone comma.
            QCOMPARE(table(dlg)->model()->rowCount(), 5);
            dlg.close();
            QVERIFY(dlg.isHidden());
        }
        // The earlier edit is saved along with the added row. The skipped lines are gone and the
        // third row is trimmed, while "7E 01" keeps its spelling.
        QCOMPARE(QString::fromUtf8(readFile(user)),
                 QStringLiteral("改名,7e 00 00 00 03 00 00 0f 00\n读取RSSI,7E 01\n"
                                "信号强度 rssi 查询,7e02\n复位,7e 00 00 00 03 00 01 11 00\n,\n"));

        // With different defaults in place, the edited name can come just from the user's file.
        writeFile(configure + QStringLiteral("/cmdHelp.txt"), "其他,01\n");
        DlgCmdHelp again;
        // Five rows, since the lone comma reads back as a row. This dialog is not shown, so
        // loading does not depend on show.
        waitLoaded(again, 5);
        QCOMPARE(names(again).first(), QStringLiteral("改名"));
    }

    void filterAcrossColumns_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("rssi in any case") << "rssi" << QStringList{"读取RSSI", "信号强度 rssi 查询"};
        // The pattern is found in the data of the last default row, not in its name.
        QTest::newRow("matches the data column") << "11 00" << QStringList{"复位"};
        QTest::newRow("regular expression") << "^读取" << QStringList{"读取基本属性", "读取RSSI"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("cleared") << "" << QStringList{"读取基本属性", "读取RSSI", "信号强度 rssi 查询", "复位"};
    }
    void filterAcrossColumns()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, visible);
        DlgCmdHelp dlg;
        dlg.show();
        waitLoaded(dlg, 4);
        // The rows are compared right after this call, so filtering has to take effect without the
        // event loop.
        dlg.findChild<QLineEdit *>(QStringLiteral("filter"))->setText(filter);
        QCOMPARE(names(dlg), visible);
        // Rows that survive the filter must have their button at their new position, not just at
        // the one they had when loaded.
        for (int row = 0; row < visible.size(); ++row)
            QVERIFY(table(dlg)->indexWidget(table(dlg)->model()->index(row, 2)));
    }

    // Each button sends the data of its own row, with or without the checksum byte, also
    // after filtering and deleting moved the rows around.
    void sendButtonsFollowTheirRows()
    {
        DlgCmdHelp dlg;
        dlg.show();
        waitLoaded(dlg, 4);
        QSignalSpy sent(&dlg, &DlgCmdHelp::sendCmd);
        auto *checksum = dlg.findChild<QCheckBox *>(QStringLiteral("checkBox"));
        // The checksum is on by default; the first expected value depends on it.
        QVERIFY(checksum->isChecked());

        clickSend(dlg, 1);
        // Row 1 holds "7E 01", and 7e + 01 gives the appended 7f.
        QCOMPARE(sent.takeFirst().at(0).toByteArray(), QByteArray::fromHex("7e017f"));
        checksum->setChecked(false);
        clickSend(dlg, 1);
        QCOMPARE(sent.takeFirst().at(0).toByteArray(), QByteArray::fromHex("7e01"));
        checksum->setChecked(true);

        dlg.findChild<QLineEdit *>(QStringLiteral("filter"))->setText("rssi");
        // With two rows left, visible row 1 is row 2 of the full table: 7e 02 with checksum 80.
        // Using the visible number on the full table would send 7e 01.
        clickSend(dlg, 1);
        QCOMPARE(sent.takeFirst().at(0).toByteArray(), QByteArray::fromHex("7e0280"));

        dlg.findChild<QLineEdit *>(QStringLiteral("filter"))->clear();
        table(dlg)->selectRow(0);
        dlg.findChild<QPushButton *>(QStringLiteral("deleteRow"))->click();
        // Deleting row 0 moves the RSSI command up to 0 and the reset command to 2, whose sum is
        // 7e + 03 + 01 + 11 = 93 in hex.
        clickSend(dlg, 0);
        QCOMPARE(sent.takeFirst().at(0).toByteArray(), QByteArray::fromHex("7e017f"));
        clickSend(dlg, 2);
        QCOMPARE(sent.takeFirst().at(0).toByteArray(),
                 QByteArray::fromHex("7e000000030001110093"));

        // A new empty row is refused, with or without the checksum, rather than sending a
        // lone checksum byte.
        dlg.findChild<QPushButton *>(QStringLiteral("addRow"))->click();
        QStringList messages;
        // Arranged before the click because the box blocks inside it, and arranged again before
        // the second refusal.
        ModalAnswer::confirmMessageBox(&messages);
        clickSend(dlg, 3);
        QCOMPARE(messages, QStringList{QStringLiteral("发送数据为空！")});
        checksum->setChecked(false);
        ModalAnswer::confirmMessageBox(&messages);
        clickSend(dlg, 3);
        QCOMPARE(messages.size(), 2);
        // takeFirst removed each expected signal above, so anything still here would come from the
        // two refused clicks.
        QVERIFY(sent.isEmpty());
    }

    // Pasted into a data cell, hex keeps its bytes; anything else is refused with a message and
    // the cell keeps its text.
    void pastedDataCell_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("refused");
        // Prefixes and commas are dropped and the digits become lower case with single spaces.
        QTest::newRow("0x and commas") << "0x7E,0x05" << "7e 05" << false;
        // Each lone digit counts as a byte of its own: "0 5" becomes 00 05, not 05.
        QTest::newRow("one-digit bytes") << "7e 0 5" << "7e 00 05" << false;
        QTest::newRow("words") << "hello 7e 05" << "" << true;
    }
    // Opens the editor of a data cell by double click, replaces its text from the clipboard and
    // follows one of two ends: a refusal that restores the old text, or a commit with Return.
    void pastedDataCell()
    {
        QFETCH(QString, clip);
        QFETCH(QString, cell);
        QFETCH(bool, refused);
        DlgCmdHelp dlg;
        dlg.show();
        // focusWidget returns the cell editor just while the dialog is the active window.
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        waitLoaded(dlg, 4);
        QTableView *view = table(dlg);
        const QModelIndex index = view->model()->index(1, 1);
        const QString before = index.data().toString();

        QStringList messages;
        // An answer is arranged just for the refused case; in the others no box should open.
        if (refused)
            ModalAnswer::confirmMessageBox(&messages);
        doubleClick(view, index);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        // Selects the old text so that the paste replaces it instead of being inserted into it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(clip);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(messages.size(), refused ? 1 : 0);
        if (refused) {
            // The box must be gone before the cell is read.
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QCOMPARE(index.data().toString(), before);
            return;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(index.data().toString(), cell);
    }

    // Row numbers differ between the filtered view and the full table, so deletion has to map the
    // selected row back.
    void deleteUnderFilterRemovesTheSelectedRow()
    {
        DlgCmdHelp dlg;
        dlg.show();
        waitLoaded(dlg, 4);
        dlg.findChild<QPushButton *>(QStringLiteral("deleteRow"))->click(); // nothing selected
        QCOMPARE(names(dlg).size(), 4);

        dlg.findChild<QLineEdit *>(QStringLiteral("filter"))->setText("rssi");
        // Visible row 1 is row 2 of the full table; taking the number as it stands would delete
        // "读取RSSI" instead.
        table(dlg)->selectRow(1);
        dlg.findChild<QPushButton *>(QStringLiteral("deleteRow"))->click();
        QCOMPARE(names(dlg), QStringList{"读取RSSI"});
        dlg.findChild<QLineEdit *>(QStringLiteral("filter"))->clear();
        // Clearing the filter shows that no hidden row was deleted in its place.
        QCOMPARE(names(dlg), (QStringList{"读取基本属性", "读取RSSI", "复位"}));
    }

    // A portable copy's own table (beside the model data) is taken over into the user's
    // folder once; the model data folder is never written.
    void portableTableIsTakenOver()
    {
        const QString portable = configure + QStringLiteral("/usrcmdHelp.txt");
        writeFile(portable, "我的命令,01 02\n");
        QVERIFY(DlgCmdHelp::userFile() != portable);
        {
            DlgCmdHelp dlg;
            dlg.show();
            // One row and not four: the portable table is preferred to the defaults.
            waitLoaded(dlg, 1);
            QCOMPARE(names(dlg), QStringList{"我的命令"});
            // Adding a row counts as a change, so close writes the user's file.
            dlg.findChild<QPushButton *>(QStringLiteral("addRow"))->click();
            dlg.close();
        }
        QCOMPARE(readFile(portable), QByteArray("我的命令,01 02\n"));
        // The row taken over plus the empty one just added.
        QCOMPARE(DlgCmdHelp::parseCommands(QString::fromUtf8(readFile(DlgCmdHelp::userFile()))).size(), 2);
    }

    // A reset counts as a change: the user's own row is replaced on screen at once and in the file
    // at close.
    void resetThenCloseWritesDefaults()
    {
        const QString user = DlgCmdHelp::userFile();
        writeFile(user, "我的命令,01 02\n");
        DlgCmdHelp dlg;
        dlg.show();
        waitLoaded(dlg, 1);
        dlg.findChild<QPushButton *>(QStringLiteral("reset"))->click();
        QCOMPARE(names(dlg), (QStringList{"读取基本属性", "读取RSSI", "信号强度 rssi 查询", "复位"}));
        dlg.close();
        // Compares parsed rows, not bytes, because the defaults contain skipped lines and outer
        // spaces that are not written back.
        QCOMPARE(DlgCmdHelp::parseCommands(QString::fromUtf8(readFile(user))),
                 DlgCmdHelp::parseCommands(QString::fromUtf8(Defaults)));
    }

    // Unreadable files: the message names the file and the reason; the table keeps its rows
    // (a reset without readable defaults does not empty it) and nothing is written.
    void unreadableFilesKeepTheTable()
    {
        QStringList messages;
        DlgCmdHelp dlg;
        dlg.show();
        waitLoaded(dlg, 4);

        const QString missing = dir->filePath(QStringLiteral("missing.txt"));
        ModalAnswer::confirmMessageBox(&messages);
        // A failed load returns -1 after its message box has been closed, so the message is
        // already recorded here.
        QCOMPARE(dlg.loadFile(missing), -1);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("打开%1失败：\n").arg(missing)),
                 qPrintable(messages.first()));
        // Text beyond the prefix means that a reason follows.
        QVERIFY(messages.first().size() > QStringLiteral("打开%1失败：\n").arg(missing).size());

        // Removed after the table was loaded, so just the reset meets the missing file.
        QFile::remove(configure + QStringLiteral("/cmdHelp.txt"));
        ModalAnswer::confirmMessageBox(&messages);
        dlg.findChild<QPushButton *>(QStringLiteral("reset"))->click();
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages.last().startsWith(QStringLiteral("打开%1/cmdHelp.txt失败：\n").arg(configure)));
        QCOMPARE(names(dlg).size(), 4);
        dlg.close();
        // A reset that failed is not a change, so close leaves no user's file behind.
        QVERIFY(!QFile::exists(DlgCmdHelp::userFile()));
    }

    void startWithoutAnyFileShowsTheError()
    {
        QFile::remove(configure + QStringLiteral("/cmdHelp.txt"));
        QStringList messages;
        // Arranged before the dialog exists, since the failing load starts from the event loop.
        ModalAnswer::confirmMessageBox(&messages);
        DlgCmdHelp dlg;
        dlg.show();
        // Waits for the message and not for the row count, which is zero from the start and would
        // pass before loading.
        QTRY_COMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(QStringLiteral("cmdHelp.txt失败：\n")));
        QCOMPARE(table(dlg)->model()->rowCount(), 0);
    }

    // A FIFO in the user file's place (or chosen to import) never holds the window: it is
    // refused with a message, as a file that is not a file, and stays a FIFO.
    void userFileThatIsAFifo()
    {
        const QString user = DlgCmdHelp::userFile();
        // Opening a FIFO for reading normally blocks until a writer appears, and here there is
        // none.
        QVERIFY(::mkfifo(QFile::encodeName(user).constData(), 0600) == 0);
        QStringList messages;
        ModalAnswer::confirmMessageBox(&messages);
        DlgCmdHelp dlg;
        dlg.show();
        QTRY_COMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("打开%1失败：\n").arg(user)), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(QStringLiteral("命名管道")), qPrintable(messages.first()));

        ModalAnswer::confirmMessageBox(&messages);
        QCOMPARE(dlg.loadFile(user), -1);
        QCOMPARE(messages.size(), 2);

        // Makes a change, so that close has to try writing to the FIFO as well.
        dlg.findChild<QPushButton *>(QStringLiteral("addRow"))->click();
        ModalAnswer::confirmMessageBox(&messages);
        dlg.close();
        QCOMPARE(messages.size(), 3);
        QVERIFY2(messages.last().contains(QStringLiteral("命名管道")), qPrintable(messages.last()));
        // Exists but is no regular file: the refused write did not replace the FIFO with one.
        QVERIFY(QFileInfo(user).exists() && !QFileInfo(user).isFile());
        QVERIFY(QFile::remove(user));
    }

    // Imported rows are appended and, like added rows, kept in the user's file.
    void importAppendsAndIsKept()
    {
        const QString other = dir->filePath(QStringLiteral("other.txt"));
        // The middle line has two commas and is skipped, so three lines add two rows.
        writeFile(other, "导入一,aa bb\n导入,二,cc\n导入三,dd\n");
        DlgCmdHelp dlg;
        dlg.show();
        waitLoaded(dlg, 4);
        QString title;
        // The answer supplies the chosen path and passes back the dialog's title.
        ModalAnswer::answerFileDialog(other, &title);
        dlg.findChild<QPushButton *>(QStringLiteral("importCfg"))->click();
        QCOMPARE(title, QStringLiteral("选择文件"));
        // The first four names are the defaults; imported rows come after them.
        QCOMPARE(names(dlg).mid(4), (QStringList{"导入一", "导入三"}));
        dlg.close();
        const QString written = QString::fromUtf8(readFile(DlgCmdHelp::userFile()));
        // Closing saved the file without any added or deleted row, so the import itself counts as
        // a change.
        QVERIFY(written.endsWith(QStringLiteral("导入一,aa bb\n导入三,dd\n")));
    }

    // A user's file that cannot be written is reported, and the change is written at the
    // next close once it can be.
    void failedWriteIsReportedAndRetried()
    {
        const QString user = DlgCmdHelp::userFile();
        DlgCmdHelp dlg;
        dlg.show();
        waitLoaded(dlg, 4);
        // Opening a directory for writing fails whatever the user's rights, so this also holds for
        // root.
        QVERIFY(QDir().mkdir(user)); // a directory where the file should go
        dlg.findChild<QPushButton *>(QStringLiteral("addRow"))->click();
        QStringList messages;
        ModalAnswer::confirmMessageBox(&messages);
        dlg.close();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("打开%1失败：\n").arg(user)),
                 qPrintable(messages.first()));

        QVERIFY(QDir().rmdir(user));
        // No new edit is made before this close; the change from the failed write must still be
        // pending.
        dlg.show();
        dlg.close();
        // Four defaults and the added row.
        QCOMPARE(DlgCmdHelp::parseCommands(QString::fromUtf8(readFile(user))).size(), 5);
    }

    // A comma typed into a cell would split the row in the command file and lose it there:
    // the edit is refused with a message and the cell keeps its text; other edits are taken.
    void commaInCellIsRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("name") << 0;
        QTest::newRow("data") << 1;
    }
    // Edits the same cell twice, first with a comma and then without, to show that a refusal does
    // not block later edits.
    void commaInCellIsRefused()
    {
        QFETCH(int, column);
        DlgCmdHelp dlg;
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        waitLoaded(dlg, 4);
        QTableView *view = table(dlg);
        const QModelIndex cell = view->model()->index(1, column);
        const QString before = cell.data().toString();

        QStringList messages;
        ModalAnswer::confirmMessageBox(&messages);
        doubleClick(view, cell);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        // Selects the old text so that typing replaces it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab,cd"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first(), QStringLiteral("命令和数据中不能有逗号！"));
        QCOMPARE(cell.data().toString(), before);
        // Drops any answer still waiting, so that an unexpected box in the second edit is not
        // closed unnoticed.
        ModalAnswer::cancelPending();

        // The message box took the focus; the dialog must be active again before the next double
        // click, or the editor would not become the focus widget.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        doubleClick(view, cell);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7e 05"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(cell.data().toString(), QStringLiteral("7e 05"));
        // Still one message: the valid edit raised none.
        QCOMPARE(messages.size(), 1);
    }

    // A large table loads with a send button on every row, each sending its own row.
    void tenThousandRows()
    {
        QByteArray lines;
        // Row i carries its own number as two big-endian bytes, so the data sent identifies the
        // row: 4999 is written as 1387 and 9999 as 270f.
        for (int i = 0; i < 10000; ++i)
            lines += "cmd" + QByteArray::number(i) + "," + toBigEndian16(quint16(i)).toHex() + "\n";
        writeFile(configure + QStringLiteral("/cmdHelp.txt"), lines);
        DlgCmdHelp dlg;
        // Without the checksum, what is sent is exactly the two bytes of the row number.
        dlg.findChild<QCheckBox *>(QStringLiteral("checkBox"))->setChecked(false);
        QSignalSpy sent(&dlg, &DlgCmdHelp::sendCmd);
        dlg.show();
        waitLoaded(dlg, 10000);
        QTableView *view = table(dlg);
        // Rows get their button as they come into view.
        for (int row : {0, 4999, 9999}) {
            view->scrollTo(view->model()->index(row, 0));
            // The button is made after the scroll, so it has to be waited for before the click.
            QTRY_VERIFY(view->indexWidget(view->model()->index(row, 2)));
            clickSend(dlg, row);
            QCOMPARE(sent.last().at(0).toByteArray(), toBigEndian16(quint16(row)));
        }
        // Three clicks gave three signals, so scrolling did not leave a button connected twice.
        QCOMPARE(sent.count(), 3);
    }
};

QTEST_MAIN(TestDlgCmdHelp)
#include "tst_DlgCmdHelp.moc"
