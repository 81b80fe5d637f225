#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The interface language. The source texts are Chinese; English comes from the built-in
// translation. The choice is "zh", "en", or "auto" (empty too) for the system's language:
// Chinese for a zh* user interface language, English otherwise.
class Translation
{
public:
    static QStringList choices() { return {QStringLiteral("auto"), QStringLiteral("zh"), QStringLiteral("en")}; }
    static bool isChoice(const QString &choice);

    // "zh" or "en" for a choice; the system's languages decide "auto" (the first one wins).
    static QString resolve(const QString &choice, const QStringList &uiLanguages);
    static QString resolve(const QString &choice);

    // The stored choice of settings.ini ("auto" when none is stored).
    static QString storedChoice();
    // 0 when stored; -1 with errorText when settings.ini could not be written.
    static int store(const QString &choice, QString *errorText = nullptr);

    // Installs the program's translation (none for Chinese, the source language) and the
    // toolkit's own one for the language into app. Returns the language installed.
    static QString install(QCoreApplication *app, const QString &choice);
    // The language install() last put in place ("zh" before any call).
    static QString current();

    // The settings.ini key of the choice.
    static QString settingsKey() { return QStringLiteral("language"); }
};
