/*
 * Looks every 20 ms for the active modal dialog and answers it, noting its class, title and text
 * in seen. poll picks the dialog; answer tells message boxes from DlgProgress runners and leaves a
 * runner alone until its confirm button is enabled. The query methods only filter seen, so they
 * cover what was answered since the last clear.
 */
#include "DialogAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

DialogAnswerer::DialogAnswerer(QObject *parent)
    : QObject(parent)
{
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    timer.start();
}

QList<DialogAnswerer::Seen> DialogAnswerer::ofClass(const char *className) const
{
    QList<Seen> result;
    for (const Seen &s : seen) {
        if (s.className == QLatin1String(className))
            result << s;
    }
    return result;
}

int DialogAnswerer::runnerCount() const
{
    int n = 0;
    // The comparison adds 1 or 0. answer records only message boxes and DlgProgress runners, so
    // whatever is not a message box counts as a runner.
    for (const Seen &s : seen)
        n += s.className != QLatin1String("DlgMessageBox");
    return n;
}

QStringList DialogAnswerer::messages() const
{
    QStringList result;
    for (const Seen &s : seen) {
        if (s.className == QLatin1String("DlgMessageBox"))
            result << s.text;
    }
    return result;
}

void DialogAnswerer::poll()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *dialog = qobject_cast<QDialog *>(window);
        // With stacked dialogs only the top one is answered; those below get their turn once it
        // has closed.
        if (dialog && dialog->isVisible() && dialog->isModal() && dialog == QApplication::activeModalWidget())
            answer(dialog);
    }
}

void DialogAnswerer::answer(QDialog *dialog)
{
    auto *titleLabel = dialog->findChild<QLabel *>(QStringLiteral("labelTitle"));
    auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("confirm"));
    Seen s{QString::fromLatin1(dialog->metaObject()->className()),
           titleLabel ? titleLabel->text() : QString(), QString()};

    if (s.className == QLatin1String("DlgMessageBox")) {
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("label"));
        s.text = label ? label->text() : QString();
        // Added first, so code run by the click or the rejection already finds the entry.
        seen << s;
        if (s.title == QStringLiteral("警告") && !confirmWarnings)
            dialog->reject();
        else if (confirm)
            confirm->click();
        return;
    }
    // inherits accepts subclasses too, while className keeps the concrete class for ofClass.
    if (!dialog->inherits("DlgProgress"))
        return;
    // A runner: wait until it has finished, then read its messages and close it.
    if (!confirm || !confirm->isEnabled())
        return;
    auto *browser = dialog->findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
    s.text = browser ? browser->toPlainText() : QString();
    seen << s;
    confirm->click();
}
