/*
 * Lets a test arm an answer before a call that blocks in a modal loop: poll starts a timer that
 * goes on firing inside that loop until its attempt succeeds or the time is up. answerMessageBox
 * and chooseMenuEntry write their findings through the caller's pointers, which must stay valid
 * until the attempt has run or cancelPending has ended it.
 */
#include "ModalDriver.h"

#include "DlgMessageBox.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace ModalDriver {

namespace {
// A QPointer turns null once its finished timer is deleted, so cancelPending can skip it.
QList<QPointer<QTimer>> pending;
}

void poll(std::function<bool()> attempt)
{
    auto *timer = new QTimer;
    pending.append(timer);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, attempt] {
        // Stop first: the attempt may run a nested event loop of its own.
        timer->stop();
        // The time is looked at only after a failed attempt, so the last try still counts.
        if (attempt() || clock->elapsed() > GiveUpMs) {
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

void answerMessageBox(MessageBoxSeen *seen, bool confirm)
{
    onModal<DlgMessageBox>([seen, confirm](DlgMessageBox *box) {
        seen->seen = true;
        seen->title = box->title();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("label")))
            seen->text = label->text();
        if (confirm)
            box->findChild<QPushButton *>(QStringLiteral("confirm"))->click();
        else
            box->close();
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
        // Closed even when nothing matched, since an open menu would hold a caller blocked in its
        // exec.
        menu->close();
        if (chosen)
            chosen->trigger();
        return true;
    });
}

}
