#include "AppPaths.h"
#include "Application.h"
#include "MainWidget.h"
#include "QuitSignalWatcher.h"
#include "SerialLink.h"
#include "Translation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

// The options, with help in the interface language.
void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "AirlinkPanel", "通过串口配置和测试无线模块：读写模块设置，搜索远程模块，串口调试，帧工具，链路测试，信道扫描和固件升级。"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("port"),
        QCoreApplication::translate("AirlinkPanel", "在端口设置的端口列表中列出 PATH（系统不列出的端口，例如模拟器的伪终端），可多次给出；"
                                    "尚未保存端口时预选第一个。"),
        QStringLiteral("PATH")));
}

// The language of the help: AIRLINK_LANG, else the window's language setting.
QString helpLanguage()
{
    const QString named = qEnvironmentVariable("AIRLINK_LANG");
    return Translation::isChoice(named) ? named : Translation::storedChoice();
}

// Help and version are answered before the window's application exists, so they work in a
// terminal without a display.
bool wantsHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

int answerHelpOrVersion(int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("AirlinkPanel"));
    QCoreApplication::setApplicationVersion(AppPaths::version());
    Translation::install(&core, helpLanguage());
    QCommandLineParser parser;
    describe(parser);
    parser.process(core); // prints the help or the version and ends the program
    return 0;
}

}

int main(int argc, char *argv[])
{
    if (wantsHelpOrVersion(argc, argv))
        return answerHelpOrVersion(argc, argv);

    Application app(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return 2;
    }
    // Ports the platform does not enumerate (a simulator's pseudo-terminal, say) are offered
    // in the port settings.
    QStringList ports;
    for (const QString &port : parser.values(QStringLiteral("port")))
        ports << (SerialLink::isNetworkName(port) ? port : QFileInfo(port).absoluteFilePath());
    MainWidget window(app.serialPort(), nullptr);
    window.setExtraPorts(ports);
    QuitSignalWatcher quitSignals;
    QObject::connect(&quitSignals, &QuitSignalWatcher::quitRequested, &window,
                     &MainWidget::slotQuitRequested);
    window.show();
    return app.exec();
}
