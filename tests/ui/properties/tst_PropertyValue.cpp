// What a typed value writes: the reading airlink-cli's set and import use, the same one the
// window's editors validate with, against the bytes the model's script puts on the line.
#include "AbstractEditWidget.h"
#include "AppCore.h"
#include "FrameManager.h"
#include "FrameProtocol.h"
#include "PropertyModel.h"
#include "PropertyValue.h"
#include "TestEnv.h"
#include "Translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QValidator>
#include <QtTest>

// Each row installs a language, loads the model afresh and sends typed text through
// PropertyValue::parse(). Accepted text is followed on to the bytes of the write frame, refused
// text to the wording of the message.
class TestPropertyValue : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the cases, which read the copied configuration without changing it.
    void initTestCase();
    void typedValueWritesWhatItNames_data();
    void typedValueWritesWhatItNames();
    void choicesByNumberTextOrPosition_data();
    void choicesByNumberTextOrPosition();
    void machineValuesReadBack_data();
    void machineValuesReadBack();

private:
    // Belongs to the test object, so the copied files stay in place until the last case is done.
    QTemporaryDir configure;
};

namespace {

// Adds the outer braces, so callers pass just the members of an edit object. Malformed text would
// give an empty object here and not an error.
PropertyModel::Field fieldOf(const char *json)
{
    return PropertyModel::fieldFrom(QJsonDocument::fromJson(QByteArray("{") + json + "}").object());
}

// The state the window's editor gives a text, through the validator it installs.
PropertyValue::State editorState(const PropertyModel::Field &field, const QString &text)
{
    // Parent of the validator, which is therefore deleted on return.
    QObject owner;
    QValidator *validator = AbstractEditWidget::createValidator(field, &owner);
    // A field without a validator takes any text.
    if (!validator)
        return PropertyValue::Acceptable;
    // validate() takes text and cursor by reference and may change them, so it gets a copy.
    QString input = text;
    int position = input.size();
    switch (validator->validate(input, position)) {
    case QValidator::Acceptable:
        return PropertyValue::Acceptable;
    case QValidator::Intermediate:
        return PropertyValue::Intermediate;
    default:
        return PropertyValue::Invalid;
    }
}

}

void TestPropertyValue::initTestCase()
{
    QVERIFY(configure.isValid());
    TestEnv::useConfigureCopy(configure);
}

