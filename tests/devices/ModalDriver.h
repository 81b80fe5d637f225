#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DlgMessageBox;

// Answers modal dialogs as an operator would: waits for the next active modal widget of a
// class, then runs an action on it from the event loop.
namespace ModalDriver {

constexpr int PollMs = 10;
constexpr int GiveUpMs = 15000;

// Polls attempt every PollMs until it returns true or GiveUpMs have passed.
void poll(std::function<bool()> attempt);
// Stops every wait still pending (call when a test ends, so no answer outlives its test).
void cancelPending();

// Runs action once on the first visible active modal widget that is a T.
template <class T>
void onModal(std::function<void(T *)> action)
{
    poll([action] {
        T *target = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!target || !target->isVisible())
            return false;
        action(target);
        return true;
    });
}

// What a message box said.
struct MessageBoxSeen
{
    QString title;
    QString text;
    bool seen = false;
};

// Answers the next message box: "确定" when confirm, else closes it with the title bar.
void answerMessageBox(MessageBoxSeen *seen, bool confirm = true);

// Triggers the entry of the next popup menu whose text is entry; entries collects the texts.
void chooseMenuEntry(const QString &entry, QString *entries = nullptr);

}
