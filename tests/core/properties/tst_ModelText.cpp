// Names from the model data (property.json, commandString.json) follow the interface
// language: the English beside each Chinese name under English, the Chinese under Chinese,
// and the Chinese wherever the English is missing or would not fit.
#include "AppCore.h"
#include "ChineseTextFinder.h"
#include "PropertyModel.h"
#include "TestEnv.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {


// A file that cannot be opened, or that holds no JSON object, gives an empty object instead of an
// error.
QJsonObject readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The texts the property model gives a window: row names and tool tips, editor tool tips,
// placeholders and the items of fixed combo boxes, in tree order.
void collect(const PropertyModel &model, const QList<PropertyModel::Row> &rows, QStringList &names, QStringList &texts)
{
    // A row comes before its children. fileNames() walks the file in the same order, so the two
    // lists can be compared item by item.
    for (const PropertyModel::Row &row : rows) {
        names << row.name;
        texts << row.name << row.toolTip;
        // A negative index marks a row without an editor; it has no field to look up.
        if (row.field >= 0) {
            const PropertyModel::Field &field = model.field(row.field);
            texts << field.toolTip << field.placeholder;
            // Items of editable combo boxes stay Chinese in every language, so collecting them
            // would break the check for Chinese text under English.
            if (field.byIndex())
                texts << field.items;
        }
        collect(model, row.children, names, texts);
    }
}

// The "name" (or "name_en") of every tree item of the file, in tree order.
void fileNames(const QJsonValue &entries, const QString &key, QStringList &names)
{
    // A missing "children" turns into an empty array, which ends the recursion. A missing name
    // still adds an empty string, so under English an entry without "name_en" fails the comparison
    // with the Chinese name the model falls back to.
    for (const QJsonValue &entry : entries.toArray()) {
        names << entry.toObject().value(QStringLiteral("treeItem")).toObject().value(key).toString();
        fileNames(entry.toObject().value(QStringLiteral("children")), key, names);
    }
}

}

