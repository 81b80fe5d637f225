/*
 * Checks the configuration of each model by doing what the property window does, without a window.
 * The rows of the property model are flattened into editor rules and grouped by command; the
 * script bridge turns values into frames, the simulator answers them, and the decoded values are
 * held against the rules. initTestCase has to run first, because it supplies the configuration
 * path and the serial object that the later tests share. The tests that talk to the simulator open
 * a session of their own for the model they check.
 */
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DeviceErrors.h"
#include "FrameManager.h"
#include "MSerial.h"
#include "PropertyModel.h"
#include "SimSession.h"
#include "TestEnv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// One editor of property.json as the property model gives it to the window and airlink-cli.
struct EditorRule
{
    // "base" or "other". It decides how readValues gets the value: from the common reply or with a
    // request of its own.
    QString tab;
    PropertyModel::Field field;
    bool readOnly = false;
    bool readable = true;
    // For write-only keys this example also serves as the value that is written.
    QString placeholder;
};

namespace {

const QStringList Models = {QStringLiteral("HR17"), QStringLiteral("TQV30S"), QStringLiteral("TQV300"),
                            QStringLiteral("TQV301"), QStringLiteral("TQV700"), QStringLiteral("TQV701")};
// The models compared with TQV30S. TQV30S is the reference and not in the list, so tests that
// cover it as well add it themselves.
const QStringList Family = {QStringLiteral("TQV300"), QStringLiteral("TQV301"), QStringLiteral("TQV700"),
                            QStringLiteral("TQV701")};

// At least two digits in lower case: 5 becomes "05" and 0x1a becomes "1a". The JSON files use this
// form as keys, unlike the script functions, whose names have no leading zero.
QString hex2(int code)
{
    return QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0'));
}

// A file that cannot be opened or parsed gives a null document, and its object is empty. Callers
// notice that by an empty object or a missing value.
QJsonDocument readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonDocument();
    return QJsonDocument::fromJson(file.readAll());
}

// Walks the tree depth first. A row may carry an editor and have children too, so the children are
// visited in either case.
void collect(const QString &tab, const PropertyModel &model, const QList<PropertyModel::Row> &rows,
             QList<EditorRule> &editors, QStringList &problems)
{
    for (const PropertyModel::Row &row : rows) {
        // A negative index marks a row without an editor.
        if (row.field >= 0) {
            EditorRule rule;
            rule.tab = tab;
            rule.field = model.field(row.field);
            rule.readOnly = rule.field.readOnly;
            rule.readable = rule.field.readable();
            rule.placeholder = rule.field.placeholder;
            // Noted as a problem, but the editor is still added so that its command does not drop
            // out of the checks.
            if (rule.field.combo && rule.field.items.isEmpty())
                problems << QStringLiteral("%1: combo box without items").arg(rule.field.path);
            editors << rule;
        }
        // Children belong to the tab of their parent, so the name is passed down unchanged.
        collect(tab, model, row.children, editors, problems);
    }
}

// Empty when the editor can show the value as a valid, unchanged input.
QString rejection(const EditorRule &rule, const QString &value)
{
    if (!PropertyModel::accepts(rule.field, value)) {
        // Choices are stored as an index, so the message gives a range: with four items the last
        // valid index is 3.
        if (rule.field.byIndex())
            return QStringLiteral("index %1 outside 0..%2").arg(value).arg(rule.field.items.size() - 1);
        return QStringLiteral("\"%1\" not accepted (%2)").arg(value, PropertyModel::rulesText(rule.field));
    }
    // The window shows hex in formatted pairs. A value that formatting would alter would look
    // edited although nobody touched it.
    if (rule.field.hexInput && formatHexText(value) != value)
        return QStringLiteral("\"%1\" is not hex pairs").arg(value);
    // Nobody can fill in a read-only field, so an empty value there counts as an error.
    if (rule.readOnly && value.isEmpty())
        return QStringLiteral("empty read-only value");
    return QString();
}

}

