#pragma once

#include <QCoreApplication>
#include <QString>

// What the windows tell the operator when the line goes away under them (adapter unplugged,
// the module's side closed): the system's own text ("Input/output error") says nothing to
// someone who just pulled a cable.
class SerialLineLoss
{
    Q_DECLARE_TR_FUNCTIONS(SerialLineLoss)
public:
    // The facade's asynchronous error code for a line that has gone.
    static bool isLineLoss(int code);
    // One line for a log or a tool's result: the line was lost.
    static QString reason();
    // The text the serial worker reports a lost line with (the system's EIO text).
    static QString systemText();
    // A tool's error text as the operator reads it: reason() for a lost line, else as it is.
    static QString explain(const QString &errorText);
    // The whole message with what to do; port may be empty.
    static QString advice(const QString &port);
};
