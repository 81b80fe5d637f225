/*
 * Tests the tree that turns a JSON section into rows with editors, without a window or a device
 * around it. Each case hands small JSON texts to load(), finds editors by command code and part
 * number, and changes them through setValues(), as for values read from a device, or through
 * simulated typing and selection. An editor compares its value with a baseline, and
 * setCommandState(Unchanged) makes the present values that baseline, so cases needing a known
 * start call the two in this order. The resulting state, Unchanged, Changed or Invalid, decides
 * what changedCommands() and invalidEditors() report.
 */
#include "AbstractEditWidget.h"
#include "ExComboBox.h"
#include "FrameEditBase.h"
#include "FrameEditWidget.h"
#include "MComboBox.h"
#include "MLineEdit.h"
#include "PropertyEditors.h"
#include "PropertyWidget.h"
#include "Typing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QIntValidator>
#include <QLineEdit>
#include <QTest>

namespace {

// Wraps the text in an object, because QJsonDocument parses an array or an object at the top but
// not a bare string, number or null.
QJsonValue json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("{\"v\":") + text + "}", &error);
    // Aborts the run, so that a typing mistake in a fixture cannot pass for input that load()
    // refuses.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", text);
    return doc.object().value(QStringLiteral("v"));
}

// A section of rows, each an editor given by its "edit" object.
QJsonValue section(const QList<QByteArray> &edits)
{
    QByteArray text = "[";
    for (int i = 0; i < edits.size(); ++i) {
        // A comma goes before each entry but the first, as JSON allows none after the last.
        if (i)
            text += ",";
        text += "{\"treeItem\":{\"name\":\"row" + QByteArray::number(i) + "\"},\"edit\":" + edits.at(i) + "}";
    }
    return json(text + "]");
}

// Gives the edit object of a line edit. The extra text is raw JSON members without a leading
// comma; with command 07, part 0 and nothing extra the result holds type, command and commandPart
// alone.
QByteArray lineEdit(const QByteArray &command, int part, const QByteArray &extra = {})
{
    return "{\"type\":\"FrameEditQLineEdit\",\"command\":\"" + command + "\",\"commandPart\":" +
           QByteArray::number(part) + (extra.isEmpty() ? "" : "," + extra) + "}";
}

// Like lineEdit(), but extra must not be empty: the comma before it is always written, and with
// nothing behind it the JSON would not parse.
QByteArray combo(const QByteArray &command, int part, const QByteArray &extra)
{
    return "{\"type\":\"FrameEditMComboBox\",\"command\":\"" + command + "\",\"commandPart\":" +
           QByteArray::number(part) + "," + extra + "}";
}

} // namespace

// The cases share no state, since each builds its own tree. Editors are addressed by command and
// part, not by row, which is why the fixtures can list them in any order.
class TestPropertyWidget : public QObject
{
    Q_OBJECT
private slots:
    void sectionNotArray_data();
    void sectionNotArray();
    void groupRowsAndTree();
    void entriesWithoutTreeItemAreSkipped();
    void commandCode_data();
    void commandCode();
    void editorType_data();
    void editorType();
    void readWriteMode_data();
    void readWriteMode();
    void readableAndChangedCommands();
    void setValuesLength_data();
    void setValuesLength();
    void valuesWithGap();
    void comboIndexOutOfRange();
    void comboItems_data();
    void comboItems();
    void editableCombo();
    void lineEditKeys();
    void toolTipsTellTheRules_data();
    void toolTipsTellTheRules();
    void intValidatorStates();
    void regularValidator_data();
    void regularValidator();
    void intBoundsOfWrongType();
    void baselineEmptyBeforeRead();
    void editBackToBaselineIsUnchanged();
    void hexInput_data();
    void hexInput();
    void hexInputKeepsCursor();
    void hexInputWithPattern();
};

// The object row holds what would be a valid entry, but without the array around it.
void TestPropertyWidget::sectionNotArray_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("object") << QByteArray("{\"treeItem\":{\"name\":\"a\"}}");
    QTest::newRow("string") << QByteArray("\"rows\"");
    QTest::newRow("number") << QByteArray("3");
    QTest::newRow("null") << QByteArray("null");
}

void TestPropertyWidget::sectionNotArray()
{
    QFETCH(QByteArray, value);
    PropertyWidget tree;
    QCOMPARE(tree.load(json(value)), -1);
    QCOMPARE(tree.topLevelItemCount(), 0);
    // Undefined is what QJsonObject::value() returns for an absent member, so a section missing
    // from the file is refused like one of the wrong type.
    QCOMPARE(tree.load(QJsonValue(QJsonValue::Undefined)), -1);
}

