/*
 * Turns pasted text into bytes and merges them into a hex field. parse() accepts or refuses the
 * text as a whole; apply() cuts the selection out of the current text, puts the bytes in its place
 * and formats the result. Neither changes the field itself: the caller takes the text and cursor
 * from the result once ok is true.
 */
#include "HexPaste.h"

#include "ByteHelpers.h"

namespace {
bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isSeparator(QChar c)
{
    return c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char(':');
}

int hexDigitCount(const QString &text)
{
    int count = 0;
    for (const QChar c : text)
        count += isHexDigit(c) ? 1 : 0;
    return count;
}
}

bool HexPaste::parse(const QString &text, QByteArray *bytes, QString *errorText)
{
    // Collected apart from the caller's array, which stays untouched when a later token is
    // refused. Text with no tokens succeeds with no bytes.
    QByteArray out;
    int i = 0;
    while (i < text.size()) {
        if (isSeparator(text.at(i))) {
            ++i;
            continue;
        }
        int end = i;
        while (end < text.size() && !isSeparator(text.at(end)))
            ++end;
        QString token = text.mid(i, end - i);
        const QString original = token;
        if (token.startsWith(QLatin1String("0x")) || token.startsWith(QLatin1String("0X")))
            token.remove(0, 2);
        // One digit or whole pairs pass: "5" becomes 05 and "A0B1" becomes A0 B1, while "123" and
        // a bare "0x" are refused.
        bool hex = !token.isEmpty() && (token.size() == 1 || token.size() % 2 == 0);
        for (int k = 0; hex && k < token.size(); ++k)
            hex = isHexDigit(token.at(k));
        if (!hex) {
            if (errorText)
                *errorText = tr("无法粘贴：“%1”不是十六进制字节").arg(original.left(16));
            return false;
        }
        if (token.size() == 1)
            token.prepend(QLatin1Char('0'));
        for (int k = 0; k < token.size(); k += 2)
            out.append(char(token.midRef(k, 2).toUInt(nullptr, 16)));
        i = end;
    }
    if (bytes)
        *bytes = out;
    return true;
}

HexPaste::Result HexPaste::apply(const QString &current, int selectionStart, int selectionEnd, const QString &clip)
{
    Result result;
    QByteArray bytes;
    if (!parse(clip, &bytes, &result.errorText))
        return result;
    // The selection may come reversed or out of range; both ends are ordered and clamped to the
    // text, so start <= end holds.
    const int start = qBound(0, qMin(selectionStart, selectionEnd), current.size());
    const int end = qBound(start, qMax(selectionStart, selectionEnd), current.size());
    QString before = formatHexText(current.left(start));
    const QString after = current.mid(end);
    // A lone digit typed just before the paste is a byte of its own, so the pasted bytes
    // keep their boundaries.
    if (hexDigitCount(before) % 2 == 1)
        before.insert(before.size() - 1, QLatin1Char('0'));
    // Formatted without the tail, so its length is the cursor position just behind the pasted
    // bytes. Pasting "2" after "7E 1" yields the bytes 7E 01 02.
    const QString head = formatHexText(before + bytesToHexText(bytes));
    result.ok = true;
    result.text = formatHexText(head + after);
    result.cursor = head.size();
    return result;
}
