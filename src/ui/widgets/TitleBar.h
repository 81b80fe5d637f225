#pragma once

#include <QFrame>

class QLabel;
class QMenu;
class QMenuBar;
class ToolButton;

// The title row of the main window: logo, menu bar, title and the window buttons.
class TitleBar : public QFrame
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QLabel *titleLabel() const;
    void addMenu(QMenu *menu);
    // Shows the picture of a resource path, 20 x 20.
    void setIcon(const QString &path);

signals:
    void minClicked();
    void restoreClicked();
    void maxClicked();
    void closeClicked();

public slots:
    // Offers "max" in the normal state and "restore" when maximised.
    void slotWindowStateChanged(Qt::WindowStates state);

private:
    ToolButton *addButton(const char *name, const QString &tip);

    QLabel *icon;
    QLabel *title;
    QMenuBar *menuBar;
    ToolButton *minButton;
    ToolButton *restoreButton;
    ToolButton *maxButton;
    ToolButton *closeButton;
};