// Loads a group with two editors, an element that is no object and a plain label, and checks both
// the look of the tree and the way the editors are tied to their command.
void TestPropertyWidget::groupRowsAndTree()
{
    PropertyWidget tree;
    const QJsonValue fixture = json(R"([
        {"treeItem":{"name":"射频","toolTip":"radio"},
         "children":[
            {"treeItem":{"name":"信道","toolTip":""},
             "edit":{"type":"FrameEditQLineEdit","command":"0B","commandPart":0,
                     "validator":{"type":"int","min":11,"max":26}}},
            {"treeItem":{"name":"功率"},
             "edit":{"type":"FrameEditMComboBox","command":"0x0b","commandPart":1,
                     "items":["低","中","高"]}}]},
        "not an entry",
        {"treeItem":{"name":"版本"}}
    ])");
    QCOMPARE(tree.load(fixture), 0);
    // Column 0 holds the name and column 1 the editor widget.
    QCOMPARE(tree.columnCount(), 2);
    QVERIFY(tree.isHeaderHidden());
    QCOMPARE(tree.focusPolicy(), Qt::NoFocus);
    QVERIFY(tree.alternatingRowColors());

    // The non-object element has no row: only the group and the label are top level.
    QCOMPARE(tree.topLevelItemCount(), 2);
    QTreeWidgetItem *group = tree.topLevelItem(0);
    QCOMPARE(group->text(0), QStringLiteral("射频"));
    QCOMPARE(group->toolTip(0), QStringLiteral("radio"));
    // Fixes the row height at 32 and leaves the width to the view.
    QCOMPARE(group->sizeHint(0), QSize(-1, 32));
    QVERIFY(group->isExpanded());
    // An entry without an edit object gets a row but no widget.
    QCOMPARE(tree.itemWidget(group, 1), nullptr);
    QCOMPARE(group->childCount(), 2);
    QCOMPARE(group->child(0)->text(0), QStringLiteral("信道"));
    QVERIFY(group->child(0)->toolTip(0).isEmpty());
    QVERIFY(qobject_cast<MLineEdit *>(tree.itemWidget(group->child(0), 1)));
    QVERIFY(qobject_cast<MComboBox *>(tree.itemWidget(group->child(1), 1)));
    QCOMPARE(tree.topLevelItem(1)->text(0), QStringLiteral("版本"));

    // Both editors belong to command 0x0b, in part order.
    QCOMPARE(tree.readableCommands(), QList<int>{0x0b});
    // 0B and 0x0b are the same command, so its two editors share one list: part 0 takes 15 as
    // text, and part 1 takes 2 as an index, which selects the third item.
    QVERIFY(tree.setValues(0x0b, {QStringLiteral("15"), QStringLiteral("2")}));
    QCOMPARE(tree.values(0x0b), (QStringList{QStringLiteral("15"), QStringLiteral("2")}));
    QCOMPARE(comboOf(&tree, 0x0b, 1)->currentText(), QStringLiteral("高"));
}

// Malformed entries are passed over one by one, while load() still reports success for the
// section.
void TestPropertyWidget::entriesWithoutTreeItemAreSkipped()
{
    PropertyWidget tree;
    const QJsonValue fixture = json(R"([
        {"edit":{"type":"FrameEditQLineEdit","command":"01"}},
        {"treeItem":"name","children":[{"treeItem":{"name":"lost"}}]},
        {"treeItem":{"name":"kept"},"children":{"treeItem":{"name":"not an array"}}}
    ])");
    QCOMPARE(tree.load(fixture), 0);
    // The first entry has no treeItem and the second has a string there, which drops its child
    // along with it. The third stays, but its children are an object and are not read.
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(tree.topLevelItem(0)->text(0), QStringLiteral("kept"));
    QCOMPARE(tree.topLevelItem(0)->childCount(), 0);
    QVERIFY(tree.readableCommands().isEmpty());
    // Skipping an entry also skips its editor, so command 01 of the first entry is unknown.
    QCOMPARE(tree.findEditor(1, 0), nullptr);
}

// A command is a string of hex digits in either case, with or without 0x, so 1a gives 1 * 16 + 10
// = 26. Other input gives 0.
void TestPropertyWidget::commandCode_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("expected");
    QTest::newRow("0x1A") << QByteArray("\"0x1A\"") << 26;
    QTest::newRow("0x1a") << QByteArray("\"0x1a\"") << 26;
    QTest::newRow("1a") << QByteArray("\"1a\"") << 26;
    QTest::newRow("1A") << QByteArray("\"1A\"") << 26;
    QTest::newRow("0B") << QByteArray("\"0B\"") << 11;
    // A JSON number is not read as a code, even though 26 would be a sensible one.
    QTest::newRow("number 26") << QByteArray("26") << 0;
    QTest::newRow("not hex") << QByteArray("\"zz\"") << 0;
    QTest::newRow("empty") << QByteArray("\"\"") << 0;
    // Empty content makes the case leave the member out altogether, unlike the empty row, which
    // writes an empty string.
    QTest::newRow("missing") << QByteArray() << 0;
}

void TestPropertyWidget::commandCode()
{
    QFETCH(QByteArray, command);
    QFETCH(int, expected);
    QByteArray edit = "{\"type\":\"FrameEditQLineEdit\"";
    if (!command.isEmpty())
        edit += ",\"command\":" + command;
    edit += "}";
    PropertyWidget tree;
    QCOMPARE(tree.load(section({edit})), 0);
    // Code 0 is treated like other codes, so an editor with an unreadable command is still
    // registered, under 0.
    QCOMPARE(tree.readableCommands(), QList<int>{expected});
    FrameEditBase *editor = tree.findEditor(expected, 0);
    QVERIFY(editor);
    QCOMPARE(editor->command(), expected);
    // The fixture has no commandPart, which therefore reads as 0.
    QCOMPARE(editor->commandPart(), 0);
}

