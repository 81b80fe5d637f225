/*
 * Shows the main window on the application's serial port until the event loop ends.
 */
#include "Application.h"
#include "MainWidget.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    MainWidget window(app.serialPort(), nullptr);
    window.show();
    return app.exec();
}
