// The six product windows as the property panel finds them: one class per model through the
// registry, their corner buttons, and HR17's actions that the modules do not offer yet.

#include "AbstractPropertyWin.h"
#include "Application.h"
#include "DialogAnswerer.h"
#include "Hr17PropertyWin.h"
#include "ModelRegistry.h"
#include "TestEnv.h"
#include "Tqv30sPropertyWin.h"

#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

// Creates the property window for each model through ModelRegistry and checks its class, its
// product value, its serial port and its corner buttons. A second test clicks three HR17 buttons
// and expects a single error dialog from each. Both tests take their rows from the _data() slot of
// the same name, which Qt Test runs first. The port comes from the Application instance, so main()
// has to construct that before the tests run.
class TestProductClasses : public QObject
{
    Q_OBJECT
private slots:
    void registryFindsWindow_data();
    void registryFindsWindow();
    void unsupportedHr17Actions_data();
    void unsupportedHr17Actions();

private:
    MSerial *serial() const { return Application::instance()->serialPort(); }
};

void TestProductClasses::registryFindsWindow_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("className");
    // True for models whose window is a Tqv30sPropertyWin or derives from it; it also selects
    // which buttons follow the six common ones.
    QTest::addColumn<bool>("login");

    QTest::newRow("HR17") << QByteArray("HR17") << "Hr17PropertyWin" << false;
    QTest::newRow("TQV30S") << QByteArray("TQV30S") << "Tqv30sPropertyWin" << true;
    QTest::newRow("TQV300") << QByteArray("TQV300") << "Tqv300PropertyWin" << true;
    QTest::newRow("TQV301") << QByteArray("TQV301") << "Tqv301PropertyWin" << true;
    QTest::newRow("TQV700") << QByteArray("TQV700") << "Tqv700PropertyWin" << true;
    QTest::newRow("TQV701") << QByteArray("TQV701") << "Tqv701PropertyWin" << true;
}

void TestProductClasses::registryFindsWindow()
{
    QFETCH(QByteArray, model);
    QFETCH(QString, className);
    QFETCH(bool, login);

    const QVariant product = Application::productFromName(model);
    QVERIFY(product.isValid());
    std::unique_ptr<QObject> object(ModelRegistry::createWidget(ModelRegistry::PropertyWindows, serial(), product));
    QVERIFY(object);
    // The name comes from the meta-object, so a window class without Q_OBJECT would report its
    // base class here.
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    auto *win = qobject_cast<AbstractPropertyWin *>(object.get());
    QVERIFY(win);
    QCOMPARE(win->productValue(), product);
    QCOMPARE(win->serialPort(), serial());
    // The cast also accepts subclasses: TQV300 has its own class name, yet must still derive from
    // Tqv30sPropertyWin.
    QCOMPARE(bool(qobject_cast<Tqv30sPropertyWin *>(win)), login);
    QString errorText;
    QCOMPARE(win->loadProperty(errorText), 0);

    QStringList names{"expand", "collapse", "reset", "restoreFactory", "upgrade", "saveSettings"};
    QStringList tips{"展开", "收起", "复位", "恢复出厂设置", "升级", "保存设置"};
    if (login) {
        names << "password";
        tips << "登陆密码";
    } else {
        names << "network" << "secretKeySetting" << "whiteList" << "blackList";
        tips << "自组网" << "配置密钥" << "白名单" << "黑名单";
    }
    // Children are listed in the order they were added, so the names above must follow that order.
    const QList<QToolButton *> buttons = win->cornerWidget(Qt::TopRightCorner)
                                             ->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    // A wrong count ends the test here, which keeps at(i) in range: 7 buttons with login, 10 for
    // HR17.
    QCOMPARE(buttons.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(buttons.at(i)->objectName(), names.at(i));
        QCOMPARE(buttons.at(i)->toolTip(), tips.at(i));
        QVERIFY(buttons.at(i)->text().isEmpty());
    }
}

void TestProductClasses::unsupportedHr17Actions_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("secretKeySetting") << "secretKeySetting";
    QTest::newRow("whiteList") << "whiteList";
    QTest::newRow("blackList") << "blackList";
}

void TestProductClasses::unsupportedHr17Actions()
{
    QFETCH(QString, button);
    Hr17PropertyWin win(serial(), Application::productFromName("HR17"));
    DialogAnswerer op;
    // The answerer has to exist before this call, because click() runs the connected slots before
    // it returns.
    win.findChild<QToolButton *>(button)->click();
    QCOMPARE(op.seen.size(), 1);
    QCOMPARE(op.seen.first().title, QStringLiteral("错误"));
    QCOMPARE(op.messages(), QStringList{QStringLiteral("暂时不支持！")});
}

int main(int argc, char **argv)
{
    // Declared first, so the folder is removed only after app and test are destroyed.
    QTemporaryDir dir;
    TestEnv::useConfigureCopy(dir);
    Application app(argc, argv);
    TestProductClasses test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_product_classes.moc"
