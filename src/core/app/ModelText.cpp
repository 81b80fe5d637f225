/*
 * Chooses between an entry's Chinese text and its English twin, going back to the Chinese when the
 * English is absent, empty or of another type.
 */
#include "ModelText.h"

#include "Translation.h"

#include <QJsonArray>

bool ModelText::english()
{
    return Translation::current() == QLatin1String("en");
}

QString ModelText::text(const QJsonObject &object, const QString &key, bool english)
{
    if (english) {
        const QJsonValue translated = object.value(englishKey(key));
        if (translated.isString() && !translated.toString().isEmpty())
            return translated.toString();
    }
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

QStringList ModelText::items(const QStringList &items, const QJsonObject &object, const QString &key, bool english)
{
    if (!english)
        return items;
    const QJsonValue translated = object.value(englishKey(key));
    if (!translated.isArray() || translated.toArray().size() != items.size())
        return items;
    QStringList result;
    const QJsonArray array = translated.toArray();
    for (int i = 0; i < array.size(); ++i) {
        const QString item = array.at(i).toString();
        // Falls back item by item, keeping places and count: items "开", "关" with English "On", ""
        // become "On", "关".
        result << (item.isEmpty() ? items.at(i) : item);
    }
    return result;
}