// One typed text for each editor of the command. The data column holds the expected bytes in hex,
// and when it is empty the row expects a refusal containing the said text.
void TestPropertyValue::typedValueWritesWhatItNames_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("data");      // the bytes written; empty: refused
    QTest::addColumn<QString>("said");      // a part of the refusal
    const QString zh = QStringLiteral("zh");
    const QString en = QStringLiteral("en");
    // A list of choices: the value as shown or its number, a position only as #N.
    QTest::newRow("list: channel by number") << zh << 0x20 << QStringList{"15"} << "0f" << "";
    QTest::newRow("list: channel as shown") << en << 0x20 << QStringList{"15 (2425 MHz)"} << "0f" << "";
    // Positions count from 0 and the list starts at channel 11, so #4 is channel 15, written as
    // 0f.
    QTest::newRow("list: channel by position") << zh << 0x20 << QStringList{"#4"} << "0f" << "";
    // A bare 4 is not taken as a position, although position 4 exists.
    QTest::newRow("list: no channel 4") << en << 0x20 << QStringList{"4"} << "" << "#0 to #15";
    QTest::newRow("list: no position 16") << en << 0x20 << QStringList{"#16"} << "" << "11 (2405 MHz)";
    QTest::newRow("list: power by number") << zh << 0x21 << QStringList{"8"} << "08" << "";
    // Written as a signed byte: 256 - 8 = 248, which is f8.
    QTest::newRow("list: negative power") << zh << 0x21 << QStringList{"-8"} << "f8" << "";
    QTest::newRow("list: blanks and case") << en << 0x21 << QStringList{"8DBM"} << "08" << "";
    // Items are recognised in either language, whichever one is installed.
    QTest::newRow("list: Chinese item under English") << en << 0x0b << QStringList{"路由器"} << "01" << "";
    QTest::newRow("list: English item under Chinese") << zh << 0x0b << QStringList{"Router"} << "01" << "";
    QTest::newRow("list: a bare number is no position") << en << 0x0b << QStringList{"1"} << "" << "Coordinator";
    // The number takes two bytes with the high one first, 20 being 00 14, and the unit is written
    // as its position 2.
    QTest::newRow("list and number") << en << 0x24 << QStringList{"20", "分钟"} << "00 14 02" << "";
    QTest::newRow("list and number by position") << zh << 0x24 << QStringList{"20", "#2"} << "00 14 02" << "";
    // A number: digits in range.
    QTest::newRow("number") << zh << 0x25 << QStringList{"15"} << "0f" << "";
    QTest::newRow("number out of range") << en << 0x25 << QStringList{"16"} << "" << "from 0 to 15";
    QTest::newRow("number with a letter") << en << 0x25 << QStringList{"1x"} << "" << "from 0 to 15";
    // 9600 is 0x2580, written in four bytes with the high ones first.
    QTest::newRow("editable list, typed number") << zh << 0x22 << QStringList{"9600"} << "00 00 25 80" << "";
    // Hex: digits and separators only, regrouped.
    QTest::newRow("hex") << zh << 0x0e << QStringList{"abcd"} << "ab cd" << "";
    QTest::newRow("hex with separators") << zh << 0x0e << QStringList{"AB:cd"} << "ab cd" << "";
    QTest::newRow("hex with a stray letter") << en << 0x0e << QStringList{"abXcd"} << "" << "only hex digits";
    // Three digits make one and a half bytes, short of the two that are required.
    QTest::newRow("hex too short") << en << 0x0e << QStringList{"abc"} << "" << "2 hex bytes";
    QTest::newRow("hex with a letter past ASCII") << en << 0x0e << QStringList{"abcd\u00e9"} << "" << "only hex digits";
    // Text: no control characters; the length told in words.
    QTest::newRow("text") << zh << 0x04 << QStringList{"line-7"} << "6c 69 6e 65 2d 37" << "";
    QTest::newRow("text with a line break") << en << 0x04 << QStringList{"a\nb"} << "" << "control characters";
    // Seventeen characters, one more than allowed.
    QTest::newRow("text too long") << en << 0x04 << QStringList{"12345678901234567"} << "" << "1 to 16 characters";
    QTest::newRow("text empty") << zh << 0x04 << QStringList{""} << "" << "1~16个字符";
}

void TestPropertyValue::typedValueWritesWhatItNames()
{
    QFETCH(QString, language);
    QFETCH(int, cmd);
    QFETCH(QStringList, typed);
    QFETCH(QString, data);
    QFETCH(QString, said);
    // Installed before the model is loaded, so that the row's language is in force for the item
    // texts and for the refusal.
    Translation::install(qApp, language);
    PropertyModel model;
    QString errorText;
    QCOMPARE(model.load(AppCore::configureDir() + QStringLiteral("/HR17/property.json"), errorText), 0);
    const QList<PropertyModel::Field> fields = model.fields(cmd);
    // Guards the loop below, which reads typed by the field's index.
    QCOMPARE(fields.size(), typed.size());

    QStringList values;
    QString refusal;
    for (int i = 0; i < fields.size(); ++i) {
        QString value;
        QString error;
        const bool taken = PropertyValue::parse(fields.at(i), typed.at(i), value, error) == 0;
        // Added after a refusal too, so that values keeps one entry per field.
        values << value;
        // The first refusal is the one judged. The loop carries on so that the remaining fields
        // are still compared with their editors.
        if (!taken && refusal.isEmpty())
            refusal = error;
        // The window's editor takes exactly what the command line takes.
        if (!fields.at(i).byIndex())
            QCOMPARE(editorState(fields.at(i), typed.at(i)) == PropertyValue::Acceptable, taken);
    }
    if (data.isEmpty()) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(values.join(QLatin1Char(','))));
        QVERIFY2(refusal.contains(said), qPrintable(refusal));
        // Said in words, once.
        QVERIFY2(!refusal.contains(QLatin1String(".{")) && !refusal.contains(QLatin1String("[0-9")), qPrintable(refusal));
        // Finding the rule twice would mean that the message repeats itself.
        QVERIFY2(refusal.count(said) == 1, qPrintable(refusal));
        return;
    }
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    FrameManager frames(QStringLiteral("HR17"));
    // The frame is built from the parsed values, not from the typed text, so this covers the whole
    // way from the keyboard to the line. The blanks in the hex output match the table.
    QCOMPARE(frames.writeFrame(cmd, values).data.toHex(' '), data.toLatin1());
}

