/*
 * Sets up the application's look: resources, style sheet, palette and the tool bar extension
 * icons. install() hands a new style to the application, whose polishing loads the sheet, and then
 * applies the fixed palette on top of the base style's own. The constructor registers the
 * resources first, because the sheet is read from them.
 */
#include "MStyle.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QtPlugin>

// The pictures of the resources are read by the built-in format plugin; linked in with the
// resources, since whoever shows them registers those here.
Q_IMPORT_PLUGIN(ArgbImagePlugin)

// The resources live in this static library; the linker keeps them only when referenced.
static void registerResources()
{
    // The macro has to be used outside any namespace, hence a free function at global scope.
    Q_INIT_RESOURCE(airlink_resources);
}

void MStyle::initResources()
{
    static bool registered = false;
    if (!registered) {
        registerResources();
        registered = true;
    }
}

// Where the WindowsVista style does not exist, create() returns null and QProxyStyle falls back to
// the default style.
MStyle::MStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("WindowsVista")))
{
    initResources();
}

void MStyle::install(QApplication *app)
{
    auto *style = new MStyle;
    QApplication::setStyle(style);
    QPalette palette = style->standardPalette();
    style->polish(palette);
    app->setPalette(palette);
}

void MStyle::polish(QApplication *app)
{
    QProxyStyle::polish(app);
    if (!app)
        return;
    QString sheet;
    QFile file(QStringLiteral(":/style.qss"));
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        // The sheet ends at the first NUL byte, if there is one; whatever follows is not parsed. A
        // file that cannot be opened gives an empty sheet.
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        sheet = QString::fromUtf8(bytes);
    }
    // Installing a sheet polishes the application again; only a changed sheet is set.
    if (app->styleSheet() != sheet)
        app->setStyleSheet(sheet);
}

void MStyle::polish(QPalette &palette)
{
    struct RoleColour {
        QPalette::ColorRole role;
        QRgb colour;
    };
    // The values carry no alpha; QColor built from a QRgb ignores it and is opaque.
    static const RoleColour colours[] = {
        {QPalette::WindowText, 0x000000},  {QPalette::Button, 0xf0f0f0},
        {QPalette::Light, 0xffffff},       {QPalette::Midlight, 0xe3e3e3},
        {QPalette::Dark, 0xa0a0a0},        {QPalette::Mid, 0xa0a0a0},
        {QPalette::Text, 0x000000},        {QPalette::BrightText, 0xffffff},
        {QPalette::ButtonText, 0x000000},  {QPalette::Base, 0xffffff},
        {QPalette::Window, 0xf0f0f0},      {QPalette::Shadow, 0x696969},
        {QPalette::Highlight, 0x3399ff},   {QPalette::HighlightedText, 0xffffff},
        {QPalette::Link, 0x0000ff},        {QPalette::LinkVisited, 0xff00ff},
        {QPalette::AlternateBase, 0xf6f6f6}, {QPalette::NoRole, 0x000000},
        {QPalette::ToolTipBase, 0xffffdc}, {QPalette::ToolTipText, 0x000000},
    };
    static const QPalette::ColorGroup groups[] = {QPalette::Active, QPalette::Disabled, QPalette::Inactive};
    // The three groups get the same colours, so the palette alone does not grey out disabled
    // widgets.
    for (QPalette::ColorGroup group : groups) {
        for (const RoleColour &entry : colours)
            palette.setBrush(group, entry.role, QBrush(QColor(entry.colour)));
    }
}

QIcon MStyle::standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const
{
    if (which == SP_ToolBarHorizontalExtensionButton)
        return extensionIcon(Qt::Horizontal);
    if (which == SP_ToolBarVerticalExtensionButton)
        return extensionIcon(Qt::Vertical);
    return QProxyStyle::standardIcon(which, option, widget);
}

// A double chevron pointing where the hidden entries are: right, or down.
QIcon MStyle::extensionIcon(Qt::Orientation orientation)
{
    QIcon icon;
    // Two sizes serve normal and double pixel density. The shape is laid out on a 16-unit grid and
    // scaled by u, which is 1 or 2.
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x4a, 0x4a, 0x4a), size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (orientation == Qt::Vertical) {
            // Together these map (x, y) to (size - y, x): at size 16 the tip at (12, 8) goes to
            // (8, 12), so the right-pointing shape points down.
            painter.translate(size, 0);
            painter.rotate(90);
        }
        const double u = size / 16.0;
        for (double x : {4.0, 8.5}) {
            // At size 16 the first stroke runs (4, 4), (7.5, 8), (4, 12); the second is the same
            // shape 4.5 further right.
            const QPointF chevron[] = {{x * u, 4 * u}, {(x + 3.5) * u, 8 * u}, {x * u, 12 * u}};
            painter.drawPolyline(chevron, 3);
        }
        // The painter must let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