// models() checks the shipped files of six models in both languages, where no fallback is allowed
// to occur. fallback() feeds single entries to the property model to check which text wins when
// the English one is absent or unusable.
class TestModelText : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir;
    QString configure;
    AppCore *core = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        configure = TestEnv::useConfigureCopy(dir);
        core = new AppCore(this);
    }

    // The language is installed on the application and not on a single model, so the last row's
    // choice would otherwise stay in force.
    void cleanupTestCase() { Translation::install(qApp, QStringLiteral("zh")); }

    // Six models in two languages give twelve rows, named like "HR17 en".
    void models_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("language");
        for (const char *model : {"HR17", "TQV30S", "TQV300", "TQV301", "TQV700", "TQV701"}) {
            for (const char *language : {"en", "zh"})
                QTest::addRow("%s %s", model, language) << QString::fromLatin1(model) << QString::fromLatin1(language);
        }
    }

    // Every shipped name comes out in the language, exactly as the file gives it.
    void models()
    {
        QFETCH(QString, model);
        QFETCH(QString, language);
        // install() returns the language now in force. Without this check a language that failed
        // to load would show up later as a puzzling mismatch of names.
        QCOMPARE(Translation::install(qApp, language), language);
        const bool english = language == QLatin1String("en");
        const QString key = english ? QStringLiteral("name_en") : QStringLiteral("name");

        const QJsonObject file = readObject(QStringLiteral("%1/%2/property.json").arg(configure, model));
        PropertyModel properties;
        QString errorText;
        QCOMPARE(properties.load(QStringLiteral("%1/%2/property.json").arg(configure, model), errorText), 0);
        QStringList names;
        QStringList texts;
        QStringList expected;
        // Base comes before Other, matching the order in which the expected names are gathered
        // below.
        for (PropertyModel::Section section : {PropertyModel::Base, PropertyModel::Other})
            collect(properties, properties.rows(section), names, texts);
        fileNames(file.value(QStringLiteral("base")), key, expected);
        fileNames(file.value(QStringLiteral("other")), key, expected);
        QCOMPARE(names, expected);
        texts << properties.deviceTypeNames();
        QVERIFY(!properties.deviceTypeNames().isEmpty());

        const QVariant product = AppCore::productFromName(model.toLatin1());
        QVERIFY(product.isValid());
        const QJsonObject commands = readObject(QStringLiteral("%1/%2/commandString.json").arg(configure, model));
        for (auto it = commands.begin(); it != commands.end(); ++it) {
            // A key ending in _en holds the English text of the key without the ending. It is no
            // hexadecimal number, so converting it would give code 0.
            if (it.key().endsWith(QLatin1String("_en")))
                continue;
            const int code = it.key().toInt(nullptr, 16);
            const QString name = core->commandName(product, code);
            // Read straight from the file without a fallback, so a command lacking its English
            // entry fails here.
            QCOMPARE(name, commands.value(english ? it.key() + QStringLiteral("_en") : it.key()).toString());
            texts << name << core->commandString(product, code);
        }

        QStringList chinese;
        std::copy_if(texts.cbegin(), texts.cend(), std::back_inserter(chinese), ChineseTextFinder::hasChinese);
        // The check runs both ways. Finding Chinese text under "zh" proves that the list is not
        // empty and that the finder works, without which the English check could pass on nothing.
        if (english)
            QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
        else
            QVERIFY(!chinese.isEmpty());
        // The English form of a command's label; the Chinese one stays as it always was.
        QCOMPARE(core->commandString(product, 0x0f), english ? QStringLiteral("0x0f (Read basic properties)")
                                                    : QStringLiteral("0x0f（读取基本属性）"));
    }

    void fallback_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        // Pattern for a combo box with fixed items; %1 takes the items and any further editor keys
        // of a row.
        const QString fixed = QStringLiteral(R"({"treeItem": {"name": "单位", "name_en": "Unit"},
            "edit": {"type": "FrameEditMComboBox", "command": "24", %1}})");
        QTest::newRow("name") << R"({"treeItem": {"name": "单位", "name_en": "Unit"}})" << "Unit" << "单位";
        QTest::newRow("no English name") << R"({"treeItem": {"name": "单位"}})" << "单位" << "单位";
        // An empty English name counts as missing, otherwise the row would be shown without a
        // name.
        QTest::newRow("empty English name") << R"({"treeItem": {"name": "单位", "name_en": ""}})" << "单位" << "单位";
        QTest::newRow("English name not text") << R"({"treeItem": {"name": "单位", "name_en": 5}})" << "单位" << "单位";
        QTest::newRow("row tool tip") << R"({"treeItem": {"name": "a", "toolTip": "提示", "toolTip_en": "Hint"}})"
                                      << "Hint" << "提示";
        // fallback() joins the items with |, so the list ms, s is expected as "ms|s".
        QTest::newRow("items") << fixed.arg(R"("items": ["毫秒", "秒"], "items_en": ["ms", "s"])") << "ms|s" << "毫秒|秒";
        // An item's place is its value: a list of another length is not used.
        QTest::newRow("items of another length") << fixed.arg(R"("items": ["毫秒", "秒"], "items_en": ["ms"])")
                                                 << "毫秒|秒" << "毫秒|秒";
        // The fallback works item by item here: the empty first item becomes the Chinese one,
        // while the second stays English.
        QTest::newRow("empty English item") << fixed.arg(R"("items": ["毫秒", "秒"], "items_en": ["", "s"])")
                                            << "毫秒|s" << "毫秒|秒";
        // An editable combo box sends its item text: its items are never replaced.
        QTest::newRow("editable items") << fixed.arg(R"("editable": true, "items": ["一", "二"], "items_en": ["1", "2"])")
                                        << "一|二" << "一|二";
        QTest::newRow("placeholder") << R"({"treeItem": {"name": "a"}, "edit": {"type": "FrameEditQLineEdit",
            "command": "24", "placeholder": "数字", "placeholder_en": "digits"}})" << "digits" << "数字";
    }

    // What a row shows: its name, or for an editor its tool tip, placeholder or items.
    void fallback()
    {
        QFETCH(QString, entry);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // loadSection() takes a section as an array of entries, so the single entry is wrapped in
        // brackets. The next check catches a row whose JSON is malformed.
        const QJsonDocument doc = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(entry).toUtf8());
        QVERIFY(doc.isArray());
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
            Translation::install(qApp, language);
            // A new model for each language, so that no text loaded under the first can remain for
            // the second.
            PropertyModel model;
            model.loadSection(PropertyModel::Base, doc.array());
            QCOMPARE(model.rows(PropertyModel::Base).size(), 1);
            const PropertyModel::Row row = model.rows(PropertyModel::Base).first();
            // Later checks override earlier ones: the tool tip replaces the name, and the editor's
            // items or placeholder replace both. A test row therefore shows the one text it is
            // about, such as "Hint" and not its name "a".
            QString shown = row.name;
            if (!row.toolTip.isEmpty())
                shown = row.toolTip;
            if (row.field >= 0) {
                const PropertyModel::Field &field = model.field(row.field);
                if (field.combo)
                    shown = field.items.join(QLatin1Char('|'));
                else if (!field.placeholder.isEmpty())
                    shown = field.placeholder;
            }
            QCOMPARE(shown, language == QLatin1String("en") ? english : chinese);
        }
    }
};

QTEST_GUILESS_MAIN(TestModelText)
#include "tst_ModelText.moc"
