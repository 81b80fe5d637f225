// The tool windows, the console and the command runners built under the English interface
// show no Chinese: every text a person can see is walked (titles, labels, buttons, tool tips,
// placeholders, items, headers, cells, plot titles and curve names). Under the Chinese
// interface the same walk finds Chinese, so the walk itself is known to see the texts.
#include "AppCore.h"
#include "CommandCodes.h"
#include "DlgCmdHelp.h"
#include "DlgFrameEdit.h"
#include "DlgFrameParse.h"
#include "DlgNetworkAnalyzer.h"
#include "DlgNetworkAnalyzerSetting.h"
#include "DlgSingleCmd.h"
#include "DlgTest.h"
#include "DlgUpgrade.h"
#include "FrameProtocal.h"
#include "MSerial.h"
#include "SerialWidget.h"
#include "TestEnv.h"
#include "Translation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_item.h>

#include <functional>
#include <memory>

namespace {

// Han characters, CJK punctuation and full-width forms (（ ） ： ，).
const QRegularExpression Chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

class TextWalk
{
public:
    QStringList texts;

    void add(const QObject *where, const char *what, const QString &text)
    {
        if (!text.isEmpty())
            texts << QStringLiteral("%1 \"%2\" %3: %4")
                         .arg(QLatin1String(where->metaObject()->className()), where->objectName(),
                              QLatin1String(what), text);
    }

    void items(const QObject *view, const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
    {
        if (!model)
            return;
        if (!parent.isValid()) {
            for (int c = 0; c < model->columnCount(); ++c)
                add(view, "header", model->headerData(c, Qt::Horizontal).toString());
        }
        for (int r = 0; r < model->rowCount(parent); ++r) {
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex index = model->index(r, c, parent);
                add(view, "cell", index.data(Qt::DisplayRole).toString());
                add(view, "cell tool tip", index.data(Qt::ToolTipRole).toString());
            }
            items(view, model, model->index(r, 0, parent));
        }
    }

    void widget(QWidget *w)
    {
        add(w, "tool tip", w->toolTip());
        add(w, "status tip", w->statusTip());
        add(w, "what's this", w->whatsThis());
        if (w->isWindow())
            add(w, "window title", w->windowTitle());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, "text", label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, "text", button->text());
        if (auto *box = qobject_cast<QGroupBox *>(w))
            add(w, "title", box->title());
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            add(w, "text", edit->text());
            add(w, "placeholder", edit->placeholderText());
        }
        if (auto *edit = qobject_cast<QTextEdit *>(w)) {
            add(w, "text", edit->toPlainText());
            add(w, "placeholder", edit->placeholderText());
        }
        if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
            add(w, "text", edit->toPlainText());
            add(w, "placeholder", edit->placeholderText());
        }
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                add(w, "item", combo->itemText(i));
                add(w, "item tool tip", combo->itemData(i, Qt::ToolTipRole).toString());
            }
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(w, "tab", tabs->tabText(i));
                add(w, "tab tool tip", tabs->tabToolTip(i));
            }
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            items(w, view->model());
        if (auto *plot = qobject_cast<QwtPlot *>(w)) {
            add(w, "plot title", plot->title().text());
            add(w, "plot footer", plot->footer().text());
            for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
                add(w, "axis title", plot->axisTitle(axis).text());
            for (const QwtPlotItem *item : plot->itemList())
                add(w, "curve", item->title().text());
        }
    }

    void tree(QWidget *root)
    {
        widget(root);
        for (QWidget *child : root->findChildren<QWidget *>())
            widget(child);
    }

    QStringList chinese() const { return texts.filter(Chinese); }
};

// A window to walk: what it shows of its own (a dialog's content and title; the frame's
// buttons belong to the frame) after it was made to show its texts.
struct Window
{
    std::shared_ptr<QWidget> widget;
    QWidget *content = nullptr;
    QString title;
};
using Maker = std::function<Window(MSerial *)>;