// The type has to match one of the known names exactly, including case.
void TestPropertyWidget::editorType_data()
{
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<bool>("hasEditor");
    QTest::newRow("line edit") << QByteArray(R"({"type":"FrameEditQLineEdit","command":"02"})") << true;
    QTest::newRow("combo") << QByteArray(R"({"type":"FrameEditMComboBox","command":"02","items":["a"]})") << true;
    QTest::newRow("wrong case") << QByteArray(R"({"type":"frameeditqlineedit","command":"02"})") << false;
    QTest::newRow("unknown") << QByteArray(R"({"type":"FrameEditSpinBox","command":"02"})") << false;
    QTest::newRow("type not a string") << QByteArray(R"({"type":1,"command":"02"})") << false;
    QTest::newRow("no type") << QByteArray(R"({"command":"02"})") << false;
    QTest::newRow("edit not an object") << QByteArray(R"("FrameEditQLineEdit")") << false;
}

void TestPropertyWidget::editorType()
{
    QFETCH(QByteArray, edit);
    QFETCH(bool, hasEditor);
    PropertyWidget tree;
    QCOMPARE(tree.load(section({edit})), 0);
    // The row remains even when no editor can be made for it; column 1 just stays empty.
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(tree.itemWidget(tree.topLevelItem(0), 1) != nullptr, hasEditor);
    QCOMPARE(tree.readableCommands(), hasEditor ? QList<int>{2} : QList<int>{});
    // A command without editors gives an empty list, not a list with an empty text.
    QCOMPARE(tree.values(2).size(), hasEditor ? 1 : 0);
}

// Names that are not known exactly, and values that are not strings, fall back to ReadWrite.
void TestPropertyWidget::readWriteMode_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("expected");
    QTest::newRow("ReadOnly") << QByteArray("\"ReadOnly\"") << int(FrameEditBase::ReadOnly);
    QTest::newRow("WriteOnly") << QByteArray("\"WriteOnly\"") << int(FrameEditBase::WriteOnly);
    QTest::newRow("ReadWrite") << QByteArray("\"ReadWrite\"") << int(FrameEditBase::ReadWrite);
    QTest::newRow("unknown name") << QByteArray("\"Sometimes\"") << int(FrameEditBase::ReadWrite);
    QTest::newRow("wrong case") << QByteArray("\"writeonly\"") << int(FrameEditBase::ReadWrite);
    // The number is not taken as an enum value, so this too ends as ReadWrite.
    QTest::newRow("number") << QByteArray("2") << int(FrameEditBase::ReadWrite);
}

void TestPropertyWidget::readWriteMode()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, expected);
    PropertyWidget tree;
    tree.load(section({lineEdit("07", 0, "\"ReadWriteMode\":" + mode)}));
    FrameEditBase *editor = tree.findEditor(7, 0);
    QVERIFY(editor);
    QCOMPARE(int(editor->readWriteMode()), expected);
    // Bit 0 of the mode stands for reading. It is set in ReadOnly and ReadWrite and clear in
    // WriteOnly.
    QCOMPARE(editor->isReadable(), bool(expected & 1));
    QCOMPARE(tree.readableCommands(), (expected & 1) ? QList<int>{7} : QList<int>{});
}

// Reading goes by the mode of part 0 alone, while a change in any part marks the command, even
// where part 0 is write-only.
void TestPropertyWidget::readableAndChangedCommands()
{
    PropertyWidget tree;
    // 0x20 is write-only through its part 0, 0x21 has no part 0, 0x03 is read-write with its
    // part 1 write-only (only part 0 counts).
    tree.load(section({
        lineEdit("20", 0, "\"ReadWriteMode\":\"WriteOnly\""),
        lineEdit("20", 1),
        lineEdit("21", 1),
        lineEdit("03", 1, "\"ReadWriteMode\":\"WriteOnly\""),
        lineEdit("03", 0),
        lineEdit("0a", 0, "\"ReadWriteMode\":\"ReadOnly\""),
    }));
    // The result is in ascending order although 0x20 comes first in the section.
    QCOMPARE(tree.readableCommands(), (QList<int>{0x03, 0x0a}));
    QVERIFY(tree.changedCommands().isEmpty());

    retype(lineOf(&tree, 0x20, 1), QStringLiteral("x"));
    retype(lineOf(&tree, 0x03, 0), QStringLiteral("y"));
    retype(lineOf(&tree, 0x03, 1), QStringLiteral("z"));
    QList<int> changed = tree.changedCommands();
    // changedCommands() is sorted here because its order is not relied on, unlike that of
    // readableCommands() above.
    std::sort(changed.begin(), changed.end());
    // Both parts of 0x03 were edited, yet the command is listed once.
    QCOMPARE(changed, (QList<int>{0x03, 0x20}));
    // Without a validator any text is acceptable.
    QVERIFY(tree.invalidEditors().isEmpty());

    // A successful write makes the written values the baseline.
    tree.setCommandState(0x03, AbstractEditWidget::Unchanged);
    QCOMPARE(tree.changedCommands(), QList<int>{0x20});
    // Part 1 gets its new baseline as well, so the state is set for all editors of the command and
    // not just for the first.
    QCOMPARE(editorOf(&tree, 0x03, 1)->baseline(), QStringLiteral("z"));
}

