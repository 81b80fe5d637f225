#include "AppCore.h"
#include "ListItemWidget.h"

#include <QFile>
#include <QLabel>
#include <QtTest>

// A device row's picture, for a model with pictures and for none (an empty row, an unknown
// model), comes without loading an image format plugin: asking the toolkit for a picture that
// is not there makes it load every plugin it has, a cost paid at every start.
class TestDevicePicture : public QObject
{
    Q_OBJECT
private slots:
    void rowsLoadNoFormatPlugin()
    {
        QVERIFY(!formatPluginLoaded());
        ListItemWidget empty{QVariant(), QByteArray(), QString()};
        ListItemWidget unknown(QVariant(99), QByteArray(1, '\0'), QStringLiteral("row"));
        ListItemWidget known(AppCore::productFromName("HR17"), QByteArray(1, '\0'), QStringLiteral("row"));
        const QList<QLabel *> labels = known.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel *label) { return !label->pixmap(Qt::ReturnByValue).isNull(); }));
        QVERIFY(!formatPluginLoaded());
    }

private:
    static bool formatPluginLoaded()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
    }
};

QTEST_MAIN(TestDevicePicture)
#include "tst_devicepicture.moc"
