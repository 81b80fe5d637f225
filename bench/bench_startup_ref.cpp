// The reference of bench_startup: a bare Qt window of the main window's size and flags, built
// with the same compiler settings, that does nothing but show itself.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
