#pragma once

#include "TestEnv.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// Answers modal dialogs as an operator would: waits for the next active modal widget, then
// acts on it from the event loop (the action runs inside the dialog's own modal loop). Every
// wait gives up after its time so that a missing dialog fails the test instead of hanging it.
namespace ModalAnswer {

constexpr int PollMs = 10;
// Long enough for the slowest wait of a test on a busy machine; it only bounds a failure.
constexpr int GiveUpMs = 4 * TestEnv::WaitMs;

// Polls attempt every PollMs until it returns true or giveUpMs have passed.
void poll(std::function<bool()> attempt, int giveUpMs = GiveUpMs);
// Stops every wait still pending (call when a test ends, so no answer outlives its test).
void cancelPending();

// Hands the active modal widget to act, again on later ticks while act returns false (the
// dialog did not take the answer yet).
void whenModal(std::function<bool(QWidget *)> act, int giveUpMs = GiveUpMs);

// Runs action once on the next visible modal widget.
void next(std::function<void(QWidget *)> action, int giveUpMs = GiveUpMs);

// Runs action once on the first visible active modal widget that is a T.
template <class T>
void onModal(std::function<void(T *)> action, int giveUpMs = GiveUpMs)
{
    poll([action] {
        T *target = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!target || !target->isVisible())
            return false;
        action(target);
        return true;
    }, giveUpMs);
}

// Clicks the dialog's button of that object name with the mouse (nothing when it has none).
void clickButton(QWidget *dialog, const char *name);
void pressEscape(QWidget *dialog);

// Reads the next message box's text into *texts and presses its "确定" button.
void confirmMessageBox(QStringList *texts);

// What a message box said.
struct MessageBoxSeen
{
    QString title;
    QString text;
    bool seen = false;
    // The box offered "取消" as well as "确定".
    bool cancelShown = false;
};

// Answers the next message box: "确定" when confirm, else closes it with the title bar.
void answerMessageBox(MessageBoxSeen *seen, bool confirm = true, int giveUpMs = GiveUpMs);

// Answers the next file dialog with path (cancels it when path is empty); *title gets its title.
void answerFileDialog(const QString &path, QString *title = nullptr);

// Triggers the entry of the next popup menu whose text is entry; entries collects the texts.
void chooseMenuEntry(const QString &entry, QString *entries = nullptr);

}
