// The model class registry: the classes of each family in model order, the case-insensitive
// prefix lookup, and creation through the invokable constructors.
#include "AbstractAddRemoteDevice.h"
#include "AbstractDeviceList.h"
#include "Application.h"
#include "ModelRegistry.h"
#include "TestEnv.h"

#include <QMetaObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The variant keeps the ProductName type rather than an int or text, so rows built with it test
// lookup by enum value, beside the rows that pass a string.
QVariant product(Application::ProductName name)
{
    return QVariant::fromValue(name);
}

// Keeps the order in which classes() yields the entries, so comparing the result checks order as
// well as membership.
QStringList classNames(ModelRegistry::Family family)
{
    QStringList names;
    for (const QMetaObject *meta : ModelRegistry::classes(family))
        names << QString::fromLatin1(meta->className());
    return names;
}

}

class TestModelRegistry : public QObject
{
    Q_OBJECT
private slots:
    void familiesInModelOrder();
    void lookup_data();
    void lookup();
    void createsEveryModel_data();
    void createsEveryModel();
};

// The lists are compared whole: a missing, extra or moved class fails. A new model needs its name
// here in all three families, and a row of its own in createsEveryModel_data().
void TestModelRegistry::familiesInModelOrder()
{
    QCOMPARE(classNames(ModelRegistry::DeviceLists),
             (QStringList{"Hr17DeviceList", "Tqv30sDeviceList", "Tqv700DeviceList", "Tqv701DeviceList",
                          "Tqv300DeviceList", "Tqv301DeviceList"}));
    QCOMPARE(classNames(ModelRegistry::AddRemoteDevices),
             (QStringList{"Hr17AddRemoteDevice", "Tqv30sAddRemoteDevice", "Tqv700AddRemoteDevice",
                          "Tqv701AddRemoteDevice", "Tqv300AddRemoteDevice", "Tqv301AddRemoteDevice"}));
    QCOMPARE(classNames(ModelRegistry::PropertyWindows),
             (QStringList{"Hr17PropertyWin", "Tqv30sPropertyWin", "Tqv700PropertyWin", "Tqv701PropertyWin",
                          "Tqv300PropertyWin", "Tqv301PropertyWin"}));
    // Every class offers the constructor the registry calls, by these argument type names.
    for (const QMetaObject *meta : ModelRegistry::classes(ModelRegistry::DeviceLists))
        QVERIFY(meta->indexOfConstructor(QByteArray(meta->className()) + "(QVariant,QObject*)") >= 0);
    // Both widget families share one signature. indexOfConstructor() matches normalized signature
    // text and gives -1 when no invokable constructor has exactly those argument types.
    for (auto family : {ModelRegistry::AddRemoteDevices, ModelRegistry::PropertyWindows}) {
        for (const QMetaObject *meta : ModelRegistry::classes(family))
            QVERIFY(meta->indexOfConstructor(QByteArray(meta->className()) + "(MSerial*,QVariant,QWidget*)") >= 0);
    }
}

// An empty expected name means that the lookup must find no class.
void TestModelRegistry::lookup_data()
{
    QTest::addColumn<QVariant>("product");
    QTest::addColumn<QString>("deviceList");
    QTest::addColumn<QString>("search");

    QTest::newRow("HR17") << product(Application::HR17) << "Hr17DeviceList" << "Hr17AddRemoteDevice";
    // The class name begins with "Tqv300", so this row passes only if upper and lower case count
    // as equal.
    QTest::newRow("TQV300 despite the case") << product(Application::TQV300) << "Tqv300DeviceList"
                                             << "Tqv300AddRemoteDevice";
    QTest::newRow("lower-case text") << QVariant("tqv701") << "Tqv701DeviceList" << "Tqv701AddRemoteDevice";
    // Five of the six names in each family begin with this prefix. Hr17 comes first but does not
    // match, so Tqv30s wins; reordering the registry would change the expected names.
    QTest::newRow("a shorter prefix takes the first in model order")
        << QVariant("TQV") << "Tqv30sDeviceList" << "Tqv30sAddRemoteDevice";
    QTest::newRow("no class begins with it") << QVariant("HR18") << "" << "";
    // An invalid variant converts to empty text, and every name begins with an empty prefix.
    // Without a check for that, this row and the next would find the Hr17 classes.
    QTest::newRow("invalid product") << QVariant() << "" << "";
    QTest::newRow("empty text") << QVariant(QString()) << "" << "";
}