// The command has two editors, so just the row with two values fits. Both shorter and longer lists
// are refused.
void TestPropertyWidget::setValuesLength_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("one") << QStringList{QStringLiteral("9")} << false;
    QTest::newRow("two") << QStringList{QStringLiteral("9"), QStringLiteral("abc")} << true;
    QTest::newRow("three") << QStringList{QStringLiteral("9"), QStringLiteral("abc"), QStringLiteral("x")} << false;
}

void TestPropertyWidget::setValuesLength()
{
    QFETCH(QStringList, values);
    QFETCH(bool, accepted);
    PropertyWidget tree;
    // Part 1 is listed before part 0, and the values still go by part number, not by row.
    tree.load(section({lineEdit("0c", 1), lineEdit("0c", 0)}));
    // Puts known values in place, so that a refused call can be seen to change nothing.
    QVERIFY(tree.setValues(0x0c, {QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(tree.setValues(0x0c, values), accepted);
    QCOMPARE(tree.values(0x0c), accepted ? values : QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    // 0x0d has no editors. The list is kept non-empty because no values for no editors would agree
    // in length.
    QVERIFY(!tree.setValues(0x0d, values.isEmpty() ? QStringList{QStringLiteral("1")} : values));
    QVERIFY(tree.values(0x0d).isEmpty());
}

void TestPropertyWidget::valuesWithGap()
{
    PropertyWidget tree;
    // Parts 0 and 2 of a command with two editors: part 2 is never reached.
    tree.load(section({lineEdit("0e", 0), lineEdit("0e", 2)}));
    // Two values for two editors, so the count alone lets the call succeed despite the gap in the
    // part numbers.
    QVERIFY(tree.setValues(0x0e, {QStringLiteral("a"), QStringLiteral("b")}));
    // Parts are collected from 0 upwards and the missing part 1 ends the list, so the editor with
    // part 2 adds nothing.
    QCOMPARE(tree.values(0x0e), QStringList{QStringLiteral("a")});
}

// With two items the valid indexes are 0 and 1. A refused index makes setValues() return false,
// but the parts that fit are applied all the same, so false does not mean that nothing changed.
void TestPropertyWidget::comboIndexOutOfRange()
{
    PropertyWidget tree;
    tree.load(section({lineEdit("10", 0), combo("10", 1, R"("items":["a","b"])")}));
    QVERIFY(tree.setValues(0x10, {QStringLiteral("x"), QStringLiteral("1")}));
    tree.setCommandState(0x10, AbstractEditWidget::Unchanged);

    // The line edit still takes its value; the combo keeps its selection.
    QVERIFY(!tree.setValues(0x10, {QStringLiteral("y"), QStringLiteral("2")}));
    QCOMPARE(tree.values(0x10), (QStringList{QStringLiteral("y"), QStringLiteral("1")}));
    // -1 is refused too, although QComboBox itself uses it for no selection.
    QVERIFY(!tree.setValues(0x10, {QStringLiteral("y"), QStringLiteral("-1")}));
    QCOMPARE(comboOf(&tree, 0x10, 1)->currentIndex(), 1);
    // Not a number reads as index 0.
    QVERIFY(tree.setValues(0x10, {QStringLiteral("y"), QStringLiteral("first")}));
    QCOMPARE(tree.values(0x10).at(1), QStringLiteral("0"));
    // The baseline is index 1, so falling to index 0 counts as a change.
    QCOMPARE(editorOf(&tree, 0x10, 1)->state(), int(AbstractEditWidget::Changed));
}

// Items come either as a JSON array or as a string holding a script whose result has to be an
// array. Anything else, a failing script included, gives an empty list.
void TestPropertyWidget::comboItems_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("array") << QByteArray(R"(["1200","9600"])") << QStringList{QStringLiteral("1200"), QStringLiteral("9600")};
    // The element that is no string becomes an empty item and is not dropped, so c keeps index 2.
    QTest::newRow("non-string element") << QByteArray(R"(["a",5,"c"])")
                                        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")};
    // The last expression, r, is the result of the script.
    QTest::newRow("script") << QByteArray(R"x("var r=[]; for (var i=11;i<=13;i++) r.push('信道'+i); r")x")
                            << QStringList{QStringLiteral("信道11"), QStringLiteral("信道12"), QStringLiteral("信道13")};
    // Elements of a script's array are converted to text, unlike the 5 in the JSON array above.
    QTest::newRow("script numbers") << QByteArray(R"("[1, 2.5, true]")")
                                    << QStringList{QStringLiteral("1"), QStringLiteral("2.5"), QStringLiteral("true")};
    QTest::newRow("script throws") << QByteArray(R"x("throw new Error('bad')")x") << QStringList();
    QTest::newRow("script syntax error") << QByteArray(R"("[1, 2")") << QStringList();
    QTest::newRow("script not array") << QByteArray(R"("'a,b'")") << QStringList();
    QTest::newRow("object") << QByteArray(R"({"0":"a"})") << QStringList();
    QTest::newRow("number") << QByteArray("3") << QStringList();
}

void TestPropertyWidget::comboItems()
{
    QFETCH(QByteArray, items);
    QFETCH(QStringList, expected);
    PropertyWidget tree;
    tree.load(section({combo("11", 0, "\"items\":" + items)}));
    ExComboBox *box = comboOf(&tree, 0x11, 0);
    QVERIFY(box);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
    QCOMPARE(shown, expected);
    QVERIFY(!box->isEditable());
    // Filling the items selects the first without judging it as an edit.
    QCOMPARE(editorOf(&tree, 0x11, 0)->state(), int(AbstractEditWidget::Unchanged));
    // The value of such a combo is its index: 0 once there are items, and -1 for an empty box,
    // where nothing can be selected.
    QCOMPARE(tree.values(0x11), QStringList{QString::number(expected.isEmpty() ? -1 : 0)});
}

// An editable combo works with its text and honours tool tip, placeholder and validator, while a
// plain one works with its index and ignores those three.
void TestPropertyWidget::editableCombo()
{
    PropertyWidget tree;
    tree.load(section({
        combo("12", 0, R"("items":["100","200"],"editable":true,"toolTip":"tip","placeholder":"ms",
                          "validator":{"type":"int","min":1,"max":500})"),
        combo("13", 0, R"("items":["a"],"toolTip":"ignored","placeholder":"ignored",
                          "validator":{"type":"int","min":1,"max":5})"),
    }));
    ExComboBox *box = comboOf(&tree, 0x12, 0);
    QVERIFY(box->isEditable());
    // The file's tool tip, then what the box accepts.
    QCOMPARE(box->toolTip(), QStringLiteral("tip\n可选（也可输入）：100，200\n1~500的整数"));
    QCOMPARE(box->lineEdit()->placeholderText(), QStringLiteral("ms"));
    QVERIFY(box->validator());

    // Editable: the text is the value, also one that is no item.
    QVERIFY(tree.setValues(0x12, {QStringLiteral("350")}));
    // The value is the text 350 and not an index, and it need not be among the items.
    QCOMPARE(tree.values(0x12), QStringList{QStringLiteral("350")});
    // Makes 350 the baseline for the edits that follow.
    tree.setCommandState(0x12, AbstractEditWidget::Unchanged);
    // Below the minimum of 1, so the validator does not accept it.
    retype(box->lineEdit(), QStringLiteral("0"));
    QCOMPARE(editorOf(&tree, 0x12, 0)->state(), int(AbstractEditWidget::Invalid));
    QCOMPARE(box->styleSheet(), QStringLiteral("QComboBox{border:1px solid red;}"));
    retype(box->lineEdit(), QStringLiteral("200"));
    // Item 200 is in range and differs from 350, so the red border gives way to bold.
    QCOMPARE(editorOf(&tree, 0x12, 0)->state(), int(AbstractEditWidget::Changed));
    QCOMPARE(box->styleSheet(), QStringLiteral("QComboBox{font:bold;}"));
    // The bold of the style sheet has to reach the inner line edit, which is what draws the text.
    QVERIFY(box->lineEdit()->font().bold());
    retype(box->lineEdit(), QStringLiteral("350"));
    QCOMPARE(editorOf(&tree, 0x12, 0)->state(), int(AbstractEditWidget::Unchanged));
    QVERIFY(box->styleSheet().isEmpty());
    // The text the box shows is plain again, not only the box.
    QVERIFY(!box->lineEdit()->font().bold());

    // Not editable: tool tip, placeholder and validator are not read; the tip names the items.
    ExComboBox *plain = comboOf(&tree, 0x13, 0);
    QVERIFY(!plain->isEditable());
    QCOMPARE(plain->toolTip(), QStringLiteral("可选：a"));
    QCOMPARE(plain->validator(), nullptr);
}

// Each key counts only with its proper JSON type; with another type it is treated as absent.
void TestPropertyWidget::lineEditKeys()
{
    PropertyWidget tree;
    tree.load(section({
        lineEdit("14", 0, R"("toolTip":"名字","placeholder":"最多16字","readOnly":true)"),
        lineEdit("15", 0, R"("toolTip":5,"placeholder":false,"readOnly":"true","hexInput":"true")"),
        lineEdit("16", 0, R"("readOnly":false)"),
    }));
    QLineEdit *first = lineOf(&tree, 0x14, 0);
    QCOMPARE(first->toolTip(), QStringLiteral("名字"));
    QCOMPARE(first->placeholderText(), QStringLiteral("最多16字"));
    QVERIFY(first->isReadOnly());
    // A read-only line loses its frame, so that it looks like a label and not like an input.
    QVERIFY(!first->hasFrame());

    QLineEdit *wrongTypes = lineOf(&tree, 0x15, 0);
    // The tool tip is a number and the placeholder a boolean, so neither is shown.
    QVERIFY(wrongTypes->toolTip().isEmpty());
    QVERIFY(wrongTypes->placeholderText().isEmpty());
    // The string "true" is not the boolean true, so the line stays editable.
    QVERIFY(!wrongTypes->isReadOnly());
    retype(wrongTypes, QStringLiteral("abcd"));
    QCOMPARE(wrongTypes->text(), QStringLiteral("abcd")); // no hex aid from a string "true"

    QLineEdit *editable = lineOf(&tree, 0x16, 0);
    QVERIFY(!editable->isReadOnly());
    QVERIFY(editable->hasFrame());
}

// The tip is made of the file's own text, if there is one, followed by a line about the accepted
// input. An editor that takes anything has no such line.
void TestPropertyWidget::toolTipsTellTheRules_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("range") << R"("type":"FrameEditQLineEdit","validator":{"type":"int","min":-5,"max":30})"
                           << QStringLiteral("-5~30的整数");
    // The pattern itself is not shown to the user, only the allowed length in words.
    QTest::newRow("pattern, with the file's tip")
        << R"("type":"FrameEditQLineEdit","toolTip":"名字","validator":{"type":"regular","regular":"[a-z]{1,4}"})"
        << QStringLiteral("名字\n格式：1~4个规定的字符");
    QTest::newRow("hex bytes") << R"("type":"FrameEditQLineEdit","hexInput":true)"
                               << QStringLiteral("十六进制字节，两位一组，空格分开");
    QTest::newRow("items") << R"("type":"FrameEditMComboBox","items":["关","开"])" << QStringLiteral("可选：关，开");
    QTest::newRow("items from a script") << R"x("type":"FrameEditMComboBox","items":"[1, 2].map(String)")x"
                                         << QStringLiteral("可选：1，2");
    // The 96 items run from c0 to c95. A long list is cut to its first two and its last item, with
    // the total behind them.
    QTest::newRow("a long list by its ends")
        << R"x("type":"FrameEditMComboBox","items":"Array.apply(null, Array(96)).map(function (x, i) { return 'c' + i; })")x"
        << QStringLiteral("可选：c0，c1，…，c95（共96项）");
    QTest::newRow("anything goes") << R"("type":"FrameEditQLineEdit")" << QString();
    QTest::newRow("read-only shows a value") << R"("type":"FrameEditQLineEdit","readOnly":true,"toolTip":"版本")"
                                             << QStringLiteral("版本");
}

// Each editor tells in its tool tip what it accepts, as airlink-cli tells a refused value.
void TestPropertyWidget::toolTipsTellTheRules()
{
    QFETCH(QString, edit);
    QFETCH(QString, toolTip);
    PropertyWidget tree;
    // The row supplies the members that follow command. The local name hides the json() helper, so
    // the text is parsed directly.
    const QByteArray json = QStringLiteral(R"([{"treeItem":{"name":"x"},"edit":{"command":"40",%1}}])").arg(edit).toUtf8();
    QCOMPARE(tree.load(QJsonDocument::fromJson(json).array()), 0);
    // findEditor() returns the base type and this cast is not checked at run time, so it depends
    // on load() creating FrameEditWidget objects.
    auto *binding = static_cast<FrameEditWidget *>(tree.findEditor(0x40, 0));
    QVERIFY(binding);
    // An editable combo contains a line edit of its own. The combo is therefore looked up second
    // and replaces it, as the tip is set on the box.
    QWidget *inner = binding->editor()->findChild<QLineEdit *>();
    if (auto *box = binding->editor()->findChild<ExComboBox *>())
        inner = box;
    QVERIFY(inner);
    QCOMPARE(inner->toolTip(), toolTip);
}

// Walks one editor through invalid, changed and unchanged again, checking its style and the two
// lists of the tree at each stage.
void TestPropertyWidget::intValidatorStates()
{
    PropertyWidget tree;
    tree.load(section({lineEdit("17", 0, R"("validator":{"type":"int","min":11,"max":26})")}));
    QVERIFY(tree.setValues(0x17, {QStringLiteral("15")}));
    // Makes 15 the baseline, which the last step returns to.
    tree.setCommandState(0x17, AbstractEditWidget::Unchanged);
    AbstractEditWidget *editor = editorOf(&tree, 0x17, 0);
    QLineEdit *edit = lineOf(&tree, 0x17, 0);
    QCOMPARE(editor->baseline(), QStringLiteral("15"));

    // An empty text could still become a valid number, but the editor treats whatever is not
    // acceptable as invalid.
    retype(edit, QString());
    QCOMPARE(editor->state(), int(AbstractEditWidget::Invalid));
    QCOMPARE(edit->styleSheet(), QStringLiteral("QLineEdit{border:1px solid red;}"));
    QCOMPARE(tree.invalidEditors().size(), 1);
    // An invalid edit is not listed as changed, although its text differs from the baseline.
    QVERIFY(tree.changedCommands().isEmpty());

    retype(edit, QStringLiteral("2")); // intermediate: a prefix of 20..26
    QCOMPARE(editor->state(), int(AbstractEditWidget::Invalid));
    // Within 11 to 26 and different from 15.
    retype(edit, QStringLiteral("20"));
    QCOMPARE(editor->state(), int(AbstractEditWidget::Changed));
    QCOMPARE(edit->styleSheet(), QStringLiteral("QLineEdit{font:bold;}"));
    QCOMPARE(tree.changedCommands(), QList<int>{0x17});
    QVERIFY(tree.invalidEditors().isEmpty());

    retype(edit, QStringLiteral("15"));
    QCOMPARE(editor->state(), int(AbstractEditWidget::Unchanged));
    // Back at the baseline, the editor drops its bold style as well.
    QVERIFY(edit->styleSheet().isEmpty());
    QVERIFY(tree.changedCommands().isEmpty());
}

void TestPropertyWidget::regularValidator_data()
{
    QTest::addColumn<QByteArray>("validator");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("state");
    const QByteArray name = R"({"type":"regular","regular":"[A-Z]{2}[0-9]{2}"})";
    QTest::newRow("full match") << name << QStringLiteral("AB12") << QStringLiteral("AB12") << int(AbstractEditWidget::Changed);
    // Two letters are the beginning of a match, so the keys are let through, but the unfinished
    // text is invalid.
    QTest::newRow("prefix") << name << QStringLiteral("AB") << QStringLiteral("AB") << int(AbstractEditWidget::Invalid);
    // Keys the pattern can never accept are refused outright.
    QTest::newRow("case-sensitive") << name << QStringLiteral("ab12") << QString() << int(AbstractEditWidget::Unchanged);
    // The type name is case-sensitive. With a capital R it is unknown, no rule applies, and
    // letters are accepted despite the digit pattern.
    const QByteArray unknown = R"({"type":"Regular","regular":"[0-9]"})";
    QTest::newRow("unknown type") << unknown << QStringLiteral("xyz") << QStringLiteral("xyz") << int(AbstractEditWidget::Changed);
    // A validator given as a bare string is ignored in the same way.
    const QByteArray notObject = R"("int")";
    QTest::newRow("not an object") << notObject << QStringLiteral("xyz") << QStringLiteral("xyz") << int(AbstractEditWidget::Changed);
}

void TestPropertyWidget::regularValidator()
{
    QFETCH(QByteArray, validator);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, state);
    PropertyWidget tree;
    tree.load(section({lineEdit("18", 0, "\"validator\":" + validator)}));
    QLineEdit *edit = lineOf(&tree, 0x18, 0);
    edit->setFocus();
    // Sends single key presses, because a line edit checks typed input against its validator,
    // while text set by the program goes in unchecked.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    // When every key was refused the text is still empty, equal to the baseline, and so the state
    // is Unchanged and not Invalid.
    QCOMPARE(editorOf(&tree, 0x18, 0)->state(), state);
}

void TestPropertyWidget::intBoundsOfWrongType()
{
    PropertyWidget tree;
    // The minimum is a string and the maximum has a fraction, so neither is a whole JSON number.
    tree.load(section({lineEdit("18", 0, R"("validator":{"type":"int","min":"1","max":9.5})")}));
    // Bounds of the wrong type read as 0: only 0 is a whole value.
    const QValidator *validator = lineOf(&tree, 0x18, 0)->validator();
    QVERIFY(validator);
    // validate() takes the text and the position by reference, so they have to be variables.
    QString zero = QStringLiteral("0");
    QString one = QStringLiteral("1");
    int position = 1;
    QCOMPARE(validator->validate(zero, position), QValidator::Acceptable);
    // 1 would pass if the bounds were read as 1 and 9, so its refusal proves that they were not.
    QVERIFY(validator->validate(one, position) != QValidator::Acceptable);
}

// Until something has been read the baseline is empty, and whatever the user enters counts as a
// change.
void TestPropertyWidget::baselineEmptyBeforeRead()
{
    PropertyWidget tree;
    tree.load(section({lineEdit("19", 0), combo("1a", 0, R"("items":["a","b","c"])")}));
    QVERIFY(editorOf(&tree, 0x19, 0)->baseline().isEmpty());
    // The combo already shows its first item, yet its baseline is the empty text and not 0.
    QVERIFY(editorOf(&tree, 0x1a, 0)->baseline().isEmpty());
    QTest::keyClicks(lineOf(&tree, 0x19, 0), QStringLiteral("x"));
    QCOMPARE(editorOf(&tree, 0x19, 0)->state(), int(AbstractEditWidget::Changed));
    comboOf(&tree, 0x1a, 0)->setCurrentIndex(2);
    // The value is now 2 against an empty baseline.
    QCOMPARE(editorOf(&tree, 0x1a, 0)->state(), int(AbstractEditWidget::Changed));
    QCOMPARE(comboOf(&tree, 0x1a, 0)->styleSheet(), QStringLiteral("QComboBox{font:bold;}"));
    QList<int> changed = tree.changedCommands();
    std::sort(changed.begin(), changed.end());
    QCOMPARE(changed, (QList<int>{0x19, 0x1a}));
}

// A command stays changed until each of its editors is back at its own baseline.
void TestPropertyWidget::editBackToBaselineIsUnchanged()
{
    PropertyWidget tree;
    tree.load(section({lineEdit("1b", 0), combo("1b", 1, R"("items":["a","b","c"])")}));
    QVERIFY(tree.setValues(0x1b, {QStringLiteral("abc"), QStringLiteral("1")}));
    tree.setCommandState(0x1b, AbstractEditWidget::Unchanged);
    QVERIFY(tree.changedCommands().isEmpty());

    // The cursor goes to the end first, so that the backspace turns abc into ab.
    QTest::keyClick(lineOf(&tree, 0x1b, 0), Qt::Key_End);
    QTest::keyClick(lineOf(&tree, 0x1b, 0), Qt::Key_Backspace);
    comboOf(&tree, 0x1b, 1)->setCurrentIndex(0);
    QCOMPARE(tree.changedCommands(), QList<int>{0x1b});
    QTest::keyClicks(lineOf(&tree, 0x1b, 0), QStringLiteral("c"));
    // The line is back at abc, but the combo is still at 0 against a baseline of 1, so the command
    // remains listed.
    QCOMPARE(tree.changedCommands(), QList<int>{0x1b});
    comboOf(&tree, 0x1b, 1)->setCurrentIndex(1);
    QVERIFY(tree.changedCommands().isEmpty());
}

// Digits keep their case and are grouped in twos, an odd last one stands alone, and other
// characters are dropped.
void TestPropertyWidget::hexInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("six digits") << QStringLiteral("a1B2c3") << QStringLiteral("a1 B2 c3");
    QTest::newRow("three digits") << QStringLiteral("123") << QStringLiteral("12 3");
    QTest::newRow("one digit") << QStringLiteral("f") << QStringLiteral("f");
    QTest::newRow("two digits") << QStringLiteral("0A") << QStringLiteral("0A");
    QTest::newRow("no hex digit") << QStringLiteral("xyz!") << QString();
    // Dropping g, the dash, h and the blank leaves 1 2 3 4, which is regrouped as 12 34.
    QTest::newRow("mixed") << QStringLiteral("1g2-h3 4") << QStringLiteral("12 34");
}

void TestPropertyWidget::hexInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    PropertyWidget tree;
    tree.load(section({lineEdit("1c", 0, R"("hexInput":true)")}));
    QLineEdit *edit = lineOf(&tree, 0x1c, 0);
    edit->setFocus();
    // Typed key by key, so the text is regrouped again and again on the way and not once at the
    // end.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    // The state follows the regrouped text.
    QCOMPARE(editorOf(&tree, 0x1c, 0)->state(),
             int(shown.isEmpty() ? AbstractEditWidget::Unchanged : AbstractEditWidget::Changed));

    // Values read from the device are shown as they come.
    QVERIFY(tree.setValues(0x1c, {QStringLiteral("a1b2c3")}));
    // Grouping belongs to typing; setValues() leaves the text without blanks.
    QCOMPARE(edit->text(), QStringLiteral("a1b2c3"));
}

