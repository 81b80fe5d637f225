/*
 * Judges, parses and words the values typed for a property field. check() grades text while it is
 * being typed; parse() takes a finished text, sends list fields to parseChoice() and accepts
 * others only when check() finds them Acceptable. Refusals are worded from allowedText() or
 * patternText(), the latter finding the sizes a pattern takes by trying sample texts on it.
 * machineValue() and typedText() form the way out and back: a script value becomes a number or
 * "#N", which parse() can read again. Everything is static and works from the field description
 * alone.
 */
#include "PropertyValue.h"

#include "ByteHelpers.h"

#include <QRegExp>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cctype>

namespace {

// The longest hex value and text a pattern is tried with to tell its accepted sizes.
constexpr int LongestProbedBytes = 64;
constexpr int LongestProbedText = 256;

// isxdigit() is defined only for unsigned char values and EOF, so the range test must come first;
// it also keeps out full-width digits.
bool isHexDigit(QChar c)
{
    return c.unicode() < 0x80 && isxdigit(c.unicode());
}

// isSpace() includes tabs and line breaks, so bytes pasted from several lines pass.
bool isHexSeparator(QChar c)
{
    return c.isSpace() || c == QLatin1Char(':') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// As QRegExpValidator grades text: whole match, a start of one, or neither.
PropertyValue::State patternState(const QString &pattern, const QString &text)
{
    QRegExp expression(pattern, Qt::CaseSensitive);
    if (expression.exactMatch(text))
        return PropertyValue::Acceptable;
    // After a failed exactMatch(), matchedLength() tells how far the text could be followed. With
    // [0-9]{4}, "12" is followed to its end and is Intermediate, while "1x" stops after one
    // character and is Invalid.
    return expression.matchedLength() == text.size() ? PropertyValue::Intermediate : PropertyValue::Invalid;
}

// As QIntValidator grades text: a start of a number in range is still intermediate.
PropertyValue::State integerState(const PropertyModel::Field &field, const QString &text)
{
    static const QRegularExpression signedDigits(QStringLiteral("^[+-]?[0-9]*$"));
    if (!signedDigits.match(text).hasMatch())
        return PropertyValue::Invalid;
    const QString digits = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    if (digits.isEmpty())
        return PropertyValue::Intermediate;
    // A sign that no number in range can carry is refused at once, so for 0 to 10 even "-0" is
    // Invalid.
    if ((text.startsWith(QLatin1Char('-')) && field.min >= 0) || (text.startsWith(QLatin1Char('+')) && field.max < 0))
        return PropertyValue::Invalid;
    // Widened before qAbs() because the magnitude of the smallest int does not fit an int. The
    // range -10 to 100 gives 3 digits: "1000" is Invalid, while "101" stays Intermediate although
    // it is too large. Leading zeros count as digits too.
    const int longest = qMax(QString::number(qAbs(qlonglong(field.min))).size(),
                             QString::number(qAbs(qlonglong(field.max))).size());
    if (digits.size() > longest)
        return PropertyValue::Invalid;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    return ok && number >= field.min && number <= field.max ? PropertyValue::Acceptable : PropertyValue::Intermediate;
}

// A comparable form of a choice: case and blanks do not count ("8dbm" is "8 dBm").
QString choiceKey(const QString &text)
{
    QString key = text.toCaseFolded();
    key.remove(QRegularExpression(QStringLiteral("\\s")));
    return key;
}

// A typed text with what cannot be shown on one line made visible.
QString visible(const QString &text)
{
    // Other control characters become at least two hex digits, so a carriage return shows as \x0d.
    QString result;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            result += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            result += QStringLiteral("\\t");
        else if (isControl(c))
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

// "a to b" of a set of sizes that forms one run; empty for none or gaps.
bool oneRun(const QList<int> &sizes, int &first, int &last)
{
    if (sizes.isEmpty())
        return false;
    first = sizes.first();
    last = sizes.last();
    // Holds only for ascending sizes without repeats, which is how the probing loops collect them:
    // 2, 3, 4 gives 4 - 2 + 1 = 3 and matches the count, while 2, 4 gives 3 against 2 and has a
    // gap.
    return last - first + 1 == sizes.size();
}

}

bool PropertyValue::leadingNumber(const QString &item, double &number)
{
    // A blank or the end must follow the number, so "8 dBm" gives 8 but "8dBm" gives none.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?[0-9]+(?:\\.[0-9]+)?)(?:\\s|$)"));
    const QRegularExpressionMatch match = leading.match(item);
    if (!match.hasMatch())
        return false;
    number = match.captured(1).toDouble();
    return true;
}

// True when each item starts with a number and no two numbers are equal, so a number alone can
// stand for a position. "1" and "1.0" are the same number here, and an empty list is false.
bool PropertyValue::numbersIdentifyChoices(const PropertyModel::Field &field)
{
    QSet<double> seen;
    for (const QString &item : field.items) {
        double number = 0;
        if (!leadingNumber(item, number) || seen.contains(number))
            return false;
        seen.insert(number);
    }
    return !field.items.isEmpty();
}

PropertyValue::State PropertyValue::check(const PropertyModel::Field &field, const QString &text)
{
    // Stricter than parse(): the text must equal an item as shown, blanks and case included, and
    // numbers or "#N" are not taken.
    if (field.byIndex())
        return field.items.contains(text) ? Acceptable : Invalid;
    if (field.hexInput) {
        for (const QChar c : text) {
            if (!isHexDigit(c) && !isHexSeparator(c))
                return Invalid;
        }
        // The pattern sees the regrouped text, not what was typed: "1a2b" is tried as "1a 2b".
        // Patterns of hex fields must therefore allow the blanks between pairs.
        const QString grouped = formatHexText(text);
        if (field.validatorType == QLatin1String("regular"))
            return patternState(field.pattern, grouped);
        return Acceptable;
    }
    for (const QChar c : text) {
        if (isControl(c))
            return Invalid;
    }
    if (field.validatorType == QLatin1String("int"))
        return integerState(field, text);
    if (field.validatorType == QLatin1String("regular"))
        return patternState(field.pattern, text);
    return Acceptable;
}

QString PropertyValue::patternText(const PropertyModel::Field &field)
{
    QRegExp expression(field.pattern, Qt::CaseSensitive);
    if (field.hexInput) {
        QList<int> sizes;
        // Each size is tried as zero bytes in grouped form, so n = 2 tests "00 00". A pattern that
        // refuses zeros or has gaps in its sizes falls through to the placeholder and the text
        // probes below.
        for (int n = 0; n <= LongestProbedBytes; ++n) {
            if (expression.exactMatch(formatHexText(QString(2 * n, QLatin1Char('0')))))
                sizes << n;
        }
        int first = 0;
        int last = 0;
        if (oneRun(sizes, first, last))
            return first == last ? tr("%1个字节的十六进制").arg(first)
                                 : tr("%1~%2个字节的十六进制").arg(first).arg(last);
    }
    if (!field.placeholder.isEmpty())
        return field.placeholder;
    // The lengths a pattern takes, tried with a letter, a sign and a Chinese character: when
    // they agree any character goes, else only some do.
    QList<int> lengths;
    bool anyCharacter = true;
    for (int n = 0; n <= LongestProbedText; ++n) {
        const bool letters = expression.exactMatch(QString(n, QLatin1Char('a')));
        if (letters)
            lengths << n;
        anyCharacter = anyCharacter && letters == expression.exactMatch(QString(n, QLatin1Char('#')))
            && letters == expression.exactMatch(QString(n, QChar(0x4E2D)));
    }
    int first = 0;
    int last = 0;
    // A pattern that still matches at the longest probe has no known upper end, as with ".*", so
    // no range is named.
    if (!oneRun(lengths, first, last) || last >= LongestProbedText)
        return tr("模块规定的格式");
    if (!anyCharacter)
        return first == last ? tr("%1个规定的字符").arg(first) : tr("%1~%2个规定的字符").arg(first).arg(last);
    return first == last ? tr("%1个字符").arg(first) : tr("%1~%2个字符").arg(first).arg(last);
}

QString PropertyValue::choicesText(const PropertyModel::Field &field)
{
    const QString comma = tr("，");
    QString items = field.items.join(comma);
    // The short form reads items 0 and 1, so MaxListedItems must be at least 1 for both to exist.
    if (field.items.size() > PropertyModel::MaxListedItems)
        items = tr("%1，%2，…，%3（共%4项）")
                    .arg(field.items.at(0), field.items.at(1), field.items.last())
                    .arg(field.items.size());
    return items;
}

QString PropertyValue::allowedText(const PropertyModel::Field &field)
{
    if (field.byIndex()) {
        const QString positions = tr("或#0~#%1（第几项，从0数起）").arg(field.items.size() - 1);
        return tr("可选：%1；%2").arg(choicesText(field), positions);
    }
    QStringList rules;
    // Only lists whose text can be edited get here, so the choices are given as suggestions and
    // the validator's rule follows them.
    if (field.combo && !field.items.isEmpty())
        rules << tr("可选（也可输入）：%1").arg(choicesText(field));
    if (field.validatorType == QLatin1String("int"))
        rules << tr("%1~%2的整数").arg(field.min).arg(field.max);
    else if (field.validatorType == QLatin1String("regular"))
        rules << tr("格式：%1").arg(patternText(field));
    else if (field.hexInput)
        rules << tr("十六进制字节，两位一组，空格分开");
    return rules.join(tr("；"));
}

int PropertyValue::parseChoice(const PropertyModel::Field &field, const QString &typed, QString &scriptValue,
                               QString &errorText)
{
    const QString text = typed.trimmed();
    QList<int> matches;
    static const QRegularExpression position(QStringLiteral("^#([0-9]+)$"));
    const QRegularExpressionMatch byPosition = position.match(text);
    if (byPosition.hasMatch()) {
        bool ok = false;
        const int index = byPosition.captured(1).toInt(&ok);
        // A number too large for an int clears ok and matches nothing, like a position past the
        // end. With three items "#2" is the last one.
        if (ok && index < field.items.size())
            matches << index;
    } else {
        const QString key = choiceKey(text);
        static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
        const bool isNumber = number.match(text).hasMatch();
        for (int i = 0; i < field.items.size(); ++i) {
            double itemNumber = 0;
            // otherItems.value(i) is empty when the other language has no such item; without the
            // test on key, an empty input would match it.
            const bool sameText = !key.isEmpty()
                && (choiceKey(field.items.at(i)) == key || choiceKey(field.otherItems.value(i)) == key);
            // Compared as numbers, so "15" and "15.0" both find "15 (2425 MHz)". An item that
            // matches by text and by number is still added once.
            const bool sameNumber = isNumber && leadingNumber(field.items.at(i), itemNumber)
                && itemNumber == text.toDouble();
            if (sameText || sameNumber)
                matches << i;
        }
    }
    // Exactly one match is needed: "1" for the items "1 a" and "1 b" is an error that names both.
    // scriptValue is left untouched on failure.
    if (matches.size() == 1) {
        scriptValue = QString::number(matches.first());
        return 0;
    }
    QStringList named;
    for (int index : matches)
        named << field.items.at(index);
    errorText = matches.isEmpty()
        ? tr("%1：“%2”不是可选值。%3").arg(field.path, visible(typed), allowedText(field))
        : tr("%1：“%2”可指%3，不能确定是哪一项。%4")
              .arg(field.path, visible(typed), named.join(tr("，")), allowedText(field));
    return -1;
}

int PropertyValue::parse(const PropertyModel::Field &field, const QString &typed, QString &scriptValue,
                         QString &errorText)
{
    if (field.readOnly) {
        errorText = tr("%1是只读的").arg(field.path);
        return -1;
    }
    if (field.byIndex())
        return parseChoice(field, typed, scriptValue, errorText);
    // Intermediate is not enough for a finished value. Unlike a choice, the text is not trimmed
    // first, so blanks around an integer make it fail.
    if (check(field, typed) == Acceptable) {
        scriptValue = field.hexInput ? formatHexText(typed) : typed;
        return 0;
    }
    const auto contains = [&typed](bool (*test)(QChar)) {
        return std::any_of(typed.begin(), typed.end(), test);
    };
    QString reason;
    // Stray characters are reported first, since they explain the refusal better than the range or
    // the pattern would.
    if (field.hexInput && contains([](QChar c) { return !isHexDigit(c) && !isHexSeparator(c); }))
        reason = tr("只能有十六进制数字（0~9、a~f）和空格");
    else if (!field.hexInput && contains(isControl))
        reason = tr("不能有控制字符（如换行）");
    else if (field.validatorType == QLatin1String("int"))
        reason = tr("应为%1~%2的整数").arg(field.min).arg(field.max);
    else
        reason = tr("应为%1").arg(patternText(field));
    errorText = tr("%1：“%2”%3").arg(field.path, visible(typed), reason);
    return -1;
}

QJsonValue PropertyValue::machineValue(const PropertyModel::Field &field, const QString &scriptValue)
{
    if (field.byIndex()) {
        bool ok = false;
        const int index = scriptValue.toInt(&ok);
        // A value that is no position in the list is passed through unchanged rather than mapped
        // to some item.
        if (!ok || index < 0 || index >= field.items.size())
            return scriptValue;
        double number = 0;
        // With the items "8 dBm" and "10 dBm", script value "1" becomes 10. If the numbers repeat
        // or one is missing, it becomes "#1", which parseChoice() reads as the same position.
        if (numbersIdentifyChoices(field) && leadingNumber(field.items.at(index), number))
            return number;
        return QStringLiteral("#%1").arg(index);
    }
    if (field.validatorType == QLatin1String("int")) {
        bool ok = false;
        const qlonglong number = scriptValue.toLongLong(&ok);
        // Only the plain form becomes a number; "007" or "+5" stays text because the conversion
        // would lose its spelling.
        if (ok && QString::number(number) == scriptValue)
            return double(number);
    }
    return scriptValue;
}

QString PropertyValue::typedText(const QJsonValue &value)
{
    // Fifteen digits bring 868.1 back as "868.1" without a binary tail, and keep whole numbers of
    // up to 15 digits free of an exponent.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}
