#include "Translation.h"

#include "AppPaths.h"
#include "SerialSettings.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

// The compiled translation lives in this static library's resources; the linker keeps them
// only when something refers to them.
static void initTranslationResources()
{
    Q_INIT_RESOURCE(i18n);
}

namespace {

QString installedLanguage = QStringLiteral("zh");

// The translators put in place by the last install(), removed by the next one.
QList<QTranslator *> &installedTranslators()
{
    static QList<QTranslator *> translators;
    return translators;
}

QString settingsFile()
{
    return AppPaths::userFile(QStringLiteral("settings.ini"));
}

} // namespace

bool Translation::isChoice(const QString &choice)
{
    return choices().contains(choice);
}

QString Translation::resolve(const QString &choice, const QStringList &uiLanguages)
{
    if (choice == QLatin1String("zh") || choice == QLatin1String("en"))
        return choice;
    const QString first = uiLanguages.value(0).toLower();
    return first.startsWith(QLatin1String("zh")) ? QStringLiteral("zh") : QStringLiteral("en");
}

QString Translation::resolve(const QString &choice)
{
    return resolve(choice, QLocale::system().uiLanguages());
}

QString Translation::storedChoice()
{
    // settings.ini also holds the port settings, a type of their own; reading the file
    // without knowing it would warn about every start.
    SerialSettings::registerMetaType();
    // A settings.ini that is no settings file is not opened (the program that reads it on
    // says why).
    QString problem;
    if (SettingsFile::check(settingsFile(), &problem) != 0)
        return QStringLiteral("auto");
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    const QString choice = settings.value(settingsKey()).toString();
    return isChoice(choice) ? choice : QStringLiteral("auto");
}

int Translation::store(const QString &choice, QString *errorText)
{
    const QString path = settingsFile();
    if (SettingsFile::store(path, settingsKey(), isChoice(choice) ? choice : QStringLiteral("auto")))
        return 0;
    if (errorText)
        *errorText = QCoreApplication::translate("Translation", "无法写入设置文件%1").arg(path);
    return -1;
}

QString Translation::install(QCoreApplication *app, const QString &choice)
{
    initTranslationResources();
    for (QTranslator *translator : installedTranslators()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    installedTranslators().clear();

    const QString language = resolve(choice);
    const auto add = [app](const QString &file, const QString &folder) {
        auto *translator = new QTranslator(app);
        if (translator->load(file, folder)) {
            QCoreApplication::installTranslator(translator);
            installedTranslators() << translator;
        } else {
            delete translator;
        }
    };
    // The toolkit's own texts (dialog buttons, context menus) in the same language.
    const QString qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    add(language == QLatin1String("zh") ? QStringLiteral("qtbase_zh_CN") : QStringLiteral("qtbase_en"), qtFolder);
    if (language == QLatin1String("en"))
        add(QStringLiteral("airlinkpanel_en"), QStringLiteral(":/i18n"));
    installedLanguage = language;
    return language;
}

QString Translation::current()
{
    return installedLanguage;
}
