// On a 2x screen every picture of the style sheet and of the device lists has a picture twice
// as large that the toolkit takes in its place, so nothing is drawn blurred from a small one.
#include "Application.h"
#include "MStyle.h"
#include "TestEnv.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestHighDensity : public QObject
{
    Q_OBJECT

private slots:
    void scalingAskedForBeforeStart();
    void styleSheetPictures();
    void pictures_data();
    void pictures();

private:
    static QString atTwice(const QString &path)
    {
        return QString(path).replace(QRegularExpression(QStringLiteral("\\.argb$")), QStringLiteral("@2x.argb"));
    }
    // A failure text when path and its @2x picture are not a pair (twice the size), else empty.
    static QString pairProblem(const QString &path)
    {
        const QImage normal(path);
        const QImage twice(atTwice(path));
        if (normal.isNull())
            return path + QStringLiteral(" is missing");
        if (twice.isNull())
            return atTwice(path) + QStringLiteral(" is missing");
        if (twice.size() != normal.size() * 2)
            return QStringLiteral("%1 is %2x%3 for %4x%5").arg(atTwice(path)).arg(twice.width()).arg(twice.height())
                .arg(normal.width()).arg(normal.height());
        return QString();
    }
};

void TestHighDensity::scalingAskedForBeforeStart()
{
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));
    // This run stands for a 2x screen (QT_SCALE_FACTOR, set in main).
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void TestHighDensity::styleSheetPictures()
{
    QFile sheet(QStringLiteral(":/style.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(sheet.readAll());
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("url\\((:[^)]+\\.argb)\\)")).globalMatch(text);
    int checked = 0;
    for (; it.hasNext(); ++checked) {
        const QString path = it.next().captured(1);
        const QString problem = pairProblem(path);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    QVERIFY(checked > 50);
}

void TestHighDensity::pictures_data()
{
    QTest::addColumn<QString>("path");
    // Set from code rather than the style sheet: the connect button's other look, the port
    // dialog's refresh button, and one picture per device type of each model's list.
    for (const char *path : {":/toolButton/disconnectSerial.argb", ":/toolButton/disconnectSerial_pressed.argb",
                             ":/toolButton/refresh.argb", ":/toolButton/refresh_disabled.argb"})
        QTest::newRow(path) << QString::fromLatin1(path);
    for (const char *model : {"HR17", "TQV30S", "TQV700", "TQV701"}) {
        const int types = QByteArray(model) == "HR17" ? 4 : 3;
        for (int type = 0; type < types; ++type) {
            const QString path = QStringLiteral(":%1/%2.argb").arg(QLatin1String(model)).arg(type);
            QTest::newRow(qPrintable(path)) << path;
        }
    }
}

void TestHighDensity::pictures()
{
    QFETCH(QString, path);
    const QString problem = pairProblem(path);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // What a window asks for at its own size comes out sharp: the large picture, not a
    // stretched small one.
    const QSize size = QImage(path).size();
    const QPixmap shown = QIcon(path).pixmap(size);
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    QCOMPARE(shown.size(), size * 2);
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(atTwice(path)).convertToFormat(QImage::Format_ARGB32));
}

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    TestEnv::useEmptyConfigure(dir);
    qputenv("QT_SCALE_FACTOR", "2");
    Application app(argc, argv);
    MStyle::initResources();
    TestHighDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdensity.moc"
