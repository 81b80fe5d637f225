#pragma once

#include <QProxyStyle>

class QApplication;

// The application style: the platform style (WindowsVista where it exists) with the program's
// style sheet from the resources and a fixed light palette.
class MStyle : public QProxyStyle
{
    Q_OBJECT
public:
    MStyle();

    // Makes a new MStyle the application's style (the application owns it) and sets the
    // application palette to the style's palette.
    static void install(QApplication *app);

    // Registers the program's images and style sheet (kept in this static library), for
    // widgets that show them before or without the style being installed.
    static void initResources();

    void polish(QApplication *app) override;
    void polish(QPalette &palette) override;
    using QProxyStyle::polish;

    // The menu bar's overflow arrow is drawn here: the base style reads it from image files
    // whose format probe loads every image plugin of the system on the first window.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    static QIcon extensionIcon(Qt::Orientation orientation);
};