// Regrouping rewrites the whole text, so the cursor has to be carried over to the same digit.
void TestPropertyWidget::hexInputKeepsCursor()
{
    PropertyWidget tree;
    tree.load(section({lineEdit("1d", 0, R"("hexInput":true)")}));
    QVERIFY(tree.setValues(0x1d, {QStringLiteral("12 34")}));
    tree.setCommandState(0x1d, AbstractEditWidget::Unchanged);
    QLineEdit *edit = lineOf(&tree, 0x1d, 0);
    edit->setFocus();
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, QStringLiteral("a"));
    // Typing a after the 1 gives 1a2 34. Its digits 1a234 are grouped anew as 1a 23 4.
    QCOMPARE(edit->text(), QStringLiteral("1a 23 4"));
    QCOMPARE(edit->cursorPosition(), 3); // moved on by the blank inserted before it
    QCOMPARE(editorOf(&tree, 0x1d, 0)->state(), int(AbstractEditWidget::Changed));

    // Removing the blank regroups to the baseline text: unchanged again.
    QVERIFY(tree.setValues(0x1d, {QStringLiteral("12 34")}));
    tree.setCommandState(0x1d, AbstractEditWidget::Unchanged);
    // Just behind the blank, so the backspace removes the blank and not a digit. The remaining
    // 1234 is grouped to 12 34 again.
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("12 34"));
    QCOMPARE(editorOf(&tree, 0x1d, 0)->state(), int(AbstractEditWidget::Unchanged));
}

