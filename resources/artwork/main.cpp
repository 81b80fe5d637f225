// Renders the program's pictures from the SVG sources in resources/ at build time.
//
//   airlink-artwork icon SOURCE.svg OUTPUT_PREFIX SIZE [SCALE]
//       writes PREFIX.argb, PREFIX_disabled.argb and PREFIX_pressed.argb (decoded pixels, see
//       ArgbImageHandler). With a SCALE of 2 or more the pictures are SCALE times larger and
//       named PREFIX@2x.argb and so on, the names the toolkit looks for on high-density
//       screens. The sources draw with
//       two inks, #4a4a4a and #709918; the disabled image greys both, the pressed image is
//       white (the style sheet puts pressed tool buttons on the accent colour, so white parts
//       of the source, which act as cut-outs, take that colour).
//   airlink-artwork picture OUTPUT SIZE SOURCE.svg [SOURCE.svg ...]
//       draws the sources on top of each other into one picture: OUTPUT.argb, or a PNG for
//       the desktop's icons.

#include "ArgbImageHandler.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

const QByteArray Ink = "#4a4a4a";
const QByteArray Accent = "#709918";
const QByteArray White = "#ffffff";

bool readFile(const QString &path, QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "airlink-artwork: cannot read %s\n", qPrintable(path));
        return false;
    }
    data = file.readAll();
    return true;
}

bool draw(QPainter &painter, const QByteArray &svg, int size, const QString &name)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "airlink-artwork: %s is not a valid SVG picture\n", qPrintable(name));
        return false;
    }
    renderer.render(&painter, QRectF(0, 0, size, size));
    return true;
}

bool save(const QImage &image, const QString &path)
{
    bool saved = false;
    if (path.endsWith(QLatin1String(".argb"))) {
        QFile file(path);
        ArgbImageHandler handler;
        handler.setDevice(&file);
        saved = file.open(QIODevice::WriteOnly) && handler.write(image) && file.flush();
    } else {
        saved = image.save(path, "PNG");
    }
    if (!saved) {
        std::fprintf(stderr, "airlink-artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QImage blankImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool renderIcon(const QString &source, const QString &prefix, int size, int scale)
{
    const QString scaleSuffix = scale > 1 ? QStringLiteral("@%1x").arg(scale) : QString();
    size *= scale;
    QByteArray svg;
    if (!readFile(source, svg))
        return false;

    // Placeholders first, so that one swap never feeds the next.
    QByteArray marked = svg;
    marked.replace(Ink, "@INK@").replace(Accent, "@ACCENT@").replace(White, "@WHITE@");
    struct State {
        const char *suffix;
        QByteArray ink, accent, white;
    };
    const State states[] = {
        {"", Ink, Accent, White},
        {"_disabled", "#bdbdbd", "#cfcfcf", White},
        {"_pressed", White, White, Accent},
    };
    for (const State &state : states) {
        QByteArray variant = marked;
        variant.replace("@INK@", state.ink).replace("@ACCENT@", state.accent).replace("@WHITE@", state.white);
        QImage image = blankImage(size);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool drawn = draw(painter, variant, size, source);
        painter.end();
        if (!drawn || !save(image, prefix + QLatin1String(state.suffix) + scaleSuffix + QStringLiteral(".argb")))
            return false;
    }
    return true;
}

bool renderPicture(const QString &output, int size, const QStringList &sources)
{
    QImage image = blankImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QString &source : sources) {
        QByteArray svg;
        if (!readFile(source, svg) || !draw(painter, svg, size, source))
            return false;
    }
    painter.end();
    return save(image, output);
}

int usage()
{
    std::fprintf(stderr, "usage: airlink-artwork icon SOURCE.svg OUTPUT_PREFIX SIZE [SCALE]\n"
                         "       airlink-artwork picture OUTPUT.argb|OUTPUT.png SIZE SOURCE.svg...\n");
    return 2;
}

}

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if ((args.size() == 4 || args.size() == 5) && args[0] == QLatin1String("icon")) {
        bool ok = false;
        const int size = args[3].toInt(&ok);
        bool scaleOk = true;
        const int scale = args.size() == 5 ? args[4].toInt(&scaleOk) : 1;
        if (!ok || size <= 0 || !scaleOk || scale <= 0)
            return usage();
        return renderIcon(args[1], args[2], size, scale) ? 0 : 1;
    }
    if (args.size() >= 4 && args[0] == QLatin1String("picture")) {
        bool ok = false;
        const int size = args[2].toInt(&ok);
        if (!ok || size <= 0)
            return usage();
        return renderPicture(args[1], size, args.mid(3)) ? 0 : 1;
    }
    return usage();
}
