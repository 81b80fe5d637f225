#include "Application.h"
#include "MainWidget.h"
#include "QuitSignalWatcher.h"

#include <QFileInfo>

// Ports the platform does not enumerate (a simulator's pseudo-terminal, say) are named on the
// command line with --port PATH, as often as needed, and offered in the port settings.
static QStringList portArguments(const QStringList &arguments)
{
    QStringList ports;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--port") && i + 1 < arguments.size())
            ports << QFileInfo(arguments.at(++i)).absoluteFilePath();
        else if (argument.startsWith(QLatin1String("--port=")))
            ports << QFileInfo(argument.mid(7)).absoluteFilePath();
    }
    return ports;
}

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    MainWidget window(app.serialPort(), nullptr);
    window.setExtraPorts(portArguments(app.arguments()));
    QuitSignalWatcher quitSignals;
    QObject::connect(&quitSignals, &QuitSignalWatcher::quitRequested, &window,
                     &MainWidget::slotQuitRequested);
    window.show();
    return app.exec();
}
