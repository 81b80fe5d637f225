/*
 * Acts on the active modal dialog every 20 ms and keeps a record in seen, which the query methods
 * sort by class name. answer has three paths: a password prompt takes the next queued password, a
 * message box is confirmed or rejected, and a DlgProgress runner stays open until it can be
 * closed. Each path records the dialog before it presses anything, so seen keeps the order of the
 * answers. Passwords must be queued before their prompt appears, since an empty queue cancels it.
 */
#include "tst_login_support.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>

OperatorScript::OperatorScript(QObject *parent)
    : QObject(parent)
{
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, &OperatorScript::poll);
    timer.start();
}

QStringList OperatorScript::prompts() const
{
    QStringList result;
    for (const Seen &s : seen) {
        if (s.className == QLatin1String("DlgLoginPassword"))
            result << s.text;
    }
    return result;
}

QStringList OperatorScript::messages() const
{
    QStringList result;
    for (const Seen &s : seen) {
        if (s.className == QLatin1String("DlgMessageBox"))
            result << s.text;
    }
    return result;
}

QList<OperatorScript::Seen> OperatorScript::runners() const
{
    QList<Seen> result;
    for (const Seen &s : seen) {
        // Told by exclusion: answer records prompts, message boxes and DlgProgress runners, so
        // what is left is a runner of whatever subclass.
        if (s.className != QLatin1String("DlgLoginPassword") && s.className != QLatin1String("DlgMessageBox"))
            result << s;
    }
    return result;
}

QStringList OperatorScript::runnerTitles() const
{
    QStringList result;
    for (const Seen &s : runners())
        result << s.title;
    return result;
}

void OperatorScript::poll()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible())
        answer(dialog);
}

void OperatorScript::answer(QDialog *dialog)
{
    const QString className = QString::fromLatin1(dialog->metaObject()->className());
    auto *titleLabel = dialog->findChild<QLabel *>(QStringLiteral("labelTitle"));
    auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("confirm"));
    Seen s{className, titleLabel ? titleLabel->text() : QString(), QString()};

    if (className == QLatin1String("DlgLoginPassword")) {
        s.text = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
        seen << s;
        const QString answer = passwords.isEmpty() ? cancel() : passwords.takeFirst();
        // Null and empty differ here: QString() cancels, while QString("") types nothing and
        // confirms an empty password.
        if (answer.isNull()) {
            dialog->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
            return;
        }
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        edit->clear();
        // Key clicks cover ASCII only; other characters arrive as typed-in text.
        const bool ascii = std::all_of(answer.cbegin(), answer.cend(), [](QChar c) { return c.unicode() < 0x7f; });
        // A password such as abc1 goes in as single key events; one with a Chinese character is
        // inserted whole.
        if (ascii)
            QTest::keyClicks(edit, answer);
        else
            edit->insert(answer);
        confirm->click();
        return;
    }
    if (className == QLatin1String("DlgMessageBox")) {
        s.text = dialog->findChild<QLabel *>(QStringLiteral("label"))->text();
        seen << s;
        if (s.title == QStringLiteral("警告") && !confirmWarnings)
            dialog->reject();
        else
            confirm->click();
        return;
    }
    if (!dialog->inherits("DlgProgress"))
        return;
    auto *browser = dialog->findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    s.text = browser ? browser->toPlainText() : QString();
    // While the runner is still working neither branch applies, so nothing is recorded and the
    // next tick looks again.
    if (confirm && confirm->isEnabled()) {
        seen << s;
        confirm->click();
    } else if (s.text.contains(QStringLiteral("取消登陆！"))) {
        seen << s;
        dialog->findChild<QToolButton *>(QStringLiteral("close"))->click();
    }
}
