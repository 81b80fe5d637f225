// The reference of bench_startup: a bare Qt window of the main window's size and flags, built
// with the same compiler settings, that does nothing but show itself. With --raster it asks for
// raster-only windows as the program does, which spares the toolkit's OpenGL preparation; that
// second reference shows what the program's own work costs on top of the same kind of window.
#include <QApplication>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--raster") == 0)
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
