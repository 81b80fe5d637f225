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
};