// The items are 1 a, 2 a, 1 b and 0.5 c, at positions 0 to 3.
void TestPropertyValue::choicesByNumberTextOrPosition_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");   // -1: refused
    QTest::addColumn<QString>("said");
    QTest::newRow("one number names one item") << "2" << 1 << "";
    // Items 0 and 2 both start with 1, so the choice is refused and the message offers the two
    // candidates.
    QTest::newRow("a number two items start with") << "1" << -1 << "1 a, 1 b";
    QTest::newRow("a position") << "#0" << 0 << "";
    QTest::newRow("the full text") << "1 b" << 2 << "";
    QTest::newRow("a decimal number") << "0.5" << 3 << "";
    QTest::newRow("nothing") << "" << -1 << "#0 to #3";
}

// Two items starting with the same number cannot be told apart by it.
void TestPropertyValue::choicesByNumberTextOrPosition()
{
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(QString, said);
    Translation::install(qApp, QStringLiteral("en"));
    // The list is not editable, so a successful parse gives the item's index as text and not the
    // item itself.
    const PropertyModel::Field field = fieldOf(R"("type":"FrameEditMComboBox","items":["1 a","2 a","1 b","0.5 c"])");
    QString value;
    QString error;
    const int result = PropertyValue::parse(field, typed, value, error);
    if (index < 0) {
        QCOMPARE(result, -1);
        QVERIFY2(error.contains(said), qPrintable(error));
    } else {
        QVERIFY2(result == 0, qPrintable(error));
        QCOMPARE(value, QString::number(index));
    }
}

// scriptValue is what the model's script works with, for a list the index. The json column is the
// language-independent form of the same value.
void TestPropertyValue::machineValuesReadBack_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("scriptValue");
    QTest::addColumn<QString>("json");
    // Index 4 of the channel list shows 15, so the number 15 is given out.
    QTest::newRow("a channel by its number") << 0x20 << 0 << "4" << "15";
    QTest::newRow("a power by its number") << 0x21 << 0 << "0" << "-8";
    // The units have no number to go by, so the position is given as a string.
    QTest::newRow("a list without numbers by position") << 0x24 << 1 << "2" << "\"#2\"";
    QTest::newRow("a whole number") << 0x25 << 0 << "7" << "7";
    QTest::newRow("hex as text") << 0x0e << 0 << "ab cd" << "\"ab cd\"";
}

// A value the same in every language reads back to the same value in every language.
void TestPropertyValue::machineValuesReadBack()
{
    QFETCH(int, cmd);
    QFETCH(int, part);
    QFETCH(QString, scriptValue);
    QFETCH(QString, json);
    // The model is loaded again for each language, as the item texts may differ while the machine
    // value must not.
    for (const QString &language : {QStringLiteral("zh"), QStringLiteral("en")}) {
        Translation::install(qApp, language);
        PropertyModel model;
        QString errorText;
        QCOMPARE(model.load(AppCore::configureDir() + QStringLiteral("/HR17/property.json"), errorText), 0);
        const PropertyModel::Field field = model.fields(cmd).at(part);
        const QJsonValue machine = PropertyValue::machineValue(field, scriptValue);
        // QJsonDocument holds an array or an object, not a bare value, hence the array around it.
        // Comparing the text also tells the number 15 from the string "15".
        QCOMPARE(QJsonDocument(QJsonArray{machine}).toJson(QJsonDocument::Compact), "[" + json.toUtf8() + "]");
        QString value;
        // Goes the way back: the machine value is turned into text a user could type, and parsing
        // that has to give the original script value.
        QVERIFY2(PropertyValue::parse(field, PropertyValue::typedText(machine), value, errorText) == 0, qPrintable(errorText));
        QCOMPARE(value, scriptValue);
    }
}

// Also creates the application object that qApp stands for in the cases.
QTEST_MAIN(TestPropertyValue)
#include "tst_PropertyValue.moc"
