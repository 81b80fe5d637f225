#pragma once

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

// Answers the next modal dialog as a person would: waits until it is on screen, then acts
// on it (the action runs inside the dialog's own event loop). Gives up after timeoutMs.
namespace ModalAnswer {

inline void next(const std::function<void(QWidget *)> &action, int timeoutMs = 5000)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(timeoutMs / 10);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (--*ticks <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

inline void clickButton(QWidget *dialog, const char *name)
{
    if (auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(name)))
        QTest::mouseClick(button, Qt::LeftButton);
}

inline void pressEscape(QWidget *dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

}
