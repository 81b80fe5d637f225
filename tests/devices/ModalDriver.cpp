#include "ModalDriver.h"

#include "DlgMessageBox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace ModalDriver {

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
    auto *timer = new QTimer;
    auto *elapsed = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, entry, entries] {
        *elapsed += PollMs;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && *elapsed < GiveUpMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (entries)
                *entries += action->text() + QLatin1Char(';');
            if (action->text() == entry)
                chosen = action;
        }
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    timer->start(PollMs);
}

}
