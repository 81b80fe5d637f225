#include "Application.h"

#include "AppPaths.h"
#include "MStyle.h"
#include "Translation.h"

#include <QFont>
#include <QFontDatabase>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("AirlinkPanel"));
    setApplicationVersion(AppPaths::version());

    // The interface language: the stored choice, or the system's.
    Translation::install(this, Translation::storedChoice());

    MStyle::install(this);
    setFont(QFont(uiFontFamily(), 9));

    appCore = new AppCore(this);
}

// The program's font family, or the first installed one that shows the same Chinese texts:
// asking for a family that is not installed sends every text through the system's slow
// search for a substitute, on every start.
QString Application::uiFontFamily()
{
    static const char *const families[] = {"微软雅黑", "Microsoft YaHei", "WenQuanYi Micro Hei",
                                          "Noto Sans CJK SC", "Source Han Sans SC"};
    const QFontDatabase installed;
    for (const char *family : families) {
        const QString name = QString::fromUtf8(family);
        if (installed.hasFamily(name))
            return name;
    }
    return QString::fromUtf8(families[0]);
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
