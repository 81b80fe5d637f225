#include "Application.h"

#include "AppPaths.h"
#include "MStyle.h"
#include "Translation.h"

#include <QFont>
#include <QFontDatabase>
#include <QIcon>

// These have to be asked for before the toolkit's application object exists.
static int &beforeApplication(int &argc)
{
    // Scaling: on a 2x screen the windows keep their layout and sharp pictures instead of a
    // quarter of the size.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Every window is drawn by the raster engine; none holds an OpenGL view. Without this the
    // toolkit prepares each top-level window for one, and the first window's creation starts
    // the system's OpenGL driver: on a machine without graphics hardware that alone takes
    // about 100 ms of the start.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    // The menus sit in the title row; no global menu bar is asked for on the way.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    return argc;
}

Application::Application(int &argc, char **argv)
    : QApplication(beforeApplication(argc), argv)
{
    setApplicationName(QStringLiteral("AirlinkPanel"));
    setApplicationVersion(AppPaths::version());

    // The interface language: the stored choice, or the system's.
    Translation::install(this, Translation::storedChoice());

    MStyle::install(this);
    setFont(QFont(uiFontFamily(), 9));
    // For the window manager (task bar, window switcher); the title rows draw their own.
    QIcon icon(QStringLiteral(":/logo_20.argb"));
    icon.addFile(QStringLiteral(":/logo_256.argb"), QSize(256, 256));
    setWindowIcon(icon);
    // Ties the windows to the desktop entry (and its icon) where the window system asks for it.
    setDesktopFileName(QStringLiteral("org.airlinkpanel.airlinkpanel"));

    appCore = new AppCore(this);
    appCore->setCatalog(&models);
}

// The program's font family where it is installed; otherwise the system's own interface font
// when it has Chinese letters, else an installed family that shows Chinese and Latin alike.
// Asking for a family that is not installed sends every text through the system's slow search
// for a substitute, on every start. The named families are looked up in the installed lists:
// asking the database about a family by name resolves it through the system's substitution
// rules first, which costs as much as a text layout for each name that is not installed.
QString Application::uiFontFamily()
{
    const QFontDatabase installed;
    // Names as the database lists them, without the "[foundry]" it adds to families that more
    // than one foundry provides.
    const auto listed = [&installed](QFontDatabase::WritingSystem writingSystem) {
        QStringList names = installed.families(writingSystem);
        for (QString &name : names) {
            const int foundry = name.indexOf(QLatin1String(" ["));
            if (foundry > 0)
                name.truncate(foundry);
        }
        return names;
    };
    const QStringList all = listed(QFontDatabase::Any);
    for (const char *family : {"微软雅黑", "Microsoft YaHei"}) {
        const QString name = QString::fromUtf8(family);
        if (all.contains(name, Qt::CaseInsensitive))
            return name;
    }
    // The system's font may be a generic name the substitution rules turn into a family.
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (installed.hasFamily(system) && installed.writingSystems(system).contains(QFontDatabase::SimplifiedChinese))
        return system;
    const QStringList chinese = listed(QFontDatabase::SimplifiedChinese);
    for (const char *family : {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei"}) {
        const QString name = QString::fromUtf8(family);
        if (chinese.contains(name, Qt::CaseInsensitive))
            return name;
    }
    // Chinese letters then come from the system's fallback fonts.
    return system;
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
