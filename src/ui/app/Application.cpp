#include "Application.h"

#include "AppPaths.h"
#include "MStyle.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QVariant &Application::currentProduct = AppCore::currentProduct;
QByteArray &Application::currentAddress = AppCore::currentAddress;

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("AirlinkPanel"));
    setApplicationVersion(AppPaths::version());

    // The program speaks Chinese: the toolkit's own dialogs and buttons should too.
    auto *toolkit = new QTranslator(this);
    if (toolkit->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        installTranslator(toolkit);
    else
        delete toolkit;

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