void TestPropertyWidget::hexInputWithPattern()
{
    // The validator judges each key before the pairs are regrouped, so a pattern for hex
    // pairs must take the digits without their blanks as a possible beginning.
    PropertyWidget tree;
    // Asks for four pairs, with an optional blank after each of the first three. Being optional,
    // it lets a1 b2c pass until the regrouping puts the blank in.
    tree.load(section({lineEdit("1e", 0, R"("hexInput":true,
        "validator":{"type":"regular","regular":"([0-9a-fA-F]{2} ?){3}[0-9a-fA-F]{2}"})")}));
    QLineEdit *edit = lineOf(&tree, 0x1e, 0);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("a1b2c3"));
    QCOMPARE(edit->text(), QStringLiteral("a1 b2 c3"));
    // Three of the four pairs are there, a possible beginning but not a full match.
    QCOMPARE(editorOf(&tree, 0x1e, 0)->state(), int(AbstractEditWidget::Invalid));
    QTest::keyClicks(edit, QStringLiteral("d4e5"));
    // d4 completes the fourth pair. Nothing may follow it, so e and 5 are refused and the text
    // stays valid.
    QCOMPARE(edit->text(), QStringLiteral("a1 b2 c3 d4"));
    QCOMPARE(editorOf(&tree, 0x1e, 0)->state(), int(AbstractEditWidget::Changed));
}

// Supplies main() with the application object that widgets need before they can be created.
QTEST_MAIN(TestPropertyWidget)
#include "tst_PropertyWidget.moc"
