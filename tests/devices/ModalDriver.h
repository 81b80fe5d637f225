#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class DlgMessageBox;

// Answers modal dialogs as an operator would: waits for the next active modal widget of a
// class, then runs an action on it from the event loop.
namespace ModalDriver {

constexpr int PollMs = 10;
constexpr int GiveUpMs = 15000;

// Runs action once on the first visible active modal widget that is a T (and not skip).
template <class T>
void onModal(std::function<void(T *)> action, QWidget *skip = nullptr)
{
    auto *timer = new QTimer;
    auto *elapsed = new int(0);
    QPointer<QWidget> skipped(skip);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, action, skipped] {
        *elapsed += PollMs;
        QWidget *modal = QApplication::activeModalWidget();
        T *target = qobject_cast<T *>(modal);
        if ((!target || !modal->isVisible() || modal == skipped) && *elapsed < GiveUpMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        if (target && modal->isVisible() && modal != skipped)
            action(target);
    });
    timer->start(PollMs);
}

// What a message box said and how it was answered.
struct MessageBoxSeen
{
    QString title;
    QString text;
    bool seen = false;
};

// Answers the next message box: "确定" when confirm, else closes it with the title bar.
void answerMessageBox(MessageBoxSeen *seen, bool confirm = true);

// Triggers the entry of the next popup menu whose text is entry.
void chooseMenuEntry(const QString &entry, QString *entries = nullptr);

}
