// The model catalog: one read of a model for every thread that asks, read again only when
// its files change.
#include "AppCore.h"
#include "ModelCatalog.h"
#include "TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// The tests work on a copy of the configure files in a temporary directory, because one of them
// overwrites a model file. Each test builds its own catalog and so starts with nothing read.
class TestModelCatalog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sameModelFromTwoThreadsIsOneObject();
    void changedFileIsReadAgain();

private:
    // Removes the copied files when the test object is destroyed, so it must live as long as any
    // test reads them.
    QTemporaryDir dir;
    QString configure;
};

void TestModelCatalog::initTestCase()
{
    QVERIFY(dir.isValid());
    configure = TestEnv::useConfigureCopy(dir);
}

void TestModelCatalog::sameModelFromTwoThreadsIsOneObject()
{
    ModelCatalog catalog;
    const QVariant product = AppCore::productFromName("HR17");
    // Each thread writes its own slot, so no lock is needed, and the slots are read after both
    // threads have been waited for.
    QSharedPointer<const ModelData> fromThreads[2];
    QThread *threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = QThread::create([&catalog, &product, &fromThreads, i] { fromThreads[i] = catalog.model(product); });
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        QVERIFY(thread->wait(TestEnv::WaitMs));
        delete thread;
    }
    QVERIFY(fromThreads[0]);
    // Compares addresses, not contents: two equal but separate objects would fail here.
    QCOMPARE(fromThreads[0].data(), fromThreads[1].data());
    QCOMPARE(catalog.model(product).data(), fromThreads[0].data());
    QCOMPARE(fromThreads[0]->key(), QStringLiteral("HR17"));
    QVERIFY(fromThreads[0]->properties().fields(0x20).size() > 0);
    // The items script ran once, in the catalog: its items are in the shared data.
    QCOMPARE(fromThreads[0]->properties().fields(0x20).first().items.size(), 16);
    QVERIFY(fromThreads[0]->scriptSource().contains("HR17"));
    // Another model is another object.
    QVERIFY(catalog.model(AppCore::productFromName("TQV30S")).data() != fromThreads[0].data());
}

void TestModelCatalog::changedFileIsReadAgain()
{
    ModelCatalog catalog;
    const QVariant product = AppCore::productFromName("TQV701");
    const QSharedPointer<const ModelData> first = catalog.model(product);
    QVERIFY(first);
    const QString path = configure + QStringLiteral("/TQV701/property.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Still valid JSON, but an array in place of the object with its sections, so the file changes
    // and can no longer be used as a model.
    file.write(QByteArray("[]"));
    file.close();
    QString error;
    // The catalog returns null here rather than the data it read earlier.
    QVERIFY(!catalog.model(product, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    // Whoever holds the earlier data keeps it whole.
    QVERIFY(first->properties().fields(0x20).size() > 0);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
    file.close();
    // error still holds the text of the failed read. The check below therefore also shows that a
    // successful read clears it.
    const QSharedPointer<const ModelData> again = catalog.model(product, &error);
    QVERIFY2(again, qPrintable(error));
    QVERIFY(error.isEmpty());
}

QTEST_GUILESS_MAIN(TestModelCatalog)
#include "tst_ModelCatalog.moc"
