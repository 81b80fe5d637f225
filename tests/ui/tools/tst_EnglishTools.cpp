// The tool windows, the console and the command runners built under the English interface
// show no Chinese: every text a person can see is walked (titles, labels, buttons, tool tips,
// placeholders, items, headers, cells, plot titles and curve names). Under the Chinese
// interface the same walk finds Chinese, so the walk itself is known to see the texts.
#include "AppCore.h"
#include "ChineseTextFinder.h"
#include "CommandCodes.h"
#include "DlgCmdHelp.h"
#include "DlgFrameEdit.h"
#include "DlgFrameParse.h"
#include "DlgNetworkAnalyzer.h"
#include "DlgNetworkAnalyzerSetting.h"
#include "DlgSingleCmd.h"
#include "DlgTest.h"
#include "DlgUpgrade.h"
#include "FrameProtocol.h"
#include "MSerial.h"
#include "SerialWidget.h"
#include "TestEnv.h"
#include "Translation.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QtTest>

#include <qwt_plot.h>
#include <qwt_plot_item.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The plots' own texts, which the shared walk does not know: titles, axes, curve names.
QStringList plotTexts(const QWidget *root)
{
    QStringList texts;
    const auto add = [&texts](const QwtPlot *plot, const char *what, const QString &text) {
        if (!text.isEmpty())
            texts << QStringLiteral("%1 %2: %3").arg(plot->objectName(), QLatin1String(what), text);
    };
    QList<QwtPlot *> plots = root->findChildren<QwtPlot *>();
    if (auto *self = qobject_cast<QwtPlot *>(const_cast<QWidget *>(root)))
        plots.prepend(self);
    for (const QwtPlot *plot : plots) {
        add(plot, "plot title", plot->title().text());
        add(plot, "plot footer", plot->footer().text());
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
            add(plot, "axis title", plot->axisTitle(axis).text());
        for (const QwtPlotItem *item : plot->itemList())
            add(plot, "curve", item->title().text());
    }
    return texts;
}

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
FrameProtocol fullFrame()
{
    FrameProtocol fp = FrameProtocol::readRequest(Command::BasicProperties, QByteArray::fromHex("1234"));
    fp.frameType = FrameProtocol::KindAbnormalResponse | 0x03;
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
            QStringList texts = ChineseTextFinder::texts(window.content) + plotTexts(window.content);
            if (!window.title.isEmpty())
                texts << QStringLiteral("title: %1").arg(window.title);
            QVERIFY(!texts.isEmpty());
            QStringList chinese;
            std::copy_if(texts.cbegin(), texts.cend(), std::back_inserter(chinese), ChineseTextFinder::hasChinese);
            if (language == QLatin1String("en"))
                QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
            else
                QVERIFY2(!chinese.isEmpty(), qPrintable(texts.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(TestEnglishTools)
#include "tst_EnglishTools.moc"
