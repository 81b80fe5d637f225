#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the next modal dialog as a person would: waits until one is up, then hands it to
// `act`, again on later ticks while `act` returns false (the dialog did not take the answer
// yet). Gives up after timeoutMs so a missing dialog fails the test instead of hanging it.
inline void whenModal(std::function<bool(QWidget *)> act, int timeoutMs = 10000)
{
    auto *poll = new QTimer;
    auto *waited = new int(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act, timeoutMs] {
        *waited += poll->interval();
        QWidget *modal = QApplication::activeModalWidget();
        if ((modal && act(modal)) || *waited >= timeoutMs) {
            poll->stop();
            poll->deleteLater();
            delete waited;
        }
    });
    poll->start(20);
}

// Reads the next message box's text into *texts and presses its "确定" button.
inline void confirmMessageBox(QStringList *texts)
{
    whenModal([texts](QWidget *box) {
        auto *confirm = box->findChild<QPushButton *>(QStringLiteral("confirm"));
        if (!confirm)
            return false;
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("label")))
            texts->append(label->text());
        confirm->click();
        return true;
    });
}

// Answers the next file dialog with path (cancels it when path is empty); *title gets its title.
inline void answerFileDialog(const QString &path, QString *title = nullptr)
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
        static_cast<QDialog *>(files)->accept();
        return !files->isVisible();
    });
}
