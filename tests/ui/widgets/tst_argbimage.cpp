/*
 * Tests the argb picture format from both ends: a small painted image is written with
 * ArgbImageHandler and read back through QImageReader, cut or altered copies of those bytes must
 * give a null image, and the program's resource pictures must load with no image format plugin
 * mapped into the process. That last check looks at process-wide state, so it has to run before
 * the others; Qt Test runs the slots in the order they are declared.
 */
#include "ArgbImageHandler.h"
#include "MStyle.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

namespace {
// An empty array stands for a failed write, which roundTrip then reports as a size mismatch.
QByteArray encoded(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ArgbImageHandler handler;
    handler.setDevice(&buffer);
    return handler.write(image) ? buffer.data() : QByteArray();
}

// The second rectangle overlaps the first at x 3 to 4, y 2, so the picture holds clear, opaque,
// half transparent and blended pixels.
QImage sample()
{
    QImage image(7, 5, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(1, 1, 4, 2, QColor(0x70, 0x99, 0x18));
    painter.fillRect(3, 2, 3, 3, QColor(0, 0, 255, 128));
    return image;
}

QImage decoded(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "argb");
    return reader.read();
}

// Linux lists mapped libraries with their paths in this file, and Qt keeps its picture plugins in
// a directory named imageformats.
bool imageFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}
}

class TestArgbImage : public QObject
{
    Q_OBJECT

private slots:
    // Before anything else reads a picture in this process: the program's own pictures, as
    // the style sheet, icons and labels take them, and the style's own icons (a menu bar's
    // overflow arrow), come without loading a format plugin.
    void sheetPicturesNeedNoPlugin()
    {
        QVERIFY(!imageFormatPluginLoaded());
        MStyle::install(qApp);
        QMenuBar bar;
        bar.addMenu(QStringLiteral("文件"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QFile file(QStringLiteral(":/style.qss"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(file.readAll());
        QStringList paths{QStringLiteral(":/logo_256.argb"), QStringLiteral(":/logo_20.argb"), QStringLiteral(":/HR17/0.argb")};
        QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
        for (auto it = url.globalMatch(sheet); it.hasNext();)
            paths << it.next().captured(1);
        for (const QString &path : paths) {
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
            // A QIcon built from an unreadable path need not be null itself, so the check asks it
            // for pixels.
            QVERIFY2(!QIcon(path).pixmap(16, 16).isNull(), qPrintable(path));
        }
        QVERIFY(!imageFormatPluginLoaded());
    }

    void roundTrip()
    {
        const QImage image = sample();
        const QByteArray bytes = encoded(image);
        QCOMPARE(bytes.size(), ArgbImageHandler::HeaderSize + 7 * 5 * 4);
        const QImage back = decoded(bytes);
        QCOMPARE(back.size(), image.size());
        // QImage equality also depends on the pixel format, so the picture read is brought to the
        // sample's format first.
        QCOMPARE(back.convertToFormat(QImage::Format_ARGB32_Premultiplied), image);
    }

    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = encoded(sample());
        // Bytes 8 to 11 hold the width and 12 to 15 the height, both little endian. data()
        // detaches the copy, so good stays intact for the later rows.
        auto withSize = [&good](quint32 width, quint32 height) {
            QByteArray bytes = good;
            qToLittleEndian<quint32>(width, bytes.data() + 8);
            qToLittleEndian<quint32>(height, bytes.data() + 12);
            return bytes;
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << good.left(ArgbImageHandler::HeaderSize);
        QTest::newRow("last pixel missing") << good.left(good.size() - 1);
        QTest::newRow("other magic") << QByteArray("PNGIMG01").append(good.mid(8));
        QTest::newRow("no width") << withSize(0, 5);
        QTest::newRow("no height") << withSize(7, 0);
        QTest::newRow("too wide") << withSize(ArgbImageHandler::MaxSide + 1, 1);
        // In 32 bits, width * height * 4 wraps to 4 here, which the 140 pixel bytes would satisfy,
        // so this row catches a size check that overflows.
        QTest::newRow("huge") << withSize(0xFFFFFFFFu, 0xFFFFFFFFu);
    }

    // A damaged or foreign file reads as no picture, never past its end.
    void damaged()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(decoded(bytes).isNull());
    }
};

QTEST_MAIN(TestArgbImage)
#include "tst_argbimage.moc"
