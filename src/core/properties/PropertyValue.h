#pragma once

#include "PropertyModel.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QString>

// The one reading of a value typed for a property editor, shared by the window's editors
// (through their validators) and airlink-cli (set, import): what a text means, whether the
// editor takes it, what it tells when it does not, and the value scripts and profiles store.
//
// A list of choices takes an item as shown (in either interface language) or the number it
// starts with ("15" for "15 (2425 MHz)", "8" for "8 dBm"); a position only as "#N", counted
// from 0. A hex field takes hex digits and separators only; a text field no control characters.
class PropertyValue
{
    Q_DECLARE_TR_FUNCTIONS(PropertyValue)
public:
    // How text being typed stands, as a validator grades it.
    enum State { Invalid, Intermediate, Acceptable };

    // The grade of the text a line edit (or an editable list) holds.
    static State check(const PropertyModel::Field &field, const QString &text);

    // The value the editor exchanges with the script for what a person typed (a list's
    // position, hex regrouped); 0, or -1 with errorText in words naming the allowed values once.
    static int parse(const PropertyModel::Field &field, const QString &typed, QString &scriptValue,
                     QString &errorText);

    // A value from the script as the same in every language: a choice by its number, or by
    // "#N" when its list has no numbers; a whole number as a number; other text as it is.
    static QJsonValue machineValue(const PropertyModel::Field &field, const QString &scriptValue);
    // A value read from a profile or a command line, as text parse() reads.
    static QString typedText(const QJsonValue &value);

    // What the editor takes, in words (no patterns); empty when anything goes.
    static QString allowedText(const PropertyModel::Field &field);
    // A pattern's accepted form in words: hex byte counts, a length, else the placeholder.
    static QString patternText(const PropertyModel::Field &field);

    // The number a choice starts with ("15 (2425 MHz)" -> 15); false when it has none.
    static bool leadingNumber(const QString &item, double &number);

private:
    static int parseChoice(const PropertyModel::Field &field, const QString &typed, QString &scriptValue,
                           QString &errorText);
    static QString choicesText(const PropertyModel::Field &field);
    static bool numbersIdentifyChoices(const PropertyModel::Field &field);
};
