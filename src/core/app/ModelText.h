#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Names in the model data (configure/<MODEL>/) are Chinese; an entry may carry its English
// under the same key with "_en" appended ("name" / "name_en", "items" / "items_en",
// "0f" / "0f_en"). The English is taken while the interface is English, the Chinese
// otherwise and wherever the English is missing.
class ModelText
{
public:
    static QString englishKey(const QString &key) { return key + QStringLiteral("_en"); }

    // True while the installed interface language is English.
    static bool english();

    // object[key], or its English under english.
    static QString text(const QJsonObject &object, const QString &key, bool english);
    static QString text(const QJsonObject &object, const QString &key) { return text(object, key, ModelText::english()); }

    // A list of item texts and its English: the English only when it has as many items,
    // since an item's place is what a combo box exchanges with the module.
    static QStringList items(const QStringList &items, const QJsonObject &object, const QString &key, bool english);
};
