#include "Application.h"

#include "AppPaths.h"
#include "MStyle.h"

#include <QFont>

QVariant &Application::currentProduct = AppCore::currentProduct;
QByteArray &Application::currentAddress = AppCore::currentAddress;

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("AirlinkPanel"));
    setApplicationVersion(AppPaths::version());

    MStyle::install(this);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    appCore = new AppCore(this);
}

Application::~Application()
{
    // The core (and with it the serial facade, whose worker is waited for) goes first, while
    // the application object is still whole.
    delete appCore;
    appCore = nullptr;
}

Application *Application::instance()
{
    return static_cast<Application *>(QCoreApplication::instance());
}