template<typename Dialog>
Window dialog(Dialog *dlg)
{
    return {std::shared_ptr<QWidget>(dlg), dlg->centerWidget(), dlg->title()};
}

// An abnormal response to 0x0f with every optional field: error text, command name and
// the signal bytes all come out in words.
FrameProtocal fullFrame()
{
    FrameProtocal fp = FrameProtocal::readRequest(Command::BasicProperties, QByteArray::fromHex("1234"));
    fp.frameType = FrameProtocal::KindAbnormalResponse | 0x03;
    fp.data = QByteArray::fromHex("18");
    fp.infoFlag = 0x07;
    fp.info = QByteArray::fromHex("0a20c4");
    return fp;
}

}

Q_DECLARE_METATYPE(Maker)

class TestEnglishTools : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir;
    AppCore *core = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        TestEnv::useConfigureCopy(dir);
        core = new AppCore(this);
        core->setMessageModel(AppCore::productFromName("TQV30S"));
    }

    void cleanupTestCase() { Translation::install(qApp, QStringLiteral("zh")); }

    void windows_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("frame editor") << Maker([](MSerial *) { return dialog(new DlgFrameEdit); });
        QTest::newRow("frame parser") << Maker([](MSerial *) {
            auto *dlg = new DlgFrameParse;
            dlg->show();
            dlg->createFrame(fullFrame());
            return dialog(dlg);
        });
        QTest::newRow("frame parser error") << Maker([](MSerial *) {
            auto *dlg = new DlgFrameParse;
            dlg->show();
            dlg->setHexText(QStringLiteral("7e 00 00 00 03 00 00 0f 00 91 7e"));
            return dialog(dlg);
        });
        QTest::newRow("upgrade local") << Maker([](MSerial *serial) { return dialog(new DlgUpgrade(serial, QByteArray())); });
        QTest::newRow("upgrade remote") << Maker([](MSerial *serial) {
            auto *dlg = new DlgUpgrade(serial, QByteArray::fromHex("1234"));
            // Without a line the run ends at once with its reason in the log.
            dlg->findChild<QAbstractButton *>(QStringLiteral("upgrade"))->click();
            return dialog(dlg);
        });
        QTest::newRow("link test") << Maker([](MSerial *serial) { return dialog(new DlgTest(serial)); });
        QTest::newRow("network analyzer") << Maker([](MSerial *serial) { return dialog(new DlgNetworkAnalyzer(serial)); });
        QTest::newRow("scan settings") << Maker([](MSerial *) { return dialog(new DlgNetworkAnalyzerSetting); });
        QTest::newRow("command table") << Maker([](MSerial *) { return dialog(new DlgCmdHelp); });
        QTest::newRow("console") << Maker([](MSerial *serial) {
            auto *console = new SerialWidget(serial);
            return Window{std::shared_ptr<QWidget>(console), console, QString()};
        });
        QTest::newRow("command runner") << Maker([](MSerial *serial) {
            auto *dlg = new DlgSingleCmd(serial);
            dlg->serialTimeout(Command::BasicProperties);
            dlg->serialError(QStringLiteral("x"));
            dlg->finish(QString());
            dlg->succeed(60 * 60 * 1000);
            return dialog(dlg);
        });
    }

    void windows()
    {
        QFETCH(Maker, make);
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("zh")}) {
            QCOMPARE(Translation::install(qApp, language), language);
            const Window window = make(core->serialPort());
            TextWalk walk;
            walk.add(window.widget.get(), "title", window.title);
            walk.tree(window.content);
            QVERIFY(!walk.texts.isEmpty());
            if (language == QLatin1String("en"))
                QVERIFY2(walk.chinese().isEmpty(), qPrintable(walk.chinese().join(QLatin1Char('\n'))));
            else
                QVERIFY2(!walk.chinese().isEmpty(), qPrintable(walk.texts.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(TestEnglishTools)
#include "tst_EnglishTools.moc"