// Every model's property.json, frame.js and commandString.json against each other and
// against the simulator's defaults for the same model.
class TestModelData : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    // Set in initTestCase; the helpers build their paths from it.
    QString configure;
    // One object for all sessions, owned by the test object through its parent.
    MSerial *serial = nullptr;

    // Editors of one model, grouped by command (in part order).
    QMap<int, QList<EditorRule>> commands(const QString &model)
    {
        QList<EditorRule> editors;
        QStringList problems;
        PropertyModel data;
        QString errorText;
        // A result other than 0 means the file could not be loaded, and errorText then holds the
        // reason.
        if (data.load(QStringLiteral("%1/%2/property.json").arg(configure, model), errorText) != 0)
            problems << errorText;
        collect(QStringLiteral("base"), data, data.rows(PropertyModel::Base), editors, problems);
        collect(QStringLiteral("other"), data, data.rows(PropertyModel::Other), editors, problems);
        // Printed as warnings, since this helper returns a value and cannot use QVERIFY. The tests
        // judge the map it returns.
        for (const QString &problem : problems)
            qWarning("%s: %s", qPrintable(model), qPrintable(problem));
        QMap<int, QList<EditorRule>> byCommand;
        for (const EditorRule &rule : editors)
            byCommand[rule.field.command] << rule;
        // Puts the editors in the order of the script's value list, so that an index into this
        // list also selects the matching value. Equal part numbers would end up in no fixed order;
        // configuration() rejects them.
        for (QList<EditorRule> &list : byCommand)
            std::sort(list.begin(), list.end(),
                      [](const EditorRule &a, const EditorRule &b) { return a.field.part < b.field.part; });
        return byCommand;
    }

    // Read from the source tree and not from the configuration copy, so the two sides are compared
    // as separate files.
    QJsonObject simData(const QString &model)
    {
        return readJson(QStringLiteral("%1/src/apps/airlink-sim/data/%2.json").arg(TestEnv::sourceDir(), model)).object();
    }

    // Reads one command as the property window does: base commands from the 0x0F reply,
    // the others one by one.
    QStringList readValues(SimSession &session, FrameManager &bridge, int cmd, const QString &tab)
    {
        // One reply carries a record for each base command. It is requested anew on each call, so
        // a value written just before is seen.
        if (tab == QLatin1String("base")) {
            const FrameProtocol reply = session.exchange(bridge.readFrame(Command::BasicProperties, {}));
            const QMap<int, QByteArray> records = basicPropertyMap(reply);
            // An empty list makes the caller's comparison of counts fail, which then names the
            // command.
            if (!records.contains(cmd))
                return {};
            // The record is dressed up as a reply of its own. With the original command the bridge
            // would look for the readNR function of 0x0F instead of the one for cmd.
            FrameProtocol copy = reply;
            copy.cmd = quint8(cmd);
            copy.data = records.value(cmd);
            return bridge.readNR(copy);
        }
        const FrameProtocol reply = session.exchange(bridge.readFrame(cmd, {}));
        // The data of any other reply is not a list of values and must not go to the script.
        if (reply.kind() != FrameProtocol::KindNormalResponse)
            return {};
        return bridge.readNR(reply);
    }

    bool writeValues(SimSession &session, FrameManager &bridge, int cmd, const QStringList &values)
    {
        const FrameProtocol request = bridge.writeFrame(cmd, values);
        // When the script gives no usable result, the bridge falls back to a plain read request.
        // The simulator could answer that normally and the write would seem to have worked, so the
        // write bit and the command are checked before sending.
        if (!(request.frameType & 0x01) || request.cmd != cmd)
            return false;
        return session.exchange(request).kind() == FrameProtocol::KindNormalResponse;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Has to come before the first bridge or property file is loaded.
        configure = TestEnv::useConfigureCopy(dir);
        serial = new MSerial(this);
    }

    // Qt Test does not run a slot ending in _data as a test. The name is used by the other data
    // functions, which call it to get one row per model.
    void models_data()
    {
        QTest::addColumn<QString>("model");
        for (const QString &model : Models)
            QTest::newRow(qPrintable(model)) << model;
    }

    void configuration_data() { models_data(); }

    // The files agree with each other and with the simulator without talking to it.
    void configuration()
    {
        QFETCH(QString, model);
        const QMap<int, QList<EditorRule>> byCommand = commands(model);
        // Stops here when nothing could be loaded; the loops below would have nothing to check.
        QVERIFY(!byCommand.isEmpty());

        FrameManager bridge(model);
        QVERIFY2(bridge.errorString().isEmpty(), qPrintable(bridge.errorString()));

        const QJsonObject names = readJson(QStringLiteral("%1/%2/commandString.json").arg(configure, model)).object();
        QVERIFY(!names.isEmpty());
        // Names are required for the commands with an editor and for those that are used without
        // one. The file may hold more.
        QList<int> named = byCommand.keys();
        named << Command::LocalAddress << Command::BasicProperties << Command::Echo << Command::Reset
              << Command::FactoryRestore << Command::SignalStrength << Command::Search << Command::UpgradeStart
              << Command::UpgradeChunk << Command::UpgradeEnd << Command::ChannelScan << Command::StopScan;
        // The models differ in the commands without an editor: HR17 has the network settings, the
        // others have password and login.
        if (model == QLatin1String("HR17"))
            named << Command::DeviceType << Command::SelfOrganizing << Command::JoinPermitTime;
        else
            named << Command::Password << Command::Login;
        for (int code : named)
            QVERIFY2(!names.value(hex2(code)).toString().isEmpty(), qPrintable(QStringLiteral("0x%1 has no name").arg(hex2(code))));
        // Lookups go through hex2 and are case-sensitive, so a key "0A" would never be found as
        // "0a".
        for (auto it = names.begin(); it != names.end(); ++it)
            QCOMPARE(it.key(), it.key().toLower());

        QSet<QString> baseCodes;
        QSet<QString> writeOnlyCodes;
        int baseCount = 0;
        int otherCount = 0;
        for (auto it = byCommand.cbegin(); it != byCommand.cend(); ++it) {
            const QList<EditorRule> &parts = it.value();
            for (int i = 0; i < parts.size(); ++i) {
                // After sorting, the part number has to equal the position. Parts 0, 1, 3 fail at
                // index 2, and 0, 0, 1 fail at index 1, so gaps and duplicates both show up.
                QCOMPARE(parts.at(i).field.part, i);
                // A command is read in one way, chosen by the tab of its first editor, so its
                // editors cannot be spread over both tabs.
                QCOMPARE(parts.at(i).tab, parts.first().tab);
            }
            (parts.first().tab == QLatin1String("base") ? baseCount : otherCount)++;
            // Write-only commands are kept apart even on the base tab, because the common reply is
            // not expected to carry them.
            if (!parts.first().readable)
                writeOnlyCodes << hex2(it.key());
            else if (parts.first().tab == QLatin1String("base"))
                baseCodes << hex2(it.key());
            // Whatever an editor can change must be writable through the script.
            const bool changeable = std::any_of(parts.cbegin(), parts.cend(), [](const EditorRule &s) { return !s.readOnly; });
            // One "0" per editor, which is enough to see whether the script has a write function
            // that gives a result.
            QStringList sample;
            while (sample.size() < parts.size())
                sample << QStringLiteral("0");
            // Works in both directions: a command that can be changed must yield bytes, and one
            // whose editors are all read-only must yield none.
            QCOMPARE(bridge.writeData(it.key(), sample).isEmpty(), !changeable);
        }
        // A lower bound, so that a file that still loads but has lost most of its rows does not
        // pass.
        QVERIFY(baseCount >= 8);
        QVERIFY(otherCount >= 8);

        // The simulator carries exactly the base commands in its 0x0F reply and knows every
        // command the window reads or writes.
        const QJsonObject sim = simData(model);
        // Also fails when the simulator's file could not be read, since the object is empty then.
        QCOMPARE(sim.value(QLatin1String("model")).toString(), model);
        QSet<QString> simBase;
        for (const QJsonValue &code : sim.value(QLatin1String("base")).toArray())
            simBase << code.toString();
        // Equality of the sets catches a code missing on either side.
        QCOMPARE(simBase, baseCodes);
        QSet<QString> simWriteOnly;
        for (const QJsonValue &code : sim.value(QLatin1String("writeOnly")).toArray())
            simWriteOnly << code.toString();
        QCOMPARE(simWriteOnly, writeOnlyCodes);
        QSet<QString> simKnown = simBase + simWriteOnly;
        const QJsonObject properties = sim.value(QLatin1String("properties")).toObject();
        for (auto it = properties.begin(); it != properties.end(); ++it)
            simKnown << it.key();
        // Checked in one direction: the simulator may know commands that have no editor.
        for (int code : byCommand.keys())
            QVERIFY2(simKnown.contains(hex2(code)), qPrintable(QStringLiteral("the simulator lacks 0x%1").arg(hex2(code))));
    }

    void deviceValues_data() { models_data(); }

    // Every readable command read from the simulator fits its editors, and writing the
    // values (and the edge values of each editor) back reads back the same.
    void deviceValues()
    {
        QFETCH(QString, model);
        SimSession session(serial);
        QVERIFY2(session.open({QStringLiteral("--model"), model, QStringLiteral("--remotes"), QStringLiteral("0")}),
                 qPrintable(session.error()));
        FrameManager bridge(model);
        // True for HR17 and TQV30S.
        const bool edges = !Family.contains(model);
        // Counts the commands really read, so that a loop that skips nearly all of them fails at
        // the end.
        int checked = 0;

        const QMap<int, QList<EditorRule>> byCommand = commands(model);
        for (auto it = byCommand.cbegin(); it != byCommand.cend(); ++it) {
            const int cmd = it.key();
            const QList<EditorRule> &parts = it.value();
            if (!parts.first().readable)
                continue;
            ++checked;
            const QString what = QStringLiteral("%1 0x%2").arg(model, hex2(cmd));
            const QStringList values = readValues(session, bridge, cmd, parts.first().tab);
            // The values and the editors are matched by position, so the counts must agree before
            // either list is indexed.
            QVERIFY2(values.size() == parts.size(),
                     qPrintable(what + QStringLiteral(": %1 values for %2 editors: ").arg(values.size()).arg(parts.size())
                                + values.join(QLatin1Char('|'))));
            for (int i = 0; i < parts.size(); ++i) {
                const QString why = rejection(parts.at(i), values.at(i));
                QVERIFY2(why.isEmpty(), qPrintable(what + QStringLiteral(" part %1: ").arg(i) + why));
            }
            // With read-only editors alone there is nothing to write back, and the check of the
            // values read above is all that applies.
            if (std::all_of(parts.cbegin(), parts.cend(), [](const EditorRule &s) { return s.readOnly; }))
                continue;

            // Each editor's edge values, one part at a time, then the values read. The other
            // family members share TQV30S's script and layout (see familySharesLayout), so
            // their edges need no second run.
            QList<QStringList> trials;
            // With edges switched off the loop ends at once and the single trial is the values
            // read. Two editors with two edges each give four trials and, with the original
            // values, five.
            for (int i = 0; edges && i < parts.size(); ++i) {
                const PropertyModel::Field &field = parts.at(i).field;
                // Stays empty for editors that are neither a choice nor an integer, so they add no
                // trial.
                QStringList ends;
                if (field.byIndex())
                    ends << QStringLiteral("0") << QString::number(field.items.size() - 1);
                else if (field.validatorType == QLatin1String("int"))
                    ends << QString::number(field.min) << QString::number(field.max);
                for (const QString &end : ends) {
                    // The other parts keep the values read from the device, so a failure points to
                    // the one that was changed.
                    QStringList trial = values;
                    trial[i] = end;
                    trials << trial;
                }
            }
            // Added last, so the device ends up with the values it had before the trials.
            trials << values;
            for (const QStringList &trial : trials) {
                // The result is then read back in a separate exchange: an accepted write does not
                // prove that the value was stored.
                QVERIFY2(writeValues(session, bridge, cmd, trial), qPrintable(what + QStringLiteral(": write refused")));
                QCOMPARE(readValues(session, bridge, cmd, parts.first().tab), trial);
            }
        }
        QVERIFY(checked >= 16);
    }

    void writeOnlyKeys_data() { models_data(); }

    // A key is accepted with the example its editor shows, and never read back.
    void writeOnlyKeys()
    {
        QFETCH(QString, model);
        SimSession session(serial);
        QVERIFY2(session.open({QStringLiteral("--model"), model, QStringLiteral("--remotes"), QStringLiteral("0")}),
                 qPrintable(session.error()));
        FrameManager bridge(model);
        // Counts commands, not editors; a key spread over several editors counts once.
        int keys = 0;
        const QMap<int, QList<EditorRule>> byCommand = commands(model);
        for (auto it = byCommand.cbegin(); it != byCommand.cend(); ++it) {
            if (it.value().first().readable)
                continue;
            ++keys;
            QStringList sample;
            for (const EditorRule &rule : it.value()) {
                // The example shown to the user has to pass the rules of its own editor.
                QVERIFY2(rejection(rule, rule.placeholder).isEmpty(), qPrintable(rule.placeholder));
                sample << rule.placeholder;
            }
            const FrameProtocol request = bridge.writeFrame(it.key(), sample);
            // The script must send the bytes as shown, in part order and with nothing added. The
            // placeholders joined by spaces equal the hex text of the data.
            QCOMPARE(bytesToHexText(request.data), sample.join(QLatin1Char(' ')));
            QCOMPARE(session.exchange(request).kind(), quint8(FrameProtocol::KindNormalResponse));
            // The read request itself is sent; it is the device that has to refuse it, with the
            // single byte 0x17 as data.
            const FrameProtocol read = session.exchange(bridge.readFrame(it.key(), {}));
            QCOMPARE(read.kind(), quint8(FrameProtocol::KindAbnormalResponse));
            QCOMPARE(read.data, QByteArray(1, char(0x17)));
        }
        QCOMPARE(keys, 1);
    }

    void familyLogin_data()
    {
        QTest::addColumn<QString>("model");
        // Added by hand, because Family leaves the reference model out.
        QTest::newRow("TQV30S") << QStringLiteral("TQV30S");
        for (const QString &model : Family)
            QTest::newRow(qPrintable(model)) << model;
    }

    // The login and password commands of the family's script, as the login check and the
    // password button use them, against a module started with a password.
    void familyLogin()
    {
        QFETCH(QString, model);
        // Mixes Chinese and ASCII characters to show the encoding: in UTF-8 it takes 3 + 3 + 2 = 8
        // bytes, so the login data below is 9 bytes long with its leading 01.
        const QString password = QStringLiteral("密码pw");
        SimSession session(serial);
        QVERIFY2(session.open({QStringLiteral("--model"), model, QStringLiteral("--remotes"), QStringLiteral("0"),
                               QStringLiteral("--password"), password}),
                 qPrintable(session.error()));
        FrameManager bridge(model);

        const FrameProtocol login = bridge.writeFrame(Command::Login, {QStringLiteral("1"), password});
        QCOMPARE(login.data, QByteArray(1, 1) + password.toUtf8());
        // Without a password the leading byte remains, so the data is not empty. For the password
        // command, checked next, an empty text does give empty data.
        QCOMPARE(bridge.writeFrame(Command::Login, {QStringLiteral("1"), QString()}).data, QByteArray(1, 1));
        QCOMPARE(bridge.writeFrame(Command::Password, {QString()}).data, QByteArray());

        // Asks for the login state before logging in. The byte 0 becomes the text "0" through the
        // script.
        FrameProtocol reply = session.exchange(bridge.readFrame(Command::Login, {}));
        QCOMPARE(reply.kind(), quint8(FrameProtocol::KindNormalResponse));
        QCOMPARE(reply.data, QByteArray(1, 0));
        QCOMPARE(bridge.readNR(reply), QStringList{QStringLiteral("0")});
        // Locked: a setting cannot be written before the login.
        QCOMPARE(session.exchange(bridge.writeFrame(0x25, {QStringLiteral("5")})).data, QByteArray(1, 0x17));

        // A wrong password has to be refused with its own error code and must not prevent the
        // correct login that follows.
        reply = session.exchange(bridge.writeFrame(Command::Login, {QStringLiteral("1"), QStringLiteral("wrong")}));
        QCOMPARE(reply.kind(), quint8(FrameProtocol::KindAbnormalResponse));
        QCOMPARE(reply.data, QByteArray(1, char(DeviceError::WrongPassword)));
        QCOMPARE(session.exchange(login).kind(), quint8(FrameProtocol::KindNormalResponse));
        // The state has changed from 0 to 1, which shows that the login took effect and was not
        // merely acknowledged.
        QCOMPARE(session.exchange(bridge.readFrame(Command::Login, {})).data, QByteArray(1, 1));

        // An empty password clears it: after a reset no login is needed any more.
        QCOMPARE(session.exchange(bridge.writeFrame(Command::Password, {QString()})).kind(),
                 quint8(FrameProtocol::KindNormalResponse));
        QCOMPARE(session.exchange(bridge.writeFrame(Command::Reset, {})).kind(), quint8(FrameProtocol::KindNormalResponse));
        // No login frame was sent after the reset, and the state is still 1.
        QCOMPARE(session.exchange(bridge.readFrame(Command::Login, {})).data, QByteArray(1, 1));
    }

    // The network dialog of HR17 builds its frames through the script and decodes the replies
    // itself: one index byte for 0x0B and 0x26, four big-endian bytes for 0x29.
    void hr17NetworkCommands()
    {
        SimSession session(serial);
        QVERIFY2(session.open({QStringLiteral("--model"), QStringLiteral("HR17"), QStringLiteral("--remotes"),
                               QStringLiteral("0")}),
                 qPrintable(session.error()));
        FrameManager bridge(QStringLiteral("HR17"));
        // 10000 is 0x2710 and goes out as 00 00 27 10, high byte first. 4294967295 is 2^32 - 1 and
        // does not fit a signed 32-bit number, so it shows that the script treats the value as
        // unsigned.
        const struct {
            int cmd;
            QString value;
            QByteArray data;
        } cases[] = {
            {Command::DeviceType, QStringLiteral("2"), QByteArray::fromHex("02")},
            {Command::SelfOrganizing, QStringLiteral("0"), QByteArray::fromHex("00")},
            {Command::JoinPermitTime, QStringLiteral("10000"), QByteArray::fromHex("00002710")},
            {Command::JoinPermitTime, QStringLiteral("4294967295"), QByteArray::fromHex("ffffffff")},
        };
        for (const auto &c : cases) {
            const FrameProtocol request = bridge.writeFrame(c.cmd, {c.value});
            QCOMPARE(request.data, c.data);
            QCOMPARE(session.exchange(request).kind(), quint8(FrameProtocol::KindNormalResponse));
            const FrameProtocol reply = session.exchange(bridge.readFrame(c.cmd, {}));
            // Compared as raw bytes and not through readNR, because the dialog decodes them
            // itself.
            QCOMPARE(reply.data, c.data);
        }
        // These frames are built but not sent. The lowest type bit tells a real write from the
        // read request the bridge falls back to when the script has no such function.
        QCOMPARE(bridge.writeFrame(Command::Reset, {}).frameType & 0x01, 1);
        QCOMPARE(bridge.writeFrame(Command::FactoryRestore, {}).frameType & 0x01, 1);
    }

    // The family shares one layout: the same property.json and commandString.json, and
    // frame.js differing only in the name of the model object.
    void familySharesLayout_data()
    {
        QTest::addColumn<QString>("model");
        for (const QString &model : Family)
            QTest::newRow(qPrintable(model)) << model;
    }

    void familySharesLayout()
    {
        QFETCH(QString, model);
        // A file that cannot be opened gives an empty array. Two missing files would then compare
        // equal, so the loop below first checks that the model's file is not empty.
        const auto read = [this](const QString &m, const char *file) {
            QFile f(QStringLiteral("%1/%2/%3").arg(configure, m, QLatin1String(file)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        for (const char *file : {"property.json", "commandString.json"}) {
            QVERIFY(!read(model, file).isEmpty());
            QVERIFY2(read(model, file) == read(QStringLiteral("TQV30S"), file),
                     qPrintable(QStringLiteral("%1/%2 differs from TQV30S/%2").arg(model, QLatin1String(file))));
        }
        // The reference script with each occurrence of its name replaced must match the model's
        // script byte for byte, so a difference in a comment or in spacing fails too.
        QByteArray script = read(QStringLiteral("TQV30S"), "frame.js");
        script.replace("TQV30S", model.toLatin1());
        QVERIFY2(read(model, "frame.js") == script,
                 qPrintable(QStringLiteral("%1/frame.js is not TQV30S/frame.js with the object renamed").arg(model)));
    }
};

QTEST_MAIN(TestModelData)
#include "tst_modeldata.moc"