void TestModelRegistry::lookup()
{
    QFETCH(QVariant, product);
    QFETCH(QString, deviceList);
    QFETCH(QString, search);

    // find() may return null, which is mapped to an empty string so that one comparison serves
    // both found and unfound rows.
    const QMetaObject *list = ModelRegistry::find(ModelRegistry::DeviceLists, product);
    QCOMPARE(list ? QString(list->className()) : QString(), deviceList);
    const QMetaObject *dialog = ModelRegistry::find(ModelRegistry::AddRemoteDevices, product);
    QCOMPARE(dialog ? QString(dialog->className()) : QString(), search);

    // Creation must agree with find(), including a null result for an unknown product. No parent
    // is passed, so the unique_ptr is the sole owner.
    std::unique_ptr<AbstractDeviceList> created(ModelRegistry::createDeviceList(product));
    QCOMPARE(created ? QString(created->metaObject()->className()) : QString(), deviceList);
}

void TestModelRegistry::createsEveryModel_data()
{
    QTest::addColumn<QVariant>("product");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("HR17") << product(Application::HR17) << "Hr17";
    QTest::newRow("TQV30S") << product(Application::TQV30S) << "Tqv30s";
    QTest::newRow("TQV700") << product(Application::TQV700) << "Tqv700";
    QTest::newRow("TQV701") << product(Application::TQV701) << "Tqv701";
    QTest::newRow("TQV300") << product(Application::TQV300) << "Tqv300";
    QTest::newRow("TQV301") << product(Application::TQV301) << "Tqv301";
}

// The row's prefix plus a family suffix gives the expected class, for example "Tqv30s" and
// "DeviceList" make "Tqv30sDeviceList".
void TestModelRegistry::createsEveryModel()
{
    QFETCH(QVariant, product);
    QFETCH(QString, prefix);

    // Owns the list created below and deletes it at the end of the row, so the raw pointer needs
    // no delete.
    QObject owner;
    AbstractDeviceList *list = ModelRegistry::createDeviceList(product, &owner);
    QVERIFY(list);
    QCOMPARE(QString(list->metaObject()->className()), prefix + "DeviceList");
    QCOMPARE(list->parent(), &owner);
    QCOMPARE(list->product(), product);

    // On the stack, this widget destroys the dialog as its child.
    QWidget parent;
    MSerial *serial = Application::instance()->serialPort();
    AbstractAddRemoteDevice *dialog = ModelRegistry::createAddRemoteDevice(serial, product, &parent);
    QVERIFY(dialog);
    QCOMPARE(QString(dialog->metaObject()->className()), prefix + "AddRemoteDevice");
    QCOMPARE(dialog->parentWidget(), &parent);

    // Created without a parent, hence the unique_ptr; being declared last, it is destroyed before
    // the other objects.
    std::unique_ptr<QObject> window(ModelRegistry::createWidget(ModelRegistry::PropertyWindows, serial, product));
    QVERIFY(window);
    QCOMPARE(QString(window->metaObject()->className()), prefix + "PropertyWin");
}

int main(int argc, char **argv)
{
    // Declared before the application so that the directory is removed only after the application
    // is destroyed.
    QTemporaryDir configure;
    TestEnv::useConfigureCopy(configure);
    Application app(argc, argv);
    TestModelRegistry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_modelregistry.moc"
