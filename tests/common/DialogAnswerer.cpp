/*
 * Looks for an active modal dialog on each timer tick, tells its kind by class name and answers it
 * through its child widgets, found by object name. Each dialog is noted in seen just before it is
 * answered; prompts(), messages() and runners() are filtered views of that list.
 */
#include "DialogAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>

DialogAnswerer::DialogAnswerer(QObject *parent)
    : QObject(parent)
{
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    timer.start();
}

// Compares the exact class name, so a subclass is not included.
QList<DialogAnswerer::Seen> DialogAnswerer::ofClass(const char *className) const
{
    QList<Seen> result;
    for (const Seen &s : seen) {
        if (s.className == QLatin1String(className))
            result << s;
    }
    return result;
}

QStringList DialogAnswerer::prompts() const
{
    QStringList result;
    for (const Seen &s : ofClass("DlgLoginPassword"))
        result << s.text;
    return result;
}

QStringList DialogAnswerer::messages() const
{
    QStringList result;
    for (const Seen &s : ofClass("DlgMessageBox"))
        result << s.text;
    return result;
}

// Works by exclusion: besides the two classes named here, answer() records only dialogs that
// inherit DlgProgress.
QList<DialogAnswerer::Seen> DialogAnswerer::runners() const
{
    QList<Seen> result;
    for (const Seen &s : seen) {
        if (s.className != QLatin1String("DlgLoginPassword") && s.className != QLatin1String("DlgMessageBox"))
            result << s;
    }
    return result;
}

QStringList DialogAnswerer::runnerTitles() const
{
    QStringList result;
    for (const Seen &s : runners())
        result << s.title;
    return result;
}

void DialogAnswerer::poll()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible())
        answer(dialog);
}

// Recording comes before the click or reject, because these can run the program's next steps, and
// even open the next dialog, before they return.
void DialogAnswerer::answer(QDialog *dialog)
{
    auto *titleLabel = dialog->findChild<QLabel *>(QStringLiteral("labelTitle"));
    auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("confirm"));
    Seen s{QString::fromLatin1(dialog->metaObject()->className()),
           titleLabel ? titleLabel->text() : QString(), QString()};

    if (s.className == QLatin1String("DlgLoginPassword")) {
        s.text = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
        seen << s;
        const QString answer = passwords.isEmpty() ? cancel() : passwords.takeFirst();
        // Null is what means cancel: an answer that is empty but not null goes on to be confirmed
        // with the field cleared.
        if (answer.isNull()) {
            dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
            return;
        }
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        edit->clear();
        // Key clicks cover ASCII only; other characters arrive as typed-in text.
        const bool ascii = std::all_of(answer.cbegin(), answer.cend(), [](QChar c) { return c.unicode() < 0x7f; });
        if (ascii)
            QTest::keyClicks(edit, answer);
        else
            edit->insert(answer);
        confirm->click();
        return;
    }
    if (s.className == QLatin1String("DlgMessageBox")) {
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("label"));
        s.text = label ? label->text() : QString();
        seen << s;
        // With confirmWarnings off, only boxes titled "警告" are rejected; other messages are still
        // confirmed.
        if (s.title == QStringLiteral("警告") && !confirmWarnings)
            dialog->reject();
        else if (confirm)
            confirm->click();
        return;
    }
    // Other dialogs are neither recorded nor closed, which leaves them to the test.
    if (!dialog->inherits("DlgProgress"))
        return;
    // A runner: wait until it has finished, then read its messages and close it.
    auto *browser = dialog->findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    s.text = browser ? browser->toPlainText() : QString();
    // While neither condition holds nothing is recorded, and the next tick looks again with fresh
    // text. So a runner enters seen with its final text and not once per tick.
    if (confirm && confirm->isEnabled()) {
        seen << s;
        confirm->click();
    } else if (s.text.contains(QStringLiteral("取消登陆！"))) {
        seen << s;
        dialog->findChild<QToolButton *>(QStringLiteral("close"))->click();
    }
}
