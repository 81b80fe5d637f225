#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// How a hex field takes a pasted text. Pasted hex is read byte by byte, not regrouped as typed
// digits are: "0x"/"0X" prefixes are dropped, blanks, commas, dashes and colons separate bytes
// (a lone digit is a byte of its own), a longer run of digits is split into pairs. Anything
// else refuses the whole paste, so a frame other than the one copied is never built from it.
class HexPaste
{
    Q_DECLARE_TR_FUNCTIONS(HexPaste)
public:
    // The bytes the text stands for; false with a short reason when it is not hex bytes.
    static bool parse(const QString &text, QByteArray *bytes, QString *errorText = nullptr);

    // The field's text after pasting clip over [selectionStart, selectionEnd) of current, and
    // where the cursor goes. A half-typed byte before the paste stands as a byte of its own.
    struct Result {
        bool ok = false;
        QString text;
        int cursor = 0;
        QString errorText;
    };
    static Result apply(const QString &current, int selectionStart, int selectionEnd, const QString &clip);
};
