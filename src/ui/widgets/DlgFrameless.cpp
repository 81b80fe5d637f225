#include "DlgFrameless.h"

#include "ui_DlgFrameless.h"

#include <QEvent>

DlgFrameless::DlgFrameless(QWidget *parent)
    : Frameless<QDialog>(parent)
    , frameUi(new Ui::DlgFrameless)
{
    frameUi->setupUi(this);
    resizable = false;
    titleWidget = frameUi->labelTitle;
    frameUi->max->hide();
    frameUi->restore->hide();

    connect(frameUi->close, &QToolButton::clicked, this, &QWidget::close);
    connect(frameUi->max, &QToolButton::clicked, this, &QWidget::showMaximized);
    connect(frameUi->restore, &QToolButton::clicked, this, &QWidget::showNormal);
}

DlgFrameless::~DlgFrameless()
{
    delete frameUi;
}

void DlgFrameless::setTitle(const QString &text)
{
    frameUi->labelTitle->setText(text);
}

QString DlgFrameless::title() const
{
    return frameUi->labelTitle->text();
}

void DlgFrameless::setResizable(bool on)
{
    resizable = on;
    updateStateButtons();
}

void DlgFrameless::resizeContent(int w, int h)
{
    resize(w, h + TitleHeight);
}

QWidget *DlgFrameless::centerWidget() const
{
    return frameUi->center;
}

bool DlgFrameless::event(QEvent *e)
{
    if (e->type() == QEvent::WindowStateChange)
        updateStateButtons();
    return Frameless<QDialog>::event(e);
}

// A dialog that cannot be resized never offers "max", whatever its state (after being
// minimised and restored it would otherwise show a button that maximises a fixed layout).
void DlgFrameless::updateStateButtons()
{
    frameUi->max->setVisible(resizable && windowState() == Qt::WindowNoState);
    frameUi->restore->setVisible(windowState() == Qt::WindowMaximized);
}
