#pragma once

#include "Frameless.h"

#include <QDialog>

namespace Ui {
class DlgFrameless;
}

// The base of every dialog: frameless, with its own 27-pixel title row (title, maximise,
// restore, close) above the content widget "center" on which each dialog builds its form.
class DlgFrameless : public Frameless<QDialog>
{
    Q_OBJECT
public:
    explicit DlgFrameless(QWidget *parent = nullptr);
    ~DlgFrameless() override;

    void setTitle(const QString &title);
    QString title() const;
    // Resizable dialogs offer "max" and toggle maximised on a caption double click.
    void setResizable(bool resizable);
    // Resizes the dialog so that its content gets w x h (the title row is added).
    void resizeContent(int w, int h);
    // The content widget: build the dialog's own form on it (setupUi(centerWidget())).
    QWidget *centerWidget() const;

    static constexpr int TitleHeight = 27;

protected:
    bool event(QEvent *event) override;

private:
    void updateStateButtons();

    Ui::DlgFrameless *frameUi;
};
