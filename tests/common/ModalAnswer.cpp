/*
 * Each wait is a timer that repeats an attempt until it succeeds or its time is up; the public
 * helpers are attempts built on poll(). They return at once and act later from the event loop, so
 * they are called before the step that opens the dialog. Objects passed by pointer must live until
 * the answer came or cancelPending() ran.
 */
#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace ModalAnswer {

namespace {
// A timer that finished deletes itself and its QPointer turns null, so cancelPending() can pass
// over it.
QList<QPointer<QTimer>> pending;
}

void poll(std::function<bool()> attempt, int giveUpMs)
{
    auto *timer = new QTimer;
    pending.append(timer);
    // Shared because the lambda outlives this call; the clock goes when the timer and its
    // connection do.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, attempt, giveUpMs] {
        // Stop first: the attempt may run a nested event loop of its own.
        timer->stop();
        // The attempt comes before the time check, so it runs at least once however late the tick
        // is. Giving up is silent: the test notices by what is missing.
        if (attempt() || clock->elapsed() > giveUpMs) {
            timer->deleteLater();
            return;
        }
        timer->start(PollMs);
    });
    timer->start(PollMs);
}

void cancelPending()
{
    for (const QPointer<QTimer> &timer : qAsConst(pending)) {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
    pending.clear();
}

void whenModal(std::function<bool(QWidget *)> act, int giveUpMs)
{
    poll([act] {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && act(modal);
    }, giveUpMs);
}

void next(std::function<void(QWidget *)> action, int giveUpMs)
{
    whenModal([action](QWidget *modal) {
        // A dialog can be the active modal widget before it is shown, so the action waits for a
        // later tick.
        if (!modal->isVisible())
            return false;
        action(modal);
        return true;
    }, giveUpMs);
}

void clickButton(QWidget *dialog, const char *name)
{
    if (auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(name)))
        QTest::mouseClick(button, Qt::LeftButton);
}

void pressEscape(QWidget *dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

void confirmMessageBox(QStringList *texts)
{
    whenModal([texts](QWidget *box) {
        auto *confirm = box->findChild<QPushButton *>(QStringLiteral("confirm"));
        // A modal widget without a confirm button is left alone and looked for again on the next
        // tick.
        if (!confirm)
            return false;
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("label")))
            texts->append(label->text());
        confirm->click();
        return true;
    });
}

void answerMessageBox(MessageBoxSeen *seen, bool confirm, int giveUpMs)
{
    poll([seen, confirm] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || !box->inherits("DlgMessageBox"))
            return false;
        // All fields are filled before the box is answered, since its children may be gone
        // afterwards.
        seen->seen = true;
        if (auto *title = box->findChild<QLabel *>(QStringLiteral("labelTitle")))
            seen->title = title->text();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("label")))
            seen->text = label->text();
        if (auto *cancel = box->findChild<QPushButton *>(QStringLiteral("cancel")))
            seen->cancelShown = cancel->isVisible();
        if (confirm)
            box->findChild<QPushButton *>(QStringLiteral("confirm"))->click();
        else
            box->close();
        return true;
    }, giveUpMs);
}

void answerFileDialog(const QString &path, QString *title)
{
    whenModal([path, title](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        if (!files)
            return false;
        if (title)
            *title = files->windowTitle();
        if (path.isEmpty()) {
            files->reject();
            return true;
        }
        // Typed into the file name box, as a person would.
        files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        // QFileDialog makes accept() protected, so it is called through QDialog; being virtual, it
        // still runs the file dialog's own checks.
        static_cast<QDialog *>(files)->accept();
        // A dialog that is still open did not take the path, and the next tick types it again.
        return !files->isVisible();
    });
}

void chooseMenuEntry(const QString &entry, QString *entries)
{
    poll([entry, entries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (entries)
                *entries += action->text() + QLatin1Char(';');
            if (action->text() == entry)
                chosen = action;
        }
        // Closed first, so that a dialog opened by the entry does not come up under an open popup,
        // which holds the mouse and keyboard.
        menu->close();
        if (chosen)
            chosen->trigger();
        // One menu is one attempt, even when no entry matched; entries then shows what it offered,
        // as in "Open;Save;".
        return true;
    });
}

}
